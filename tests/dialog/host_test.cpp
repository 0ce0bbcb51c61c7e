// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The stand-in host's part of the dialog: the preview run, the key strip, the time slider,
// the icon buttons and Add, seen from the module's side.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "harness.h"
#include "host/kmx32/kmx32_host.h"

namespace {

using Lines = std::vector<std::string>;

// Ids of the controls that work on the selected key. The key strip test expects all of them
// disabled while no key is selected and enabled again once one is.
const int kKeyControls[] = {250, 280, 251, 281, 260, 210, 270};

// Matches whole lines only, so a caller has to give the logged text exactly, arguments included.
bool Contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Where the key strip draws the key frame of `time`: a margin of 6 pixels on either side.
void ClickStripAt(DialogRun& r, double time) {
    HWND strip = r.Item(kControlKeyStrip);
    RECT client;
    GetClientRect(strip, &client);
    // Kept as a double so that a time between two frames, such as 2.5, still maps to a pixel.
    // endTime must be above zero. With an endTime of 10 and a client width of 112, time 10 gives 6
    // + 10 * 100 / 10 = 106 and time 2.5 gives 31.
    const double end = r.context->action.keySeq->endTime;
    const int x = 6 + static_cast<int>(time * (client.right - 12) / end);
    // SendMessageA returns after the strip has handled the message, so callers can check the new
    // selection straight away.
    SendMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, client.bottom / 3));
    SendMessageA(strip, WM_LBUTTONUP, 0, MAKELPARAM(x, client.bottom / 3));
}

// The sign of `steps` picks the arrow key and its size the number of presses; zero sends nothing.
// The tests count on one frame per press: 5 from time 0 reaches 5, and -7 from time 10 reaches 3.
void StepSlider(DialogRun& r, int steps) {
    for (int i = 0; i < std::abs(steps); ++i)
        SendMessageA(r.Item(kControlTimeSlider), WM_KEYDOWN, steps > 0 ? VK_RIGHT : VK_LEFT, 0);
}

TEST(HostPreview, RunsFromBeginAtOpeningToEndAtClosing) {
    HostKeys keys({{0, {1, 20}}, {10, {0, 60}}});
    DialogRun run(&keys, 11);
    run.Run([](DialogRun& r) {
        const RenderRecord& preview = r.context->previewRecord;
        EXPECT_NE(preview.instance, nullptr);
        // While the dialog is up the record must be past begin and not yet at end, which leaves it
        // in the middle of a render run.
        EXPECT_NE(preview.action, kRenderBegin);
        EXPECT_NE(preview.action, kRenderEnd);
        EXPECT_NE(preview.block, nullptr);
        EXPECT_EQ(r.context->previewWindow, r.Item(kControlPreviewPicture));
        EXPECT_EQ(r.context->previewTime, 0u);
        // The preview stands at time 0, exactly on the first key, so that key's options are
        // expected without any blending.
        EXPECT_EQ(PreviewNow(r.context).memory, ExpectedPreview({1, 20}).memory);
        EXPECT_EQ(kmx32PreviewTimerRunning(), 1);
        EXPECT_TRUE(Contains(r.log, "host renders: begin"));
        EXPECT_FALSE(Contains(r.log, "host renders: end"));
        r.End(IDCANCEL);
    });
    // Checked on `run` after Run has returned, because the end call belongs to the closing of the
    // dialog and the script is over by then.
    EXPECT_TRUE(Contains(run.log, "host renders: end"));
    EXPECT_EQ(kmx32PreviewTimerRunning(), 0);
}

size_t HostRenders(const Lines& lines) { return std::count(lines.begin(), lines.end(), "host renders: frame"); }

