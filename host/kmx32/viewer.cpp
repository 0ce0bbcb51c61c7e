// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// HostViewerProc: the host's dialog procedure for the module's settings dialog. The host runs
// the pictures, key strip, time slider, icon buttons, time codes and Add; it passes the rest
// on to the module's procedure named in the context.
#include "viewer.h"

#include <cstdio>
#include <cstring>

#include "module/interface/dialog.h"
#include "module/interface/kmx32.h"
#include "options_at.h"

namespace {

constexpr unsigned kFramesPerSecond = 30;
constexpr int kHelpFileBytes = 128;

// OK and Cancel close the dialog: the module takes them, and no preview follows.
bool ClosesDialog(WORD id) { return id == IDOK || id == IDCANCEL; }

void SetTimeCode(HWND dialog, int id, uint32_t time) {
    const uint32_t seconds = time / kFramesPerSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60,
                  time % kFramesPerSecond);
    SetDlgItemTextA(dialog, id, text);
}

bool IsChecked(HWND dialog, int id) { return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The pictures are static controls that the host paints itself.
LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto original = reinterpret_cast<WNDPROC>(GetPropA(window, "KmxPictureProc"));
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        Viewer* viewer = ViewerOf(GetParent(window));
        if (viewer && GetDlgCtrlID(window) == kControlSourcePicture)
            PaintFrame(window, dc, SourceHeader(), SourceBits());
        else if (viewer)
            PaintFrame(window, dc, SourceHeader(), viewer->previewBits.data());
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropA(window, "KmxPictureProc");
    }
    return CallWindowProcA(original, window, message, wParam, lParam);
}

void PaintPictureItself(HWND picture) {
    const LONG_PTR original = SetWindowLongPtrA(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PictureProc));
    SetPropA(picture, "KmxPictureProc", reinterpret_cast<HANDLE>(original));
}

// The preview record: the source frame, a destination of the host's, the run's row tables
// from a begin call, and a block of the host's. It then stays a frame record (action 2).
void PreparePreview(Viewer* viewer) {
    DialogContext* context = viewer->context;
    const BITMAPINFOHEADER* header = SourceHeader();
    RenderRecord& record = context->previewRecord;
    const int32_t rowBytes = header->biWidth * 3;
    viewer->previewBits.assign(((static_cast<size_t>(rowBytes) + 3) & ~size_t{3}) * header->biHeight, 0);
    record = {};
    record.srcBits = SourceBits();
    record.dstBits = viewer->previewBits.data();
    record.block = &viewer->previewBlock;
    record.width = header->biWidth;
    record.rowBytes = rowBytes;
    record.pixelBytes = 3;
    record.height = header->biHeight;
    record.action = kRenderBegin;
    context->renderProc(&record);
    record.action = 2;
    context->previewWindow = GetDlgItem(viewer->dialog, kControlPreviewPicture);
    context->previewTime = context->currentKey ? context->currentKey->time : 0;
}

void OpenViewer(Viewer* viewer) {
    HWND dialog = viewer->dialog;
    DialogContext* context = viewer->context;
    PreparePreview(viewer);
    PaintPictureItself(GetDlgItem(dialog, kControlSourcePicture));
    PaintPictureItself(context->previewWindow);
    SendDlgItemMessageA(dialog, kControlTimeSlider, kSliderSetRange, 0, ClipEnd(context->action.keySeq));
    SendDlgItemMessageA(dialog, kControlKeyStrip, kStripAttach, 0, reinterpret_cast<LPARAM>(context));
    ShowPreviewAt(viewer, context->previewTime);
}

void CloseViewer(Viewer* viewer) {
    kmx32CloseTimer();
    RenderRecord& record = viewer->context->previewRecord;
    record.action = kRenderEnd;
    viewer->context->renderProc(&record);
    viewer->context->previewWindow = nullptr;
    delete viewer;
}

