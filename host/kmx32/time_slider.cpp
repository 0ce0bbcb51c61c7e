// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// KmxTimeSlider: the preview's time, from 0 to the clip's last time. Dragging the thumb or the
// arrow keys move it; every move is told to the dialog as WM_COMMAND(231, kSliderMoved), and
// the host moves the preview there.
#include <windows.h>

#include <algorithm>

#include "module/interface/dialog.h"
#include "viewer.h"

namespace {

// Keeps a position between 0 and last and converts it to and from thumb pixels. Mouse and arrow
// keys both end in MoveTo, which clamps, stores, repaints and notifies the parent. The dialog
// answers by reading kSliderGetPos and, through ShowPreviewAt, sending kSliderSetPos back; the two
// set messages never notify, so this exchange cannot loop. The state is allocated at WM_NCCREATE
// and lives in the window's extra bytes until WM_NCDESTROY.
constexpr int kThumbWidth = 7;

struct TimeSlider {
    uint32_t last = 0;
    uint32_t position = 0;
    bool dragging = false;
};

TimeSlider* SliderOf(HWND window) { return reinterpret_cast<TimeSlider*>(GetWindowLongPtrA(window, 0)); }

int Span(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    // The pixels the thumb's left edge can travel; at least 1, because MoveToX divides by it even
    // in a very narrow window.
    return std::max<int>(1, client.right - kThumbWidth);
}

int XOf(HWND window, const TimeSlider* slider) {
    // A last of 0 would divide by zero, so the thumb then rests at the left. The product is taken
    // in 64 bits because a large position times the span can exceed 32.
    return slider->last ? static_cast<int>(static_cast<uint64_t>(slider->position) * Span(window) / slider->last) : 0;
}

void MoveTo(HWND window, TimeSlider* slider, int64_t position) {
    // Signed 64-bit input lets the left arrow at 0 pass -1 and be clamped, instead of wrapping to
    // a huge time.
    const uint32_t clamped = static_cast<uint32_t>(std::clamp<int64_t>(position, 0, slider->last));
    if (clamped == slider->position) return;
    // Must be stored before the notice: SendMessage returns only after the dialog has handled it,
    // and the dialog asks for the position meanwhile.
    slider->position = clamped;
    InvalidateRect(window, nullptr, TRUE);
    SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), kSliderMoved),
                 reinterpret_cast<LPARAM>(window));
}

void MoveToX(HWND window, TimeSlider* slider, int x) {
    const int64_t offset = std::max(0, x - kThumbWidth / 2);
    // Adding half the span rounds to the nearest time: with last 10 and a span of 100, an offset
    // of 47 gives (470 + 50) / 100 = 5. MoveTo cuts off what lies beyond the right end.
    MoveTo(window, slider, (offset * slider->last + Span(window) / 2) / Span(window));
}

void Paint(HWND window, const TimeSlider* slider) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT track = {kThumbWidth / 2, client.bottom / 2 - 2, client.right - kThumbWidth / 2, client.bottom / 2 + 2};
    DrawEdge(dc, &track, EDGE_SUNKEN, BF_RECT);
    const int x = XOf(window, slider);
    RECT thumb = {x, 0, x + kThumbWidth, client.bottom};
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK TimeSliderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TimeSlider* slider = SliderOf(window);
    switch (message) {
        case WM_NCCREATE:
            SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new TimeSlider));
            break;
        case WM_NCDESTROY:
            delete slider;
            SetWindowLongPtrA(window, 0, 0);
            break;
        case kSliderSetRange:
            slider->last = static_cast<uint32_t>(lParam);
            slider->position = std::min(slider->position, slider->last);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case kSliderSetPos:
            slider->position = std::min(static_cast<uint32_t>(wParam), slider->last);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case kSliderGetPos:
            return slider->position;
        case WM_LBUTTONDOWN:
            SetFocus(window);
            SetCapture(window);
            slider->dragging = true;
            // The cast through short keeps the sign: while the mouse is captured, x is negative
            // left of the window.
            MoveToX(window, slider, static_cast<short>(LOWORD(lParam)));
            return 0;
        case WM_MOUSEMOVE:
            if (slider->dragging) MoveToX(window, slider, static_cast<short>(LOWORD(lParam)));
            return 0;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            if (slider->dragging) {
                // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here; that
                // nested call then finds no drag to end.
                slider->dragging = false;
                if (message == WM_LBUTTONUP) ReleaseCapture();
            }
            return 0;
        case WM_GETDLGCODE:
            // Without this the dialog manager would use the arrow keys to move the focus, and
            // WM_KEYDOWN would not see them.
            return DLGC_WANTARROWS;
        case WM_KEYDOWN:
            if (wParam == VK_LEFT) MoveTo(window, slider, static_cast<int64_t>(slider->position) - 1);
            if (wParam == VK_RIGHT) MoveTo(window, slider, static_cast<int64_t>(slider->position) + 1);
            return 0;
        case WM_PAINT:
            Paint(window, slider);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
