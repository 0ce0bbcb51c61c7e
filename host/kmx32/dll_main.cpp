#include <windows.h>
#include <commctrl.h>

#include "viewer.h"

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
