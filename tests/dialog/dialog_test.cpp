// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// MirrorDlgProc in the real dialog 100, opened by the configure action through the stand-in
// host. Each run logs what the module does, in order (harness.h).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"
#include "host/kmx32/kmx32_host.h"

namespace {

using Lines = std::vector<std::string>;

// Operates the open dialog as a user or the host would and checks the edited block, the controls,
// the log and the preview's pixels. Run does not return until the dialog has closed; the lambda
// given to it executes inside the modal loop, so it sees the duplicate being edited, while checks
// after Run see what reached the host's own keys. Scripts clear the log before an action and take
// it straight afterwards, which ties the lines to that action. A script has to finish with End, or
// the harness reports a failure and cancels the dialog.
const char kSizeComplaint[] = "messageProc(1, 0, \"大小必須在 2 和 100 之間。\", 0)";
// Control IDs that a key notice disables or enables together. Among them are the direction buttons
// 250 and 251, the size field 210, the trackbar 260 and the up-down 270.
const int kKeyControls[] = {250, 280, 251, 281, 260, 210, 270};

int TrackBarPosition(const DialogRun& run) {
    return static_cast<int>(SendMessageA(run.Item(kControlTrackBar), TBM_GETPOS, 0, 0));
}

// UDM_GETPOS answers with the position in the low word and an error flag in the high word, so the
// high word has to be cut off before comparing.
int UpDownPosition(const DialogRun& run) {
    return LOWORD(SendMessageA(run.Item(kControlUpDown), UDM_GETPOS, 0, 0));
}

bool Contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// `expected` appears in `lines` in this order, other lines between them allowed.
bool InOrder(const Lines& lines, const Lines& expected) {
    auto at = lines.begin();
    for (const std::string& line : expected) {
        at = std::find(at, lines.end(), line);
        if (at == lines.end()) return false;
        // Steps past the match so that one logged line cannot satisfy two expected ones: expecting
        // A, A needs two As in the log, and expecting A, B fails on a log of B, A.
        ++at;
    }
    return true;
}

// Paints that the X server's exposures cause while the loop runs are not the module's.
Lines WithoutPaints(Lines lines) {
    // std::remove only moves the kept lines forward; erase then cuts off the leftover tail. The
    // parameter is a copy, so the caller's log is unchanged.
    lines.erase(std::remove(lines.begin(), lines.end(), "preview: paint"), lines.end());
    return lines;
}

std::string Dump(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n    " + line;
    return text;
}

// --- Opening ------------------------------------------------------------------------------

struct OpeningCase {
    // Key 0 as the host holds it before opening. Its size may lie outside 2 to 100 and its
    // direction may be neither 0 nor 1.
    ParamBlock block;
    bool horizontal, vertical;  // the radio marks
    int shown;                  // in the field, the trackbar, the up-down and the block
};

class Opening : public testing::TestWithParam<OpeningCase> {};

TEST_P(Opening, ClampsTheSizeIntoTheBlockAndMarksTheDirection) {
    const OpeningCase& c = GetParam();
    HostKeys keys({{0, c.block}});
    DialogRun run(&keys);
    const int result = run.Run([&](DialogRun& r) {
        EXPECT_EQ(r.Text(kControlSizeEdit), std::to_string(c.shown));
        EXPECT_EQ(TrackBarPosition(r), c.shown);
        EXPECT_EQ(UpDownPosition(r), c.shown);
        // The clamped size is already in the duplicate before the user does anything. With {1,
        // 150} the duplicate holds 100 here, while the host's block must still hold 150 after
        // Cancel.
        EXPECT_EQ(r.Edited().mirrorSize, c.shown);
        // The direction is not forced into range: 7 stays 7, and neither radio button is marked.
        EXPECT_EQ(r.Edited().direction, c.block.direction);
        EXPECT_EQ(IsDlgButtonChecked(r.dialog, kControlHorizontal), c.horizontal ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(r.dialog, kControlVertical), c.vertical ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(GetFocus(), r.Item(kControlSizeEdit));
        // KillTimer succeeds only for a timer that exists, so this proves the timer was started
        // for the focused field, and also stops it.
        EXPECT_TRUE(KillTimer(r.dialog, reinterpret_cast<UINT_PTR>(r.context)))
            << "the size check runs with the context's address as its identifier";
        r.End(IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    // The up-down puts its position into the field within its range, and that change notice
    // (not bracketed at this step) stores the value in range before the trackbar is set up.
    const std::string size = std::to_string(c.block.mirrorSize), shown = std::to_string(c.shown);
    // 0x20064 holds the minimum 2 in the high word and the maximum 100 in the low word, as
    // UDM_SETRANGE wants them; 0x640002 has them swapped for TBM_SETRANGE. For a stored size of
    // 150 the first line carries 150 and the other three carry 100.
    EXPECT_TRUE(InOrder(run.log, {"InitSpinBox(dialog, 270, 0x20064, 210, " + size + ")",
                                  "InitTrackBar(260, 0x640002, " + shown + ", 10, 10)",
                                  "InitSpinBox(dialog, 270, 0x0, 0, " + shown + ")",
                                  "InitTrackBar(260, 0x0, " + shown + ", 0, 0)"}))
        << Dump(run.log);
    EXPECT_EQ(keys.Block(0).mirrorSize, c.block.mirrorSize) << "Cancel leaves the host's block as it was";
}

// Sizes 0 and -5 rise to 2, 150 drops to 100, and the limits 2 and 100 stay as they are. The last
// case has a valid size, so it tests the unknown direction alone.
INSTANTIATE_TEST_SUITE_P(Sizes, Opening,
                         testing::Values(OpeningCase{{0, 0}, true, false, 2}, OpeningCase{{1, 150}, false, true, 100},
                                         OpeningCase{{0, -5}, true, false, 2}, OpeningCase{{1, 2}, false, true, 2},
                                         OpeningCase{{0, 100}, true, false, 100},
                                         OpeningCase{{7, 50}, false, false, 50}));

// --- Trackbar -----------------------------------------------------------------------------

TEST(TrackBar, MoveStoresTheSizeAndRendersThePreviewWithTheHostTimerStopped) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys, 1);
    const int result = run.Run([](DialogRun& r) {
        r.ClearLog();
        r.MoveTrackBar(40);
        // The script pumps no messages between the move and this check, so the preview is painted
        // before the scroll message returns. The words "timer stopped" are the host's own answer
        // at the moment of the lookup, and the timer is reopened last.
        EXPECT_EQ(r.TakeLog(), (Lines{"kmx32CloseTimer", "kmx32FindKey(duplicate, clipLength 1, time 0) timer stopped",
                                      "preview: paint", "kmx32OpenTimer(context)"}));
        EXPECT_EQ(kmx32PreviewTimerRunning(), 1);
        EXPECT_EQ(r.Edited().mirrorSize, 40);
        EXPECT_EQ(r.Text(kControlSizeEdit), "40");
        EXPECT_EQ(r.context->previewRecord.block->mirrorSize, 40);
        // Compares the pixels with the reference renderer's, since the right options in the record
        // would not prove that the picture was drawn from them.
        EXPECT_EQ(PreviewNow(r.context).memory, ExpectedPreview({0, 40}).memory);

        // Unchanged position: the timer and the lookup all the same, nothing rendered.
        r.MoveTrackBar(40);
        EXPECT_EQ(r.TakeLog(), (Lines{"kmx32CloseTimer", "kmx32FindKey(duplicate, clipLength 1, time 0) timer stopped",
                                      "kmx32OpenTimer(context)"}));

        // The trackbar's own notifications from a keyboard page step.
        SetFocus(r.Item(kControlTrackBar));
        // VK_NEXT moves the trackbar by its page size, 10, from 40 to 50. Key down and key up can
        // both notify the dialog, so below just the first and last log lines are checked instead
        // of the whole list.
        SendMessageA(r.Item(kControlTrackBar), WM_KEYDOWN, VK_NEXT, 0);
        SendMessageA(r.Item(kControlTrackBar), WM_KEYUP, VK_NEXT, 0);
        const Lines lines = r.TakeLog();
        EXPECT_EQ(r.Edited().mirrorSize, 50);
        // Guards front() and back(). A failing ASSERT leaves just the lambda; the harness then
        // finds the dialog still open and cancels it.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "kmx32CloseTimer");
        EXPECT_EQ(lines.back(), "kmx32OpenTimer(context)");
        EXPECT_EQ(PreviewNow(r.context).memory, ExpectedPreview({0, 50}).memory);
        r.End(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(keys.Block(0).mirrorSize, 50);
}

struct PreviewCase {
    const char* name;
    // Pairs of key time and options. The trackbar edits key 0, while the preview may stand at
    // another key's time.
    std::vector<std::pair<uint32_t, ParamBlock>> keys;
    uint32_t clipLength;
    int timeSteps;       // the host's time slider moved on by this many steps
    ParamBlock preview;  // the preview's options after key 0's size moved to 30
};

class TrackBarPreview : public testing::TestWithParam<PreviewCase> {};

TEST_P(TrackBarPreview, ShowsTheOptionsAtThePreviewTime) {
    const PreviewCase& c = GetParam();
    HostKeys keys(c.keys);
    DialogRun run(&keys, c.clipLength);
    run.Run([&](DialogRun& r) {
        HWND slider = r.Item(kControlTimeSlider);
        // One VK_RIGHT moves the slider by one step. The assertion on previewTime below makes sure
        // the preview really stands there before the size is changed.
        for (int i = 0; i < c.timeSteps; ++i) SendMessageA(slider, WM_KEYDOWN, VK_RIGHT, 0);
        const uint32_t time = r.context->previewTime;
        ASSERT_EQ(time, static_cast<uint32_t>(c.timeSteps));
        r.ClearLog();
        r.MoveTrackBar(30);
        EXPECT_EQ(r.TakeLog(), (Lines{"kmx32CloseTimer",
                                      "kmx32FindKey(duplicate, clipLength " + std::to_string(c.clipLength) +
                                          ", time " + std::to_string(time) + ") timer stopped",
                                      "preview: paint", "kmx32OpenTimer(context)"}));
        // The options the preview was rendered with, not the edited key. In the interpolated case,
        // time 5 lies halfway between key 0 at time 0 with 30 and key 1 at time 10 with 70, which
        // gives 30 + 40 * 5 / 10 = 50.
        const ParamBlock shown = *r.context->previewRecord.block;
        EXPECT_EQ(shown.direction, c.preview.direction);
        EXPECT_EQ(shown.mirrorSize, c.preview.mirrorSize);
        EXPECT_EQ(PreviewNow(r.context).memory, ExpectedPreview(c.preview).memory);
        r.End(IDCANCEL);
    });
}

// The four cases with two keys use the same sequence and differ in clip length and time. Its keys
// have different directions, so the expected direction shows which key supplied it.
INSTANTIATE_TEST_SUITE_P(
    ClipLengths, TrackBarPreview,
    testing::Values(
        // A still (clipLength 0 or 1): the edited block itself, wherever the preview is.
        PreviewCase{"still0", {{0, {1, 10}}, {10, {0, 70}}}, 0, 5, {1, 30}},
        PreviewCase{"still1", {{0, {1, 10}}, {10, {0, 70}}}, 1, 5, {1, 30}},
        // Halfway from key 0 (now 30) to key 1 (70), with key 0's direction.
        PreviewCase{"interpolated", {{0, {1, 10}}, {10, {0, 70}}}, 11, 5, {1, 50}},
        // The found key is key 1 itself at its own time.
        PreviewCase{"atKey1", {{0, {1, 10}}, {10, {0, 70}}}, 11, 10, {0, 70}},
        // One key: the found key is key 0, which has no key before it.
        PreviewCase{"singleKey", {{0, {0, 10}}}, 5, 0, {0, 30}}),
    [](const testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.name); });

// --- Typed sizes --------------------------------------------------------------------------

// The module stores the size and leaves the preview alone; the host renders it afterwards.
TEST(TypedSize, AValidNumberIsStoredAtOnceAndOnlyTheHostRenders) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    run.Run([](DialogRun& r) {
        r.ClearLog();
        r.Type("50");
        // Unlike a trackbar move, typing neither stops the host's timer nor looks up a key. The
        // trackbar is brought into line and the frame comes from the host's render call.
        EXPECT_EQ(r.TakeLog(), (Lines{"InitTrackBar(260, 0x0, 50, 0, 0)", "host renders: frame"}));
        EXPECT_EQ(r.Edited().mirrorSize, 50);
        EXPECT_EQ(TrackBarPosition(r), 50);
        EXPECT_EQ(PreviewNow(r.context).memory, ExpectedPreview({0, 50}).memory);
        // Up-down arrows write the field, which arrives as a typed size.
        SendMessageA(r.Item(kControlUpDown), WM_KEYDOWN, VK_UP, 0);
        EXPECT_EQ(r.Edited().mirrorSize, 51);
        EXPECT_EQ(PreviewNow(r.context).memory, ExpectedPreview({0, 51}).memory);
        r.End(IDCANCEL);
    });
}

TEST(TypedSize, OutOfRangeIsNotStoredAndTheCheckPutsTheSizeBack) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    run.Run([](DialogRun& r) {
        // One text is a number below the minimum, the other is no number. The second pass relies
        // on the first having put 10 back.
        for (const char* typed : {"1", ""}) {
            SCOPED_TRACE(std::string("typed \"") + typed + "\"");
            r.ClearLog();
            r.Type(typed);
            // A refused text changes neither the duplicate nor the trackbar, so the last valid
            // size is still there for the check to restore.
            EXPECT_EQ(r.Edited().mirrorSize, 10);
            EXPECT_EQ(TrackBarPosition(r), 10);
            EXPECT_EQ(r.Text(kControlSizeEdit), typed) << "the text stays until the check";
            // The check is driven by a timer, so messages have to be pumped for it to happen. The
            // 2500 ms are a limit, not a delay: waiting ends soon after the complaint is logged.
            EXPECT_TRUE(r.PumpUntil([&] { return Contains(r.log, kSizeComplaint); }, 2500));
            // The complaint comes before the trackbar is set again, and it appears once. Paint
            // lines are filtered out because pumping lets unrelated exposures through.
            EXPECT_EQ(WithoutPaints(r.TakeLog()), (Lines{kSizeComplaint, "InitTrackBar(260, 0x0, 10, 0, 0)"}));
            EXPECT_EQ(r.Text(kControlSizeEdit), "10");
            EXPECT_EQ(GetFocus(), r.Item(kControlSizeEdit));
        }
        r.End(IDOK);
    });
    EXPECT_EQ(keys.Block(0).mirrorSize, 10);
}

// A host without a message callback still gets the stored size put back, and no call.
TEST(TypedSize, CheckWithoutMessageProcStillPutsTheSizeBack) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    // Must be cleared before Run, which hands this record to kmAction.
    run.record.messageProc = nullptr;
    run.Run([](DialogRun& r) {
        r.Type("1");
        // Without a callback there is no log line to wait for, so the restored text is the signal.
        EXPECT_TRUE(r.PumpUntil([&] { return r.Text(kControlSizeEdit) == "10"; }, 2500));
        EXPECT_EQ(GetFocus(), r.Item(kControlSizeEdit));
        r.End(IDOK);
    });
    EXPECT_EQ(keys.Block(0).mirrorSize, 10);
}

TEST(TypedSize, TextValidAgainBeforeTheTickGetsNoComplaint) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    run.Run([](DialogRun& r) {
        r.Type("1");
        // Lets pending messages be handled while the text is still invalid, but ends well before
        // the check is due.
        r.Pump(200);
        r.Type("45");
        r.Pump(2300);  // past the first tick, which counts from the focus at opening
        EXPECT_FALSE(Contains(r.log, kSizeComplaint)) << Dump(r.log);
        EXPECT_EQ(r.Edited().mirrorSize, 45);
        r.End(IDOK);
    });
    EXPECT_EQ(keys.Block(0).mirrorSize, 45);
}

TEST(TypedSize, FocusLeavingStopsTheCheckAndOkKeepsTheLastValidSize) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    const int result = run.Run([](DialogRun& r) {
        r.Type("33");
        r.Type("1");
        // Moving the focus away ends the size check, so the wait that follows is long enough for a
        // tick that must not come.
        SetFocus(r.Item(IDOK));
        r.Pump(2300);
        EXPECT_FALSE(Contains(r.log, kSizeComplaint)) << Dump(r.log);
        EXPECT_EQ(r.Text(kControlSizeEdit), "1");
        r.End(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(Contains(run.log, kSizeComplaint));
    // OK commits the duplicate, which took 33 and refused 1. The field's text is not read again on
    // OK, although it still shows 1.
    EXPECT_EQ(keys.Block(0).mirrorSize, 33);
}

// --- Direction ----------------------------------------------------------------------------

TEST(Direction, OnlyAChangeIsStoredAndToldToTheKeyStripOnce) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    run.Run([](DialogRun& r) {
        r.ClearLog();
        // A click on a button that is already marked still notifies the dialog, so the module has
        // to compare the direction with the stored one.
        r.Click(kControlHorizontal);
        EXPECT_EQ(r.TakeLog(), Lines{}) << "the marked button changes nothing";
        EXPECT_EQ(r.Edited().direction, 0);

        r.Click(kControlVertical);
        // The host shows the new direction in its preview; the module leaves that to it.
        EXPECT_EQ(r.TakeLog(), (Lines{"key strip: 0x47A(0x40000, direction 1)", "host renders: frame"}));
        EXPECT_EQ(r.Edited().direction, 1);
        EXPECT_EQ(IsDlgButtonChecked(r.dialog, kControlVertical), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(r.dialog, kControlHorizontal), BST_UNCHECKED);

        r.Click(kControlVertical);
        EXPECT_EQ(r.TakeLog(), Lines{});

        r.Click(kControlHorizontal);
        EXPECT_EQ(r.TakeLog(), (Lines{"key strip: 0x47A(0x40000, direction 0)", "host renders: frame"}));
        EXPECT_EQ(r.Edited().direction, 0);
        r.End(IDOK);
    });
}

// --- Key notices --------------------------------------------------------------------------

TEST(KeyNotice, WithoutSelectionDisablesTheControlsAndShowsTheNoticeBlockClamped) {
    HostKeys keys({{0, {1, 40}}});
    DialogRun run(&keys);
    run.Run([](DialogRun& r) {
        // Belongs to the script and is separate from the edited key {1, 40}. Size and direction
        // both differ from that key, so a mix-up between the two blocks would show.
        ParamBlock shown = {0, 150};
        // The last value is the selection: -1 stands for none and must disable the controls, while
        // the later notice with 3 enables them again.
        KeyNotice notice = {0, &shown, -1};
        r.ClearLog();
        EXPECT_EQ(SendMessageA(r.dialog, WM_COMMAND, MAKEWPARAM(kControlKeyStrip, 0), reinterpret_cast<LPARAM>(&notice)), 0);
        // The up-down's position update rewrites the field: the edited key must not take it.
        EXPECT_EQ(r.TakeLog(), (Lines{"InitSpinBox(dialog, 270, 0x0, 0, 100)", "InitTrackBar(260, 0x0, 100, 0, 0)"}));
        // The clamped size is written back into the block the notice points at, 150 becoming 100,
        // while the edited key keeps 40.
        EXPECT_EQ(shown.mirrorSize, 100);
        EXPECT_EQ(r.Edited().mirrorSize, 40);
        EXPECT_EQ(r.Text(kControlSizeEdit), "100");
        for (int id : kKeyControls) EXPECT_FALSE(IsWindowEnabled(r.Item(id))) << id;
        EXPECT_EQ(IsDlgButtonChecked(r.dialog, kControlVertical), BST_CHECKED) << "radio marks stay";

        ParamBlock other = {0, 0};
        notice = {0, &other, 3};
        r.Send(WM_COMMAND, MAKEWPARAM(kControlKeyStrip, 0), reinterpret_cast<LPARAM>(&notice));
        EXPECT_EQ(other.mirrorSize, 2);
        EXPECT_EQ(r.Text(kControlSizeEdit), "2");
        EXPECT_EQ(TrackBarPosition(r), 2);
        for (int id : kKeyControls) EXPECT_TRUE(IsWindowEnabled(r.Item(id))) << id;
        EXPECT_EQ(IsDlgButtonChecked(r.dialog, kControlVertical), BST_CHECKED) << "not re-marked from the notice";
        EXPECT_EQ(r.Edited().mirrorSize, 40);
        r.End(IDOK);
    });
    // The field showed 2 when OK was pressed. The committed size is still 40, so values shown for
    // a notice do not leak into the edited key.
    EXPECT_EQ(keys.Block(0).mirrorSize, 40);
}

// --- Help, results, OK and Cancel ---------------------------------------------------------

TEST(Help, CallsWinHelpWithTheHostsFileAndContext26) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    run.Run([](DialogRun& r) {
        r.ClearLog();
        r.Click(kControlHelp);
        EXPECT_EQ(r.TakeLog(), (Lines{"WinHelp(dialog, \"KMXDOCS.HLP\", HELP_CONTEXT, 26)"}));
        char other[] = "OTHER.HLP";
        // Here lParam carries the address of a file name instead of a control's window handle, and
        // the module passes that name on to WinHelp.
        EXPECT_EQ(r.Send(WM_COMMAND, kControlHelp, reinterpret_cast<LPARAM>(other)), 0);
        EXPECT_EQ(r.TakeLog(), (Lines{"WinHelp(dialog, \"OTHER.HLP\", HELP_CONTEXT, 26)"}));
        r.End(IDCANCEL);
    });
}

TEST(Results, OfEachMessageWhileOpen) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    run.Run([](DialogRun& r) {
        ParamBlock block = {0, 20};
        KeyNotice notice = {0, &block, 0};
        char help[] = "X.HLP";
        const LPARAM trackBar = reinterpret_cast<LPARAM>(r.Item(kControlTrackBar));
        // The rows are sent in order to one open dialog. A result of 0 does not mean that a
        // message was ignored: the key notice and help answer 0 as well, the same as the unrelated
        // command 300. The direction row answers 1 although direction 0 is already stored.
        struct {
            const char* what;
            UINT message;
            WPARAM wParam;
            LPARAM lParam;
            INT_PTR result;
        } cases[] = {
            {"EN_SETFOCUS", WM_COMMAND, MAKEWPARAM(210, EN_SETFOCUS), 0, 1},
            {"EN_CHANGE", WM_COMMAND, MAKEWPARAM(210, EN_CHANGE), 0, 1},
            {"EN_UPDATE", WM_COMMAND, MAKEWPARAM(210, EN_UPDATE), 0, 0},
            {"EN_KILLFOCUS", WM_COMMAND, MAKEWPARAM(210, EN_KILLFOCUS), 0, 1},
            {"key notice", WM_COMMAND, MAKEWPARAM(230, 7), reinterpret_cast<LPARAM>(&notice), 0},
            {"direction", WM_COMMAND, MAKEWPARAM(250, BN_CLICKED), 0, 1},
            {"help", WM_COMMAND, MAKEWPARAM(295, BN_CLICKED), reinterpret_cast<LPARAM>(help), 0},
            {"other command", WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), 0, 0},
            {"trackbar", WM_HSCROLL, TB_ENDTRACK, trackBar, 1},
            {"WM_SYSCOLORCHANGE", WM_SYSCOLORCHANGE, 0, 0, 1},
            {"other message", WM_TIMER, 1, 0, 0},
        };
        for (const auto& c : cases) EXPECT_EQ(r.Send(c.message, c.wParam, c.lParam), c.result) << c.what;
        r.End(IDCANCEL);
    });
}