// The help file is string 4 of the module up to its ">" (behind it is a window name).
void PassOnHelp(Viewer* viewer, WPARAM wParam) {
    char text[kHelpFileBytes] = {};
    LoadStringA(viewer->context->moduleHandle, 4, text, sizeof text);
    if (char* bracket = std::strchr(text, '>')) *bracket = '\0';
    for (size_t length = std::strlen(text); length > 0 && text[length - 1] == ' '; --length) text[length - 1] = '\0';
    viewer->context->dialogProc(viewer->dialog, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(text));
}

// Add: a key at the preview's time with the options shown there, unless one is there.
void AddKey(Viewer* viewer) {
    DialogContext* context = viewer->context;
    KeySeq* sequence = context->action.keySeq;
    const uint32_t time = context->previewTime;
    int32_t at = 0;
    while (at < sequence->count && sequence->keys[at].time < time) ++at;
    if (at < sequence->count && sequence->keys[at].time == time) {
        SendDlgItemMessageA(viewer->dialog, kControlKeyStrip, kStripSelect, at, 0);
        return;
    }
    ParamBlock* block = nullptr;
    if (!sequence->paramProc(kParamAllocate, 0, &block, nullptr, nullptr)) return;
    *block = *OptionsAtPreviewTime(viewer);
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (sequence->count + 1) * sizeof(Key));
    if (!handle) {
        sequence->paramProc(kParamFree, 0, &block, nullptr, nullptr);
        return;
    }
    auto* keys = static_cast<Key*>(GlobalLock(handle));
    std::memcpy(keys, sequence->keys, at * sizeof(Key));
    keys[at] = {time, block};
    std::memcpy(keys + at + 1, sequence->keys + at, (sequence->count - at) * sizeof(Key));
    HGLOBAL old = GlobalHandle(sequence->keys);
    sequence->keys = keys;
    ++sequence->count;
    context->currentKey = &keys[at];
    GlobalUnlock(old);
    GlobalFree(old);
    SendDlgItemMessageA(viewer->dialog, kControlKeyStrip, kStripRefresh, 0, 0);
    SendDlgItemMessageA(viewer->dialog, kControlKeyStrip, kStripSelect, at, 0);
}

// The module re-renders the preview only for some of its controls, at its own rule; the host
// shows every edit without knowing which of the module's controls edit what. It renders again
// when the options at the preview's time changed with the message and the preview does not
// show them yet, so a click that changes nothing and a move the module has rendered already
// cost no second render. The before-and-after test matters for a still, whose preview shows
// the edited key wherever the time is, which the host's own lookup need not find.
INT_PTR PassOnEdit(Viewer* viewer, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogContext* context = viewer->context;
    ParamBlock before = {}, after = {};
    const bool known = FillOptionsAt(context->action.keySeq, context->paramProc, context->action.clipLength,
                                     context->previewTime, &before);
    const INT_PTR result = context->dialogProc(viewer->dialog, message, wParam, lParam);
    if (known &&
        FillOptionsAt(context->action.keySeq, context->paramProc, context->action.clipLength, context->previewTime,
                      &after) &&
        std::memcmp(&before, &after, sizeof after) != 0 &&
        std::memcmp(context->previewRecord.block, &after, sizeof after) != 0)
        RefreshPreview(viewer);
    return result;
}

