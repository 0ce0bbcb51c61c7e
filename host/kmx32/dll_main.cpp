#include <windows.h>
#include <commctrl.h>

#include "viewer.h"

namespace {

const char* const kViewerClasses[] = {"KmxKeyStrip", "KmxTimeSlider", "KmxImageButton"};

}  // namespace

// At attach, so that dialog template 100 of a module can be created.
void RegisterViewerClasses(HINSTANCE library) {
    RegisterKeyStrip(library);
    RegisterTimeSlider(library);
    RegisterImageButton(library);
}

void UnregisterViewerClasses(HINSTANCE library) {
    for (const char* name : kViewerClasses) UnregisterClassA(name, library);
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