// Every edit shows in the preview at the preview's time, rendered once: by the host after a
// typed size or a direction, by the module itself after a trackbar move.
TEST(HostPreview, FollowsEveryEditAtThePreviewTime) {
    HostKeys keys({{0, {0, 10}}, {10, {0, 70}}});
    DialogRun run(&keys, 11);
    run.Run([](DialogRun& r) {
        // Time 5 lies midway between the keys at 0 and 10, so a change of key 0's size shows by
        // half in the preview.
        StepSlider(r, 5);
        ASSERT_EQ(r.context->previewTime, 5u);
        struct Step {
            const char* what;
            std::function<void()> edit;
            ParamBlock shown;  // halfway from key 0 to key 1 (70), with key 0's direction
            size_t hostRenders;
        };
        // The steps build on each other, so their order matters. Typing 30 gives (30 + 70) / 2 =
        // 50, and the trackbar at 50 gives (50 + 70) / 2 = 60. The rejected 1 leaves key 0 at 50,
        // so 60 stays. A second click on vertical changes nothing and must not cost a render.
        const Step steps[] = {
            {"typed 30", [&] { r.Type("30"); }, {0, 50}, 1},
            {"vertical", [&] { r.Click(kControlVertical); }, {1, 50}, 1},
            {"vertical again", [&] { r.Click(kControlVertical); }, {1, 50}, 0},
            {"trackbar to 50", [&] { r.MoveTrackBar(50); }, {1, 60}, 0},
            {"typed 1, not a size", [&] { r.Type("1"); }, {1, 60}, 0},
        };
        for (const Step& step : steps) {
            // Clearing just before the edit keeps the renders of earlier steps out of this step's
            // count.
            r.ClearLog();
            step.edit();
            const Lines lines = r.TakeLog();
            EXPECT_EQ(HostRenders(lines), step.hostRenders) << step.what;
            EXPECT_EQ(r.context->previewRecord.block->direction, step.shown.direction) << step.what;
            EXPECT_EQ(r.context->previewRecord.block->mirrorSize, step.shown.mirrorSize) << step.what;
            EXPECT_EQ(PreviewNow(r.context).memory, ExpectedPreview(step.shown).memory) << step.what;
        }
        r.End(IDCANCEL);
    });
}

TEST(HostViewer, PassesOnWmHscrollOnlyFromTheTrackBar) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    run.Run([](DialogRun& r) {
        r.ClearLog();
        // Both sends carry the same message and code and differ only in the control in lParam. The
        // second one shows that a notice that is passed on does leave a line, which gives the
        // empty log here its meaning.
        SendMessageA(r.dialog, WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(r.Item(kControlTimeSlider)));
        EXPECT_EQ(r.TakeLog(), Lines{});
        SendMessageA(r.dialog, WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(r.Item(kControlTrackBar)));
        EXPECT_TRUE(Contains(r.TakeLog(), "kmx32CloseTimer"));
        r.End(IDCANCEL);
    });
}

// A module with controls the host has never heard of: 240 halves the edited key's size, 241
// changes nothing. The host passes on their notices and shows what they did, rendering once.
DLGPROC g_moduleProc = nullptr;
// A dialog procedure is a plain function pointer and can't capture anything, so the test hands
// over its state in these globals. Both must be set before the procedure is installed.
DialogContext* g_context = nullptr;
INT_PTR CALLBACK ModuleWithOtherControls(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Both ids return TRUE, although 241 edits nothing, so the return value alone can't tell the
    // host whether to render.
    if (message == WM_COMMAND && (LOWORD(wParam) == 240 || LOWORD(wParam) == 241)) {
        if (LOWORD(wParam) == 240) g_context->currentKey->block->mirrorSize /= 2;
        return TRUE;
    }
    return g_moduleProc(dialog, message, wParam, lParam);
}

TEST(HostViewer, ShowsEditsFromControlsItDoesNotKnow) {
    HostKeys keys({{0, {1, 40}}});
    DialogRun run(&keys);
    run.Run([](DialogRun& r) {
        // Saved before the replacement goes in; read afterwards, it would hold the replacement,
        // which would then call itself without end.
        g_moduleProc = r.context->dialogProc;
        g_context = r.context;
        r.context->dialogProc = ModuleWithOtherControls;
        struct Step {
            int id;
            ParamBlock shown;
            size_t hostRenders;
        };
        // The size carries over from step to step: 40 halves to 20, 241 leaves it at 20, and the
        // last step halves it to 10.
        const Step steps[] = {{240, {1, 20}, 1}, {241, {1, 20}, 0}, {240, {1, 10}, 1}};
        for (const Step& step : steps) {
            r.ClearLog();
            SendMessageA(r.dialog, WM_COMMAND, MAKEWPARAM(step.id, BN_CLICKED), 0);
            EXPECT_EQ(HostRenders(r.TakeLog()), step.hostRenders) << step.id;
            EXPECT_EQ(r.context->previewRecord.block->mirrorSize, step.shown.mirrorSize) << step.id;
            EXPECT_EQ(PreviewNow(r.context).memory, ExpectedPreview(step.shown).memory) << step.id;
        }
        // Put back before End, so that the closing messages reach the module's own procedure
        // directly.
        r.context->dialogProc = g_moduleProc;
        r.End(IDCANCEL);
    });
}