TEST(Ending, OkEndsWithOneAndLaterMessagesTouchNothing) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    const int result = run.Run([](DialogRun& r) {
        r.Type("20");
        // EndDialog only marks the dialog as finished, so messages can still arrive before the
        // modal loop returns. Those must not alter the duplicate, which has yet to be committed.
        r.End(IDOK);
        // The window still exists until the modal run returns.
        ASSERT_TRUE(IsWindow(r.dialog));
        r.ClearLog();
        SetDlgItemTextA(r.dialog, kControlSizeEdit, "77");
        // TBM_SETPOS does not notify the dialog, so the scroll message is sent separately on the
        // next line. While the dialog was open the same message answered 1; now it has to answer
        // 0.
        SendMessageA(r.Item(kControlTrackBar), TBM_SETPOS, TRUE, 90);
        EXPECT_EQ(r.Send(WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(r.Item(kControlTrackBar))), 0);
        EXPECT_EQ(r.Send(WM_COMMAND, MAKEWPARAM(210, EN_CHANGE), 0), 0);
        EXPECT_EQ(r.Send(WM_COMMAND, MAKEWPARAM(251, BN_CLICKED), 0), 0);
        // A Cancel arriving after OK must not replace the result, so Run still returns 1 below.
        EXPECT_EQ(r.Send(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0), 0);
        EXPECT_EQ(r.TakeLog(), Lines{});
        EXPECT_EQ(r.Edited().mirrorSize, 20);
        EXPECT_EQ(r.Edited().direction, 0);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(run.dialogResult, IDOK);
    EXPECT_EQ(keys.Block(0).mirrorSize, 20);
}

TEST(Ending, EnterInTheSizeFieldIsOk) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    const int result = run.Run([](DialogRun& r) {
        r.Type("64");
        // Posted rather than sent, because the dialog manager turns Enter into the default
        // button's command only for messages taken from the queue. A sent key would go straight to
        // the edit control.
        PostMessageA(r.Item(kControlSizeEdit), WM_KEYDOWN, VK_RETURN, 0);
        // The script returns before the key is handled. Without this flag the harness would take
        // the dialog for forgotten and cancel it.
        r.ended = true;  // by the dialog manager, once the modal loop takes the key
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(run.dialogResult, IDOK);
    EXPECT_EQ(keys.Block(0).mirrorSize, 64);
}

TEST(Ending, CancelEndsWithTwo) {
    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    const int result = run.Run([](DialogRun& r) {
        r.Type("64");
        r.End(IDCANCEL);
        EXPECT_EQ(r.Send(WM_COMMAND, MAKEWPARAM(210, EN_CHANGE), 0), 0);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(run.dialogResult, IDCANCEL) << "the dialog's own result, which kmAction answers only the low bit of";
    EXPECT_EQ(keys.Block(0).mirrorSize, 10);
}

}  // namespace
