// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The host's preview dialog: the part of dialog 100 that the host runs. One Viewer lives
// from WM_INITDIALOG to WM_DESTROY, in the dialog's DWLP_USER.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "module/interface/dialog.h"

struct Viewer {
    HWND dialog = nullptr;
    DialogContext* context = nullptr;
    std::vector<uint8_t> previewBits;  // previewRecord's destination
    ParamBlock previewBlock = {};      // previewRecord's block
    ParamBlock unselectedBlock = {};   // the options at previewTime, for a notice without a key
    KeyNotice notice = {};             // handed over with command 230, valid during the call
    uint32_t sourceTime = 0;           // time code of the source side
    bool playSource = false;
    bool playPreview = false;
    bool locked = false;               // the source side follows the preview's time
};

Viewer* ViewerOf(HWND dialog);

// Registers KmxKeyStrip, KmxTimeSlider and KmxImageButton for this process.
void RegisterViewerClasses(HINSTANCE library);
void UnregisterViewerClasses(HINSTANCE library);
// The host controls' window procedures; each keeps its state behind a pointer in the window.
LRESULT CALLBACK KeyStripWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TimeSliderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ImageButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The preview at the viewer's previewTime: options from the key frames, render, repaint.
void RefreshPreview(Viewer* viewer);
// Moves the preview to a time and shows it.
void ShowPreviewAt(Viewer* viewer, uint32_t time);
// Fills unselectedBlock with the options at previewTime and returns it.
ParamBlock* OptionsAtPreviewTime(Viewer* viewer);
// The last time of the clip: the sequence's endTime, or its last key's time.
uint32_t ClipEnd(const KeySeq* sequence);

// One tick of the preview timer: advances whatever plays.
void ViewerPreviewTick(DialogContext* context);
bool PreviewTimerRunning();

// The source frame the host program registered (or a test card), as a 24-bit DIB.
const BITMAPINFOHEADER* SourceHeader();
const uint8_t* SourceBits();
// Draws a 24-bit DIB into a picture window, scaled to fit, keeping its proportions.
void PaintFrame(HWND window, HDC dc, const BITMAPINFOHEADER* header, const uint8_t* bits);

// KmxKeyStrip's messages from the viewer (the module sends only kKeyStripSetDirection).
enum KeyStripMessage : UINT {
    kStripAttach = WM_USER + 1,  // lParam: the DialogContext; selects the context's currentKey
    kStripSelect = WM_USER + 2,  // wParam: key index or -1; moves currentKey and sends the notice
    kStripSetTime = WM_USER + 3, // wParam: the preview time, drawn as a cursor
    kStripRefresh = WM_USER + 5, // the key array changed
};

// KmxTimeSlider's messages; it tells its parent WM_COMMAND(231, kSliderMoved).
enum TimeSliderMessage : UINT {
    kSliderSetRange = WM_USER + 1, // lParam: the last time
    kSliderSetPos = WM_USER + 2,   // wParam: the time
    kSliderGetPos = WM_USER + 3,
};
constexpr WORD kSliderMoved = 1;