TEST(HostKeyStrip, SelectionMovesCurrentKeyAndNoticesTheDialog) {
    HostKeys keys({{0, {0, 10}}, {5, {0, 40}}, {10, {1, 70}}});
    DialogRun run(&keys, 11);
    const int result = run.Run([](DialogRun& r) {
        // This pointer serves the whole script, which adds no key and so leaves the array as it
        // is.
        Key* duplicateKeys = r.context->action.keySeq->keys;
        EXPECT_EQ(r.context->currentKey, &duplicateKeys[0]);

        r.ClearLog();
        ClickStripAt(r, 10);
        EXPECT_EQ(r.context->currentKey, &duplicateKeys[2]);
        EXPECT_EQ(r.context->previewTime, 10u) << "the host shows the selected key's frame";
        EXPECT_TRUE(Contains(r.TakeLog(), "InitSpinBox(dialog, 270, 0x0, 0, 70)"));
        EXPECT_EQ(r.Text(kControlSizeEdit), "70");
        r.Type("55");
        EXPECT_EQ(duplicateKeys[2].block->mirrorSize, 55);

        // No key selected: the notice carries the options at the preview's time, 10 to 40
        // at 3 of 5; currentKey goes to the last key, which must not take the shown size.
        StepSlider(r, -7);
        ASSERT_EQ(r.context->previewTime, 3u);
        ClickStripAt(r, 2.5);
        for (int id : kKeyControls) EXPECT_FALSE(IsWindowEnabled(r.Item(id))) << id;
        // Key 0 has size 10 and key 1, at time 5, has 40, so time 3 gives 10 + 30 * 3 / 5 = 28.
        EXPECT_EQ(r.Text(kControlSizeEdit), "28");
        EXPECT_EQ(r.context->currentKey, &duplicateKeys[2]);
        EXPECT_EQ(duplicateKeys[2].block->mirrorSize, 55);

        ClickStripAt(r, 0);
        EXPECT_EQ(r.context->currentKey, &duplicateKeys[0]);
        for (int id : kKeyControls) EXPECT_TRUE(IsWindowEnabled(r.Item(id))) << id;
        EXPECT_EQ(r.Text(kControlSizeEdit), "10");
        r.End(IDOK);
    });
    // After OK the host's own blocks must hold the edit to key 2, while the size 28 that was
    // merely shown must have reached none of them.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(keys.Block(0).mirrorSize, 10);
    EXPECT_EQ(keys.Block(1).mirrorSize, 40);
    EXPECT_EQ(keys.Block(2).mirrorSize, 55);
}

