// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The effect's option block and the host's key-frame records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "callconv.h"

struct ParamBlock {
    int32_t direction;   // 0: bands of rows; any other value: bands of pixel columns
    int32_t mirrorSize;  // band size in rows or columns; the dialog keeps it in 2..100
};

// The band sizes the dialog accepts; the engine's other front ends keep to the same range.
constexpr int32_t kMinMirrorSize = 2;
constexpr int32_t kMaxMirrorSize = 100;

struct Key {
    uint32_t time;       // in the host's unit; differences are unsigned 32-bit
    ParamBlock* block;
};

// The parameter callback the host and its library use to manage and interpolate blocks.
using ParamProc = int(KMX_CALL*)(unsigned operation, unsigned t, ParamBlock** target,
                                 Key* keyA, Key* keyB);

struct KeySeq {
    uint32_t hostWord;   // the host's; travels along when the record is copied
    int32_t endTime;
    int32_t count;       // signed: 0 or less means no keys
    Key* keys;           // ascending time, key 0 first
    ParamProc paramProc;
};

enum ParamOperation : unsigned {
    kParamInterpolate = 0,
    kParamAllocate = 1,
    kParamFree = 2,
    kParamCopy = 3,
};

extern const ParamBlock kFirstKeyDefaults;  // {0, 10}: key 0 of a sequence
extern const ParamBlock kLaterKeyDefaults;  // {0, 70}: every other key

extern "C" int KMX_CALL MirrorParamProc(unsigned operation, unsigned t, ParamBlock** target,
                                        Key* keyA, Key* keyB);

#if KMX_LAYOUT_CHECKS
static_assert(sizeof(ParamBlock) == 8 && offsetof(ParamBlock, mirrorSize) == 4, "ParamBlock");
static_assert(sizeof(Key) == 8 && offsetof(Key, block) == 4, "Key");
static_assert(sizeof(KeySeq) == 20, "KeySeq");
static_assert(offsetof(KeySeq, endTime) == 4 && offsetof(KeySeq, count) == 8 &&
                  offsetof(KeySeq, keys) == 12 && offsetof(KeySeq, paramProc) == 16,
              "KeySeq fields");
#endif
