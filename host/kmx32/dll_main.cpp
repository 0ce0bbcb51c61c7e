// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <windows.h>
#include <commctrl.h>

#include "viewer.h"

namespace {

struct ViewerClass {
    const char* name;
    WNDPROC windowProc;
};

const ViewerClass kViewerClasses[] = {
    {"KmxKeyStrip", KeyStripWindowProc},
    {"KmxTimeSlider", TimeSliderWindowProc},
    {"KmxImageButton", ImageButtonWindowProc},
};

}  // namespace

// At attach, so that dialog template 100 of a module can be created.
void RegisterViewerClasses(HINSTANCE library) {
    for (const ViewerClass& viewerClass : kViewerClasses) {
        WNDCLASSA windowClass = {};
        windowClass.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = viewerClass.windowProc;
        windowClass.cbWndExtra = sizeof(void*);
        windowClass.hInstance = library;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = viewerClass.name;
        RegisterClassA(&windowClass);
    }
}

void UnregisterViewerClasses(HINSTANCE library) {
    for (const ViewerClass& viewerClass : kViewerClasses) UnregisterClassA(viewerClass.name, library);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE library, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&controls);
        RegisterViewerClasses(library);
    } else if (reason == DLL_PROCESS_DETACH) {
        UnregisterViewerClasses(library);
    }
    return TRUE;
}
