// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/kmx32/kmx32_host.h"
#include "import_patch.h"
#include "module/interface/kmx32.h"
#include "reference/mirror_reference.h"

namespace {

// Puts recorders between mirror.kmx and the functions it imports, and runs a test's script while
// the module's modal dialog is open. Mirror() loads the module and patches its imports once per
// process. DialogRun::Run points g_run at itself for the length of one kmAction call, and the
// recorders, window spies and owner window work on that run. The viewer recorder notes the dialog
// and its context at WM_INITDIALOG; when the modal loop goes idle, the owner window receives
// WM_ENTERIDLE and starts the script. Outside a run g_run is null and Log discards its lines.
DialogRun* g_run = nullptr;
// Parent of the dialogs, created once in Mirror(). It has to be a window of this harness, since
// Windows sends WM_ENTERIDLE to a modal dialog's owner.
HWND g_owner = nullptr;

constexpr DWORD kWatchdogMs = 20000;

struct Originals {
    decltype(&kmx32FindKey) findKey;
    decltype(&kmx32DupKeySeq) dupKeySeq;
    decltype(&kmx32FreeKeySeq) freeKeySeq;
    decltype(&kmx32CloseTimer) closeTimer;
    decltype(&kmx32OpenTimer) openTimer;
    decltype(&InitSpinBox) initSpinBox;
    decltype(&InitTrackBar) initTrackBar;
    decltype(&HostViewerProc) viewer;
    decltype(&WinHelpA) winHelp;
    decltype(&DialogBoxParamA) dialogBox;
    // Not an import like the others: taken from the dialog's context at WM_INITDIALOG, so it is
    // set anew for each dialog.
    RenderProc render;
} g_original;

// Goes through UTF-16, as Windows has no direct conversion from the ANSI code page to UTF-8. The
// log can then be compared with the tests' string literals.
std::string Utf8(const char* ansi) {
    wchar_t wide[256] = {};
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, 256);
    char utf8[512] = {};
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

// Compares addresses without reading through them, so a sequence in whatever state can be named.
const char* Who(const KeySeq* sequence) {
    if (g_run && sequence == g_run->host) return "host";
    if (g_run && sequence == g_run->duplicate) return "duplicate";
    return "other";
}

const char* TimerState() { return kmx32PreviewTimerRunning() ? "running" : "stopped"; }

}  // namespace

// The seams: each logs and passes the call on.
struct Recorders {
    static int WINAPI FindKey(KeySeq* sequence, Key** found, unsigned clipLength, unsigned time) {
        Log("kmx32FindKey(%s, clipLength %u, time %u) timer %s", Who(sequence), clipLength, time, TimerState());
        return g_original.findKey(sequence, found, clipLength, time);
    }
    static int WINAPI DupKeySeq(const KeySeq* source, KeySeq* copy, int blockSize) {
        // Noted before the call, so that the copy can be named in later log lines.
        if (g_run) g_run->duplicate = copy;
        Log("kmx32DupKeySeq(%s, block size %d)", Who(source), blockSize);
        return g_original.dupKeySeq(source, copy, blockSize);
    }
    static int WINAPI FreeKeySeq(KeySeq* sequence) {
        // Has to be worked out before the call below frees the keys. It is true only for the
        // host's own record with the same bytes as at the start of the run.
        const bool untouched = g_run && sequence == g_run->host &&
                               std::memcmp(sequence, &g_run->hostBefore, sizeof(KeySeq)) == 0;
        Log("kmx32FreeKeySeq(%s%s)", Who(sequence), untouched ? ", as the host made it" : "");
        return g_original.freeKeySeq(sequence);
    }
    static int WINAPI CloseTimer() {
        Log("kmx32CloseTimer");
        return g_original.closeTimer();
    }
    static int WINAPI OpenTimer(DialogContext* context) {
        Log("kmx32OpenTimer(%s)", g_run && context == g_run->context ? "context" : "other");
        return g_original.openTimer(context);
    }
    static int WINAPI SpinBox(HWND dialog, HWND upDown, int range, int buddyId, int position) {
        // Logs control IDs instead of window handles, which differ from run to run.
        Log("InitSpinBox(%s, %d, 0x%x, %d, %d)", g_run && dialog == g_run->dialog ? "dialog" : "other",
            GetDlgCtrlID(upDown), range, buddyId, position);
        return g_original.initSpinBox(dialog, upDown, range, buddyId, position);
    }
    static int WINAPI TrackBar(HWND trackBar, int range, int position, int pageSize, int tickFrequency) {
        Log("InitTrackBar(%d, 0x%x, %d, %d, %d)", GetDlgCtrlID(trackBar), range, position, pageSize, tickFrequency);
        return g_original.initTrackBar(trackBar, range, position, pageSize, tickFrequency);
    }
    static BOOL WINAPI WinHelp(HWND window, LPCSTR file, UINT command, ULONG_PTR data) {
        Log("WinHelp(%s, \"%s\", %s, %lu)", g_run && window == g_run->dialog ? "dialog" : "other", file,
            command == HELP_CONTEXT ? "HELP_CONTEXT" : "other", static_cast<unsigned long>(data));
        return TRUE;  // winhlp32 would block until closed
    }
    static INT_PTR WINAPI ModalRun(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM parameter) {
        // Blocks until the dialog has closed. A dialog that could not be created still sets
        // dialogRan, with -1 as its result.
        const INT_PTR result = g_original.dialogBox(module, name, owner, procedure, parameter);
        if (g_run) {
            g_run->dialogRan = true;
            g_run->dialogResult = result;
        }
        return result;
    }
    // Answers at once without showing a box, so a complaint cannot block the script.
    static int WINAPI Message(int one, int zero, const char* text, int zero2) {
        Log("messageProc(%d, %d, \"%s\", %d)", one, zero, Utf8(text).c_str(), zero2);
        return 1;
    }
    static int WINAPI Render(RenderRecord* record) {
        const char* action = record->action == kRenderBegin ? "begin" : record->action == kRenderEnd ? "end" : "frame";
        Log("host renders: %s", action);
        return g_original.render(record);
    }

