// HostViewerProc: the host's dialog procedure for the module's settings dialog. It passes the
// dialog's messages on to the module's procedure named in the context.
#include "viewer.h"

#include "config/dialog_context.h"
#include "interface/kmx32.h"

namespace {

const char* const kViewerClasses[] = {"KmxKeyStrip", "KmxTimeSlider", "KmxImageButton"};

DialogContext* ContextOf(HWND dialog) {
    return reinterpret_cast<DialogContext*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

bool ForwardsCommand(WORD id) {
    switch (id) {
        case IDOK:
        case IDCANCEL:
        case 210:
        case 250:
        case 251:
        case 230:
        case 295:
            return true;
        default:
            return false;
    }
}

}  // namespace

void RegisterViewerClasses(HINSTANCE library) {
    for (const char* name : kViewerClasses) {
        WNDCLASSA windowClass = {};
        windowClass.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = library;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = name;
        RegisterClassA(&windowClass);
    }
}

void UnregisterViewerClasses(HINSTANCE library) {
    for (const char* name : kViewerClasses) UnregisterClassA(name, library);
}

void ViewerPreviewTick(DialogContext*) {}

extern "C" INT_PTR WINAPI HostViewerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* context = reinterpret_cast<DialogContext*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return context->dialogProc(dialog, message, wParam, lParam);
    }
    DialogContext* context = ContextOf(dialog);
    if (!context) return FALSE;
    switch (message) {
        case WM_COMMAND:
            if (ForwardsCommand(LOWORD(wParam))) return context->dialogProc(dialog, message, wParam, lParam);
            return FALSE;
        case WM_HSCROLL:
            if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == 260)
                return context->dialogProc(dialog, message, wParam, lParam);
            return FALSE;
        case WM_SYSCOLORCHANGE:
            return context->dialogProc(dialog, message, wParam, lParam);
        default:
            return FALSE;
    }
}
