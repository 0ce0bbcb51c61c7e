// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// KmxKeyStrip: the key frames of the sequence under edit along the clip's time, one diamond
// a key with its band direction drawn below it, and the preview's time as a red cursor.
// A click on a key selects it, a click beside the keys selects none; the arrow keys step.
// Every change of selection moves the context's currentKey and is announced to the dialog
// with command 230 and a KeyNotice.
#include <windows.h>

#include <cstdlib>

#include "module/interface/dialog.h"
#include "viewer.h"

namespace {

constexpr int kMargin = 6;     // pixels left and right of the time line
constexpr int kHitPixels = 5;  // a click this close to a key selects it

struct KeyStrip {
    DialogContext* context = nullptr;
    int selection = -1;
    uint32_t time = 0;
};

KeyStrip* StripOf(HWND window) { return reinterpret_cast<KeyStrip*>(GetWindowLongPtrA(window, 0)); }

KeySeq* SequenceOf(const KeyStrip* strip) { return strip->context ? strip->context->action.keySeq : nullptr; }

int XOfTime(HWND window, const KeyStrip* strip, uint32_t time) {
    RECT client;
    GetClientRect(window, &client);
    const uint32_t end = ClipEnd(SequenceOf(strip));
    const int span = client.right - 2 * kMargin;
    return kMargin + (end ? static_cast<int>(static_cast<uint64_t>(time) * span / end) : 0);
}

int KeyAt(HWND window, const KeyStrip* strip, int x) {
    const KeySeq* sequence = SequenceOf(strip);
    if (!sequence) return -1;
    for (int32_t i = 0; i < sequence->count; ++i)
        if (std::abs(XOfTime(window, strip, sequence->keys[i].time) - x) <= kHitPixels) return i;
    return -1;
}

// The host keeps currentKey on the selected key; with none selected, on the last key.
void Select(HWND window, KeyStrip* strip, int index) {
    KeySeq* sequence = SequenceOf(strip);
    if (!sequence || sequence->count <= 0) return;
    if (index >= sequence->count) index = -1;
    strip->selection = index;
    HWND dialog = GetParent(window);
    Viewer* viewer = ViewerOf(dialog);
    if (!viewer) return;
    if (index >= 0) {
        strip->context->currentKey = &sequence->keys[index];
        ShowPreviewAt(viewer, sequence->keys[index].time);
        viewer->notice.block = sequence->keys[index].block;
    } else {
        strip->context->currentKey = &sequence->keys[sequence->count - 1];
        viewer->notice.block = OptionsAtPreviewTime(viewer);
    }
    viewer->notice.selection = index;
    InvalidateRect(window, nullptr, TRUE);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kControlKeyStrip, 0), reinterpret_cast<LPARAM>(&viewer->notice));
}

void DrawKey(HDC dc, int x, int y, bool selected, int32_t direction) {
    const POINT diamond[] = {{x, y - 5}, {x + 5, y}, {x, y + 5}, {x - 5, y}};
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : GetStockObject(WHITE_BRUSH));
    Polygon(dc, diamond, 4);
    // Three short strokes below the key: rows of bands lie flat, columns stand.
    for (int i = -1; i <= 1; ++i) {
        if (direction == 0) {
            MoveToEx(dc, x - 3, y + 9 + 2 * i, nullptr);
            LineTo(dc, x + 4, y + 9 + 2 * i);
        } else {
            MoveToEx(dc, x + 2 * i, y + 7, nullptr);
            LineTo(dc, x + 2 * i, y + 12);
        }
    }
}

void Paint(HWND window, KeyStrip* strip) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
    const int lineY = client.bottom / 3 + 2;
    SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, RGB(128, 128, 128));
    MoveToEx(dc, kMargin, lineY, nullptr);
    LineTo(dc, client.right - kMargin, lineY);

    if (const KeySeq* sequence = SequenceOf(strip)) {
        const int cursor = XOfTime(window, strip, strip->time);
        SetDCPenColor(dc, RGB(220, 0, 0));
        MoveToEx(dc, cursor, 2, nullptr);
        LineTo(dc, cursor, client.bottom - 2);
        for (int32_t i = 0; i < sequence->count; ++i)
            DrawKey(dc, XOfTime(window, strip, sequence->keys[i].time), lineY, i == strip->selection,
                    sequence->keys[i].block ? sequence->keys[i].block->direction : 0);
    }
    EndPaint(window, &paint);
}

int IndexOf(const KeyStrip* strip, const Key* key) {
    const KeySeq* sequence = SequenceOf(strip);
    if (!sequence || !key || key < sequence->keys || key >= sequence->keys + sequence->count) return -1;
    return static_cast<int>(key - sequence->keys);
}

}  // namespace

LRESULT CALLBACK KeyStripWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    KeyStrip* strip = StripOf(window);
    switch (message) {
        case WM_NCCREATE:
            SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new KeyStrip));
            break;
        case WM_NCDESTROY:
            delete strip;
            SetWindowLongPtrA(window, 0, 0);
            break;
        case kStripAttach:
            strip->context = reinterpret_cast<DialogContext*>(lParam);
            strip->selection = IndexOf(strip, strip->context->currentKey);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case kStripSelect:
            Select(window, strip, static_cast<int>(wParam));
            return 0;
        case kStripSetTime:
            strip->time = static_cast<uint32_t>(wParam);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case kStripRefresh:
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case kKeyStripSetDirection:
            // The module has written the new direction into the edited key already; the
            // preview follows once the module is done with the click (HostViewerProc).
            InvalidateRect(window, nullptr, TRUE);
            return 1;
        case WM_LBUTTONDOWN:
            SetFocus(window);
            Select(window, strip, KeyAt(window, strip, static_cast<short>(LOWORD(lParam))));
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_KEYDOWN: {
            const KeySeq* sequence = SequenceOf(strip);
            if (!sequence || sequence->count <= 0) break;
            if (wParam == VK_LEFT) Select(window, strip, strip->selection <= 0 ? 0 : strip->selection - 1);
            if (wParam == VK_RIGHT)
                Select(window, strip, strip->selection + 1 >= sequence->count ? sequence->count - 1 : strip->selection + 1);
            return 0;
        }
        case WM_PAINT:
            Paint(window, strip);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