    // Finds the window's former procedure in a property on the window, so no global is needed per
    // spied window. The direction message is logged with the value its lParam points at, other
    // private messages with their offset from WM_USER, and then the message is passed on.
    static LRESULT CALLBACK StripSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto original = reinterpret_cast<WNDPROC>(GetPropA(window, "TestSpy"));
        if (message == kKeyStripSetDirection)
            Log("key strip: 0x47A(0x%x, direction %d)", static_cast<unsigned>(wParam), *reinterpret_cast<int32_t*>(lParam));
        else if (message >= WM_USER)
            Log("key strip: WM_USER+%u(%u)", message - WM_USER, static_cast<unsigned>(wParam));
        return CallWindowProcA(original, window, message, wParam, lParam);
    }
    static LRESULT CALLBACK PreviewSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto original = reinterpret_cast<WNDPROC>(GetPropA(window, "TestSpy"));
        if (message == WM_PAINT) Log("preview: paint");
        return CallWindowProcA(original, window, message, wParam, lParam);
    }
    static void Spy(HWND window, WNDPROC spy) {
        // The property must be set before the procedure is swapped, since the spy reads it on its
        // first message.
        SetPropA(window, "TestSpy", reinterpret_cast<HANDLE>(GetWindowLongPtrA(window, GWLP_WNDPROC)));
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(spy));
    }

    static INT_PTR WINAPI Viewer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        // Done before the host's viewer sees the message: the copies then hold what the module
        // passed, and log lines written during initialisation can already name the dialog. The
        // render callback is replaced after the copy, so contextAtOpen keeps the real one.
        if (message == WM_INITDIALOG && g_run) {
            g_run->dialog = dialog;
            g_run->context = reinterpret_cast<DialogContext*>(lParam);
            g_run->contextAtOpen = *g_run->context;
            if (g_run->context->workBlock) g_run->workBlockAtOpen = *g_run->context->workBlock;
            g_original.render = g_run->context->renderProc;
            g_run->context->renderProc = Render;
        }
        const INT_PTR result = g_original.viewer(dialog, message, wParam, lParam);
        // Installed after the host's own handling, so messages to these two windows during that
        // handling stay out of the log.
        if (message == WM_INITDIALOG && g_run) {
            Spy(GetDlgItem(dialog, kControlKeyStrip), StripSpy);
            Spy(GetDlgItem(dialog, kControlPreviewPicture), PreviewSpy);
        }
        return result;
    }

    static LRESULT CALLBACK Owner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ENTERIDLE && g_run && !g_run->scriptRan && g_run->dialog &&
            reinterpret_cast<HWND>(lParam) == g_run->dialog) {
            DialogRun* run = g_run;
            // Set before the script starts, so that another WM_ENTERIDLE cannot start it a second
            // time.
            run->scriptRan = true;
            run->script_(*run);
            // The modal loop has not returned yet, so the module has neither committed nor freed
            // the duplicate.
            if (run->duplicate) run->duplicateAtEnd = *run->duplicate;
            // A dialog left open would keep kmAction from returning, so it is cancelled after the
            // failure is noted.
            if (!run->ended) {
                ADD_FAILURE() << "the script left the dialog open";
                run->End(IDCANCEL);
            }
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    // Runs when a message loop on this thread dispatches the timer, be it the modal one or Pump's.
    // It ends the dialog directly instead of clicking Cancel, and leaves a dialog alone whose
    // ending has begun.
    static VOID CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD) {
        if (!g_run || !g_run->dialog || g_run->ended) return;
        ADD_FAILURE() << "the dialog was still open after " << kWatchdogMs << " ms";
        g_run->ended = true;
        EndDialog(g_run->dialog, IDCANCEL);
    }
};

