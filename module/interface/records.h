// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Records exchanged between the host and the module through the exports.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "effect/param_block.h"
#include "effect/render_record.h"

// The host's text callback: always called with 1, 0, the text, 0; its result is ignored.
using MessageProc = int(WINAPI*)(int one, int zero, const char* text, int zero2);
using RenderProc = int(WINAPI*)(RenderRecord* record);

enum ActionCode : int32_t {
    kActionConfigure = 0,
    kActionBegin = 1,
    kActionFrame = 2,
    kActionEnd = 3,
    kActionCompare = 4,
};

struct ActionRecord {
    int32_t action;
    int32_t fieldMode;          // row-pass variant and skip rule
    HWND parentWindow;          // owner of the settings dialog
    int32_t fieldFlag;          // enables the skip rule
    uint32_t reserved10;
    uint32_t reserved14;
    uint32_t clipLength;        // 0 or 1: no interpolation
    uint32_t time;              // frame time; compare's second time
    uint32_t otherTime;         // compare's first time
    KeySeq* keySeq;
    MessageProc messageProc;
    uint32_t reserved2C;
    const BITMAPINFOHEADER* bitmapInfo;
    const uint8_t* srcBits;
    uint32_t reserved38;
    uint8_t* dstBits;
    RowTables* instance;        // written by begin; carried to every frame and to end
    uint32_t reserved44;
    uint32_t reserved48;
};

constexpr int kFilterTextBytes = 64;
constexpr int kSignatureBytes = 16;

struct FilterInfo {
    uint32_t flags;                       // 0x00040000, for the host
    char signature[kSignatureBytes];      // string 300
    char name[kFilterTextBytes];          // string 310
    char menuText[kFilterTextBytes];      // string 360
    char groupName[kFilterTextBytes];     // string 320
    char groupMenuText[kFilterTextBytes]; // string 370
    uint32_t paramSize;                   // sizeof(ParamBlock)
    uint32_t reserved;
    uint32_t hostCode;                    // 13, for the host
};

// The host's sample-clip request. The module touches only keySeq; the other words are the
// stand-in host's own layout, which the module passes on unread.
struct SampleClipRequest;
using SampleFrameSink = void(WINAPI*)(void* context, int frame, uint32_t time,
                                      const RenderRecord* rendered);
struct SampleClipRequest {
    const BITMAPINFOHEADER* bitmapInfo;   // host: geometry of the sample picture
    const uint8_t* srcBits;               // host: its pixels
    KeySeq* keySeq;                       // 0: the module supplies its sample sequence
    SampleFrameSink frameSink;            // host: receives every rendered frame
    void* sinkContext;                    // host: handed to frameSink
};

#if KMX_LAYOUT_CHECKS
static_assert(sizeof(ActionRecord) == 76, "ActionRecord");
static_assert(offsetof(ActionRecord, parentWindow) == 0x08 && offsetof(ActionRecord, fieldFlag) == 0x0C &&
                  offsetof(ActionRecord, clipLength) == 0x18 && offsetof(ActionRecord, time) == 0x1C &&
                  offsetof(ActionRecord, otherTime) == 0x20 && offsetof(ActionRecord, keySeq) == 0x24 &&
                  offsetof(ActionRecord, messageProc) == 0x28 && offsetof(ActionRecord, bitmapInfo) == 0x30 &&
                  offsetof(ActionRecord, srcBits) == 0x34 && offsetof(ActionRecord, dstBits) == 0x3C &&
                  offsetof(ActionRecord, instance) == 0x40,
              "ActionRecord fields");
static_assert(sizeof(FilterInfo) == 288, "FilterInfo");
static_assert(offsetof(FilterInfo, signature) == 0x004 && offsetof(FilterInfo, name) == 0x014 &&
                  offsetof(FilterInfo, menuText) == 0x054 && offsetof(FilterInfo, groupName) == 0x094 &&
                  offsetof(FilterInfo, groupMenuText) == 0x0D4 && offsetof(FilterInfo, paramSize) == 0x114 &&
                  offsetof(FilterInfo, reserved) == 0x118 && offsetof(FilterInfo, hostCode) == 0x11C,
              "FilterInfo fields");
static_assert(offsetof(SampleClipRequest, keySeq) == 0x08, "SampleClipRequest keySeq");
#endif