INT_PTR OnCommand(Viewer* viewer, WPARAM wParam, LPARAM lParam) {
    const WORD id = LOWORD(wParam);
    DialogContext* context = viewer->context;
    if (ClosesDialog(id)) return context->dialogProc(viewer->dialog, WM_COMMAND, wParam, lParam);
    if (!IsHostControl(id)) return PassOnEdit(viewer, WM_COMMAND, wParam, lParam);
    switch (id) {
        case kControlKeyStrip:
            // The strip's notice of a new selection: the module shows the selected key's options.
            return context->dialogProc(viewer->dialog, WM_COMMAND, wParam, lParam);
        case kControlHelp:
            PassOnHelp(viewer, wParam);
            return TRUE;
        case kControlTimeSlider:
            ShowPreviewAt(viewer, static_cast<uint32_t>(SendDlgItemMessageA(viewer->dialog, id, kSliderGetPos, 0, 0)));
            return TRUE;
        case kControlPlaySource:
            viewer->playSource = IsChecked(viewer->dialog, id);
            return TRUE;
        case kControlPlayPreview:
            viewer->playPreview = IsChecked(viewer->dialog, id);
            return TRUE;
        case kControlLock:
            viewer->locked = IsChecked(viewer->dialog, id);
            if (viewer->locked) {
                viewer->sourceTime = context->previewTime;
                SetTimeCode(viewer->dialog, kControlSourceTime, viewer->sourceTime);
            }
            return TRUE;
        case kControlAdd:
            AddKey(viewer);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

Viewer* ViewerOf(HWND dialog) { return reinterpret_cast<Viewer*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

uint32_t ClipEnd(const KeySeq* sequence) {
    if (!sequence) return 0;
    if (sequence->endTime > 0) return static_cast<uint32_t>(sequence->endTime);
    return sequence->count > 0 && sequence->keys ? sequence->keys[sequence->count - 1].time : 0;
}

ParamBlock* OptionsAtPreviewTime(Viewer* viewer) {
    DialogContext* context = viewer->context;
    FillOptionsAt(context->action.keySeq, context->paramProc, context->action.clipLength, context->previewTime,
                  &viewer->unselectedBlock);
    return &viewer->unselectedBlock;
}

void RefreshPreview(Viewer* viewer) {
    DialogContext* context = viewer->context;
    FillOptionsAt(context->action.keySeq, context->paramProc, context->action.clipLength, context->previewTime,
                  &viewer->previewBlock);
    context->renderProc(&context->previewRecord);
    InvalidateRect(context->previewWindow, nullptr, FALSE);
}

void ShowPreviewAt(Viewer* viewer, uint32_t time) {
    DialogContext* context = viewer->context;
    context->previewTime = time;
    SendDlgItemMessageA(viewer->dialog, kControlTimeSlider, kSliderSetPos, time, 0);
    SendDlgItemMessageA(viewer->dialog, kControlKeyStrip, kStripSetTime, time, 0);
    SetTimeCode(viewer->dialog, kControlPreviewTime, time);
    if (viewer->locked) {
        viewer->sourceTime = time;
        SetTimeCode(viewer->dialog, kControlSourceTime, time);
    }
    RefreshPreview(viewer);
}

void ViewerPreviewTick(DialogContext* context) {
    if (!context || !context->previewWindow) return;
    Viewer* viewer = ViewerOf(GetParent(context->previewWindow));
    if (!viewer) return;
    const uint32_t end = ClipEnd(context->action.keySeq);
    if (viewer->playSource && !viewer->locked) {
        viewer->sourceTime = viewer->sourceTime >= end ? 0 : viewer->sourceTime + 1;
        SetTimeCode(viewer->dialog, kControlSourceTime, viewer->sourceTime);
    }
    if (viewer->playPreview) ShowPreviewAt(viewer, context->previewTime >= end ? 0 : context->previewTime + 1);
}

extern "C" INT_PTR WINAPI HostViewerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* viewer = new Viewer;
        viewer->dialog = dialog;
        viewer->context = reinterpret_cast<DialogContext*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(viewer));
        OpenViewer(viewer);
        const INT_PTR result = viewer->context->dialogProc(dialog, message, wParam, lParam);
        kmx32OpenTimer(viewer->context);
        return result;
    }
    Viewer* viewer = ViewerOf(dialog);
    if (!viewer) return FALSE;
    DialogContext* context = viewer->context;
    switch (message) {
        case WM_COMMAND:
            return OnCommand(viewer, wParam, lParam);
        case WM_HSCROLL:
            // The time slider is the host's; any other scroll belongs to the module's controls.
            if (!IsHostControl(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))))
                return PassOnEdit(viewer, message, wParam, lParam);
            return FALSE;
        case WM_SYSCOLORCHANGE:
            return context->dialogProc(dialog, message, wParam, lParam);
        case WM_DESTROY:
            SetWindowLongPtrA(dialog, DWLP_USER, 0);
            CloseViewer(viewer);
            return TRUE;
        default:
            return FALSE;
    }
}