// Replacement and original share one deduced type, so a recorder whose signature differs from the
// import does not compile. A missing import aborts, because the tests would otherwise wait for log
// lines that cannot come.
template <typename Function>
void Patch(HMODULE module, const char* library, const char* name, Function replacement, Function* original) {
    *original = reinterpret_cast<Function>(ReplaceImport(module, library, name, reinterpret_cast<void*>(replacement)));
    if (!*original) {
        std::fprintf(stderr, "mirror.kmx does not import %s from %s\n", name, library);
        std::abort();
    }
}

const LoadedMirror& Mirror() {
    // The static initialiser makes loading and patching happen once, on the first call. The
    // patches go into this module's imports; calls that the test code makes itself, such as the
    // release in ~HostKeys, do not pass through the recorders.
    static LoadedMirror loaded = [] {
        LoadedMirror mirror;
        mirror.module = LoadLibraryA("mirror.kmx");
        if (!mirror.module) {
            std::fprintf(stderr, "cannot load mirror.kmx (error %lu)\n", GetLastError());
            std::abort();
        }
        mirror.kmAction = reinterpret_cast<decltype(mirror.kmAction)>(
            reinterpret_cast<void*>(GetProcAddress(mirror.module, "kmAction")));
        HMODULE m = mirror.module;
        Patch(m, "Kmx32.dll", "kmx32FindKey", &Recorders::FindKey, &g_original.findKey);
        Patch(m, "Kmx32.dll", "kmx32DupKeySeq", &Recorders::DupKeySeq, &g_original.dupKeySeq);
        Patch(m, "Kmx32.dll", "kmx32FreeKeySeq", &Recorders::FreeKeySeq, &g_original.freeKeySeq);
        Patch(m, "Kmx32.dll", "kmx32CloseTimer", &Recorders::CloseTimer, &g_original.closeTimer);
        Patch(m, "Kmx32.dll", "kmx32OpenTimer", &Recorders::OpenTimer, &g_original.openTimer);
        Patch(m, "Kmx32.dll", "InitSpinBox", &Recorders::SpinBox, &g_original.initSpinBox);
        Patch(m, "Kmx32.dll", "InitTrackBar", &Recorders::TrackBar, &g_original.initTrackBar);
        Patch(m, "Kmx32.dll", "HostViewerProc", &Recorders::Viewer, &g_original.viewer);
        Patch(m, "user32.dll", "WinHelpA", &Recorders::WinHelp, &g_original.winHelp);
        Patch(m, "user32.dll", "DialogBoxParamA", &Recorders::ModalRun, &g_original.dialogBox);

        const TestFrame& source = PreviewSource();
        BITMAPINFOHEADER header = {};
        header.biSize = sizeof header;
        header.biWidth = source.width;
        // A positive height describes a bottom-up bitmap. At 24 bits, 48 pixels take 144 bytes, a
        // multiple of 4, so the rows need no padding.
        header.biHeight = source.rows;
        header.biPlanes = 1;
        header.biBitCount = 24;
        kmx32SetPreviewSource(&header, source.Bits());

        WNDCLASSA owner = {};
        owner.lpfnWndProc = Recorders::Owner;
        owner.hInstance = GetModuleHandleA(nullptr);
        owner.lpszClassName = "DialogTestOwner";
        RegisterClassA(&owner);
        g_owner = CreateWindowA("DialogTestOwner", "dialog tests", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, owner.hInstance, nullptr);
        return mirror;
    }();
    return loaded;
}

const TestFrame& PreviewSource() {
    static TestFrame source = [] {
        TestFrame frame(48, 36);
        // The fixed seed repeats the same picture in each process. In a flat picture, different
        // mirror sizes would look alike.
        frame.FillRandom(400);
        return frame;
    }();
    return source;
}

TestFrame ExpectedPreview(ParamBlock options) {
    const TestFrame& source = PreviewSource();
    TestFrame expected(source.width, source.rows);
    // Clears the frame first, so bytes that the reference does not write compare as zero.
    std::memset(expected.Bits(), 0, expected.stride * expected.rows);
    reference::Mirror(source, &expected, options.direction, options.mirrorSize, 0, source.width * 3);
    return expected;
}

