// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// KmxImageButton: a small push button that shows a picture cut from a bitmap of the dialog's
// module. Its text lists the pictures, "bitmap,left,top,width,height" separated by ";": the
// first is the normal picture, the second the picture while latched. With the style bit
// kImageButtonTwoState the button latches on each click (BM_GETCHECK tells the state);
// otherwise it springs back. The bitmap's light grey is the transparent colour.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "viewer.h"

namespace {

constexpr DWORD kImageButtonTwoState = 0x0004;
constexpr COLORREF kTransparent = RGB(192, 192, 192);

struct Image {
    int bitmapId, left, top, width, height;
};

struct ImageButton {
    std::vector<Image> images;
    std::vector<HBITMAP> bitmaps;  // one a picture, as loaded
    bool pressed = false;          // the mouse holds it down
    bool checked = false;          // latched
};

ImageButton* ButtonOf(HWND window) { return reinterpret_cast<ImageButton*>(GetWindowLongPtrA(window, 0)); }

std::vector<Image> ParseImages(const char* text) {
    std::vector<Image> images;
    while (text && *text) {
        Image image = {};
        int used = 0;
        if (std::sscanf(text, "%d,%d,%d,%d,%d%n", &image.bitmapId, &image.left, &image.top, &image.width,
                        &image.height, &used) != 5)
            break;
        images.push_back(image);
        text += used;
        if (*text != ';') break;
        ++text;
    }
    return images;
}

void Load(ImageButton* button, HINSTANCE module, const char* text) {
    button->images = ParseImages(text);
    for (const Image& image : button->images)
        button->bitmaps.push_back(LoadBitmapA(module, MAKEINTRESOURCEA(image.bitmapId)));
}

void Draw(HWND window, HDC dc, const ImageButton* button) {
    RECT client;
    GetClientRect(window, &client);
    const bool down = button->pressed || button->checked;
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &client, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    const size_t index = button->checked && button->images.size() > 1 ? 1 : 0;
    if (index < button->images.size() && button->bitmaps[index]) {
        const Image& image = button->images[index];
        const int shift = down ? 1 : 0;
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, button->bitmaps[index]);
        TransparentBlt(dc, (client.right - image.width) / 2 + shift, (client.bottom - image.height) / 2 + shift,
                       image.width, image.height, source, image.left, image.top, image.width, image.height,
                       kTransparent);
        SelectObject(source, old);
        DeleteDC(source);
    }
}

void Click(HWND window, ImageButton* button) {
    if (GetWindowLongA(window, GWL_STYLE) & kImageButtonTwoState) button->checked = !button->checked;
    InvalidateRect(window, nullptr, FALSE);
    SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED),
                 reinterpret_cast<LPARAM>(window));
}

}  // namespace

LRESULT CALLBACK ImageButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ImageButton* button = ButtonOf(window);
    switch (message) {
        case WM_NCCREATE:
            SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new ImageButton));
            break;
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            Load(button, create->hInstance, create->lpszName);
            return 0;
        }
        case WM_NCDESTROY:
            for (HBITMAP bitmap : button->bitmaps)
                if (bitmap) DeleteObject(bitmap);
            delete button;
            SetWindowLongPtrA(window, 0, 0);
            break;
        case WM_LBUTTONDOWN:
            SetCapture(window);
            button->pressed = true;
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            if (!button->pressed) return 0;
            button->pressed = false;
            ReleaseCapture();
            RECT client;
            GetClientRect(window, &client);
            const POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            InvalidateRect(window, nullptr, FALSE);
            if (PtInRect(&client, at)) Click(window, button);
            return 0;
        }
        case BM_CLICK:
            Click(window, button);
            return 0;
        case BM_GETCHECK:
            return button->checked ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            button->checked = wParam == BST_CHECKED;
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            Draw(window, BeginPaint(window, &paint), button);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            Draw(window, reinterpret_cast<HDC>(wParam), button);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