TEST(HostAdd, PutsAKeyAtThePreviewTimeAndSelectsIt) {
    HostKeys keys({{0, {0, 10}}, {5, {0, 40}}});
    DialogRun run(&keys, 6);
    const int result = run.Run([](DialogRun& r) {
        StepSlider(r, 3);
        r.Click(kControlAdd);
        // Read after the click on Add, since the sequence has grown. The new key's time, 3, falls
        // between 0 and 5, so it takes index 1 and the old second key moves to index 2.
        const KeySeq* duplicate = r.context->action.keySeq;
        ASSERT_EQ(duplicate->count, 3);
        EXPECT_EQ(duplicate->keys[1].time, 3u);
        EXPECT_EQ(r.context->currentKey, &duplicate->keys[1]);
        EXPECT_EQ(r.Text(kControlSizeEdit), "28");
        r.Type("90");
        r.End(IDOK);
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(keys.sequence.count, 3);
    EXPECT_EQ(keys.Block(0).mirrorSize, 10);
    EXPECT_EQ(keys.Block(1).mirrorSize, 90);
    EXPECT_EQ(keys.Block(2).mirrorSize, 40);
}

TEST(HostPlayButton, PlaysThePreviewOnTheHostTimer) {
    HostKeys keys({{0, {0, 10}}, {20, {0, 70}}});
    DialogRun run(&keys, 21);
    run.Run([](DialogRun& r) {
        r.Click(kControlPlayPreview);
        EXPECT_EQ(SendMessageA(r.Item(kControlPlayPreview), BM_GETCHECK, 0, 0), BST_CHECKED);
        // Waits for frame 2 instead of a fixed time, so a slow machine gets up to two seconds.
        EXPECT_TRUE(r.PumpUntil([&] { return r.context->previewTime >= 2; }, 2000));
        r.Click(kControlPlayPreview);
        const uint32_t stopped = r.context->previewTime;
        // Timers still run during this wait, so a preview that had not stopped would move on and
        // fail the next check.
        r.Pump(400);
        EXPECT_EQ(r.context->previewTime, stopped);
        // The frame digits are left out because they depend on where the playback stopped.
        EXPECT_EQ(r.Text(kControlPreviewTime).substr(0, 9), "00:00:00:");
        r.End(IDCANCEL);
    });
}

// The button's picture, drawn into a 32-bit DIB the button's size.
std::vector<COLORREF> DrawButton(HWND button, SIZE* size) {
    RECT client;
    GetClientRect(button, &client);
    *size = {client.right, client.bottom};
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;  // top-down, like the drawn rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageA(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may still hold drawing calls in its batch; without the flush, the bits read below could
    // lack part of the picture.
    GdiFlush();
    std::vector<COLORREF> pixels(client.right * client.bottom);
    const auto* quads = static_cast<const RGBQUAD*>(bits);
    // RGBQUAD stores blue first and COLORREF red first, so the channels are converted one by one.
    // Rows of 32-bit pixels have no padding, so one running index covers the whole picture. The
    // copy must come before DeleteObject, which frees the bits.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = RGB(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// Every pixel of picture `index` of bitmap 400 that is not the light grey background shows at
// the button's centre, `shift` pixels down and right while the button is down.
::testing::AssertionResult ShowsPicture(HWND button, int index, int shift) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(Mirror().module, MAKEINTRESOURCEA(400), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SIZE size;
    const std::vector<COLORREF> drawn = DrawButton(button, &size);
    // Centres a picture of 16 x 15. A 30 x 25 button gives left 7 and top 5, or 8 and 6 with a
    // shift of 1. The button must be large enough for the shifted picture, or the index into
    // `drawn` goes wrong.
    const int left = (size.cx - 16) / 2 + shift, top = (size.cy - 15) / 2 + shift;
    int compared = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x) {
            // The pictures lie side by side in the bitmap, 16 pixels each, so picture 4 starts at
            // x = 64.
            const COLORREF want = GetPixel(dc, index * 16 + x, y);
            if (want == RGB(192, 192, 192)) continue;
            ++compared;
            const COLORREF got = drawn[(top + y) * size.cx + left + x];
            if (got != want) {
                SelectObject(dc, old);
                DeleteDC(dc);
                DeleteObject(bitmap);
                return ::testing::AssertionFailure() << "picture " << index << " pixel " << x << "," << y << " is 0x"
                                                     << std::hex << got << ", not 0x" << want;
            }
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    // An all-grey picture would skip every pixel and pass without a single comparison.
    if (compared == 0) return ::testing::AssertionFailure() << "picture " << index << " is empty";
    return ::testing::AssertionSuccess();
}

TEST(HostImageButton, DrawsThePicturesItsTextNames) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    run.Run([](DialogRun& r) {
        EXPECT_TRUE(ShowsPicture(r.Item(kControlGauge), 4, 0));
        EXPECT_TRUE(ShowsPicture(r.Item(kControlPlaySource), 0, 0));
        EXPECT_TRUE(ShowsPicture(r.Item(kControlLock), 2, 0));
        // The lock keeps its state after a click and moves from picture 2 to picture 3, drawn one
        // pixel down and right. The gauge, clicked below, must come back unchecked.
        r.Click(kControlLock);
        EXPECT_EQ(SendMessageA(r.Item(kControlLock), BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_TRUE(ShowsPicture(r.Item(kControlLock), 3, 1)) << "latched: the second picture";
        r.Click(kControlGauge);
        EXPECT_EQ(SendMessageA(r.Item(kControlGauge), BM_GETCHECK, 0, 0), BST_UNCHECKED) << "springs back";
        r.End(IDCANCEL);
    });
}

}  // namespace