TestFrame PreviewNow(const DialogContext* context) {
    const TestFrame& source = PreviewSource();
    TestFrame now(source.width, source.rows);
    // Relies on the preview having the source's width, rows and stride, as the byte count comes
    // from the source frame.
    std::memcpy(now.Bits(), context->previewRecord.dstBits, now.stride * now.rows);
    return now;
}

HostKeys::HostKeys(const std::vector<std::pair<uint32_t, ParamBlock>>& keys, int32_t endTime) {
    sequence.hostWord = 0x484F5354;  // travels with the record
    sequence.count = static_cast<int32_t>(keys.size());
    // A negative endTime stands for the last key's time: keys at 0 and 9 give 9. Without keys it
    // is 0. Keys are therefore expected in ascending time order.
    sequence.endTime = endTime >= 0 ? endTime : (keys.empty() ? 0 : static_cast<int32_t>(keys.back().first));
    // The key array and each key's block are separate global allocations, kept locked with just
    // the pointers stored, because kmx32FreeKeySeq is what releases them.
    sequence.keys = static_cast<Key*>(GlobalLock(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, keys.size() * sizeof(Key))));
    for (size_t i = 0; i < keys.size(); ++i) {
        auto* block = static_cast<ParamBlock*>(GlobalLock(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ParamBlock))));
        *block = keys[i].second;
        sequence.keys[i] = {keys[i].first, block};
    }
}

// Frees whatever the record holds by now, either the original keys or a duplicate committed by OK.
// A test that altered the count or the key pointer must have put them back.
HostKeys::~HostKeys() { kmx32FreeKeySeq(&sequence); }

DialogRun::DialogRun(HostKeys* keys, uint32_t clipLength) {
    // Must come first: it creates g_owner, which is read below as the parent window.
    Mirror();
    host = &keys->sequence;
    record.action = kActionConfigure;
    record.parentWindow = g_owner;
    record.clipLength = clipLength;
    record.keySeq = host;
    record.messageProc = Recorders::Message;
}

int DialogRun::Run(Script script) {
    script_ = std::move(script);
    // Taken here and not in the constructor, so changes a test makes to the sequence in between
    // count as the host's state.
    hostBefore = *host;
    g_run = this;
    // With no window, SetTimer chooses the identifier itself, and KillTimer below needs that one.
    const UINT_PTR watchdog = SetTimer(nullptr, 0, kWatchdogMs, Recorders::Watchdog);
    const int result = Mirror().kmAction(0, &record);
    KillTimer(nullptr, watchdog);
    // Ends recording; messages handled later are no longer credited to this run.
    g_run = nullptr;
    return result;
}

std::string DialogRun::Text(int id) const {
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Sent, not posted, so the module has handled the click when this returns.
void DialogRun::Click(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }

// Replaces the whole text in one step, so the dialog gets a change for the finished text and not
// for single keystrokes.
void DialogRun::Type(const char* text) { SetDlgItemTextA(dialog, kControlSizeEdit, text); }

void DialogRun::MoveTrackBar(int position) {
    HWND trackBar = Item(kControlTrackBar);
    // Setting the position does not notify the parent, so the scroll message of a drag follows by
    // hand, with the position in the high word of wParam.
    SendMessageA(trackBar, TBM_SETPOS, TRUE, position);
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(trackBar));
}

void DialogRun::Pump(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Gives the dialog its keyboard handling while the script, and not the modal loop, is
            // taking messages from the queue.
            if (IsDialogMessageA(dialog, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Unsigned subtraction stays right when the tick count wraps. The queue is emptied before
        // the time is checked, so even Pump(0) handles waiting messages, and the remaining wait
        // below cannot go under zero.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    }
}

bool DialogRun::PumpUntil(const std::function<bool()>& done, DWORD timeout) {
    const DWORD start = GetTickCount();
    // The condition is tested before the first pump and then about every 20 ms, so one that
    // already holds costs no time.
    while (!done()) {
        if (GetTickCount() - start >= timeout) return false;
        Pump(20);
    }
    return true;
}

void DialogRun::End(int id) {
    // Set before the click, so that the watchdog leaves a dialog alone that is already closing.
    ended = true;
    Click(id);
}

std::vector<std::string> DialogRun::TakeLog() {
    std::vector<std::string> taken;
    // The swap hands over the lines and leaves the log empty, so the next TakeLog returns what
    // came after this one.
    taken.swap(log);
    return taken;
}

void Log(const char* format, ...) {
    if (!g_run) return;
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    // Cuts off lines longer than 511 characters instead of overrunning the buffer.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    g_run->log.push_back(line);
}
