// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The configure action (kmAction code 0): the dialog edits a duplicate, which replaces the
// host's sequence on OK and is released on every other ending.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "harness.h"

namespace {

using Lines = std::vector<std::string>;

// Calls the module's kmAction with code 0 on a host key sequence and checks what remains
// afterwards: the return value, the host's KeySeq and the logged calls. A test builds a HostKeys,
// passes it to a DialogRun and gives Run a script that acts as the user while the modal dialog is
// open. The results are compared with copies the harness keeps, hostBefore from just before the
// call and duplicateAtEnd from the end of the script, since Cancel has the duplicate freed before
// Run returns. Tests that damage the sequence repair it before HostKeys is destroyed.
const char kOutOfMemory[] = "messageProc(1, 0, \"記憶體不足。請關閉其它程式釋放系統資源後，再試一次。\", 0)";

// Compares the record itself, pointers included, so equality means the same key array. The
// parameter blocks behind it are not looked at, which is why tests also check Block(n).
bool SameBytes(const KeySeq& a, const KeySeq& b) { return std::memcmp(&a, &b, sizeof(KeySeq)) == 0; }

// Matches by prefix and keeps the log's order. Control setup, paint and render lines are dropped,
// so a test can pin down ownership calls without depending on the edits in its script.
Lines SequenceCalls(const Lines& lines) {
    Lines calls;
    for (const std::string& line : lines)
        if (line.rfind("kmx32DupKeySeq", 0) == 0 || line.rfind("kmx32FreeKeySeq", 0) == 0 ||
            line.rfind("messageProc", 0) == 0)
            calls.push_back(line);
    return calls;
}

TEST(ConfigureAction, HandsTheDialogAContextOnTheDuplicate) {
    HostKeys keys({{0, {1, 30}}, {9, {0, 70}}});
    DialogRun run(&keys, 10);
    // The DialogRun constructor does not set this field, so the whole-record comparison below also
    // shows that it is carried over.
    run.record.fieldMode = 5;
    run.Run([](DialogRun& r) { r.End(IDCANCEL); });

    // Copied at WM_INITDIALOG before the host's viewer ran, so it holds what the module passed in.
    const DialogContext& context = run.contextAtOpen;
    ActionRecord expected = run.record;
    expected.keySeq = run.duplicate;
    EXPECT_EQ(std::memcmp(&context.action, &expected, sizeof expected), 0) << "the host's record, keySeq replaced";
    EXPECT_EQ(context.moduleHandle, Mirror().module);
    EXPECT_EQ(context.paramSize, 8u);
    EXPECT_EQ(context.reserved, 0u);
    ASSERT_NE(run.duplicate, nullptr);
    EXPECT_EQ(context.currentKey, run.duplicateAtEnd.keys);
    EXPECT_NE(run.duplicateAtEnd.keys, keys.sequence.keys);
    ASSERT_NE(context.workBlock, nullptr);
    EXPECT_EQ(run.workBlockAtOpen.direction, 1);
    EXPECT_EQ(run.workBlockAtOpen.mirrorSize, 30);
    EXPECT_NE(context.workBlock, run.duplicateAtEnd.keys[0].block);
    EXPECT_EQ(reinterpret_cast<ParamProc>(run.duplicateAtEnd.paramProc), context.paramProc);
    EXPECT_NE(context.paramProc, nullptr);
    EXPECT_NE(context.renderProc, nullptr);
    EXPECT_NE(context.dialogProc, nullptr);
    // The descriptor the module hands out through kmExpress.
    FilterInfo expressed = {};
    auto kmExpress = reinterpret_cast<int(WINAPI*)(FilterInfo*)>(
        reinterpret_cast<void*>(GetProcAddress(Mirror().module, "kmExpress")));
    kmExpress(&expressed);
    EXPECT_EQ(std::memcmp(context.filterInfo, &expressed, sizeof expressed), 0);
}

TEST(ConfigureAction, OkCommitsTheDuplicateIntoTheHostsRecord) {
    HostKeys keys({{0, {0, 10}}, {9, {0, 70}}});
    DialogRun run(&keys, 10);
    const int result = run.Run([](DialogRun& r) {
        r.Type("33");
        r.Click(kControlVertical);
        r.End(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(run.dialogResult, IDOK);
    // The host's old keys are freed while its record still has its original bytes, so the release
    // comes before the overwrite. No line frees the duplicate: its keys now belong to the host.
    EXPECT_EQ(SequenceCalls(run.log),
              (Lines{"kmx32DupKeySeq(host, block size 8)", "kmx32FreeKeySeq(host, as the host made it)"}));
    EXPECT_TRUE(SameBytes(keys.sequence, run.duplicateAtEnd)) << "all 20 bytes of the duplicate";
    EXPECT_EQ(keys.sequence.paramProc, run.contextAtOpen.paramProc);
    EXPECT_EQ(keys.sequence.hostWord, run.hostBefore.hostWord);
    EXPECT_EQ(keys.Block(0).direction, 1);
    EXPECT_EQ(keys.Block(0).mirrorSize, 33);
    EXPECT_EQ(keys.Block(1).mirrorSize, 70);
}

TEST(ConfigureAction, CancelReleasesTheDuplicateAndLeavesTheHostAlone) {
    HostKeys keys({{0, {0, 10}}, {9, {0, 70}}});
    DialogRun run(&keys, 10);
    const int result = run.Run([](DialogRun& r) {
        r.Type("33");
        r.Click(kControlVertical);
        r.End(IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(run.dialogResult, IDCANCEL);
    EXPECT_EQ(SequenceCalls(run.log), (Lines{"kmx32DupKeySeq(host, block size 8)", "kmx32FreeKeySeq(duplicate)"}));
    EXPECT_TRUE(SameBytes(keys.sequence, run.hostBefore));
    EXPECT_EQ(keys.Block(0).direction, 0);
    EXPECT_EQ(keys.Block(0).mirrorSize, 10);
}

// 0x7FFFFFFF keys need more than the 32-bit address space: the host library cannot copy them.
TEST(ConfigureAction, FailedDuplicationSaysSoOnceAndShowsNoDialog) {
    HostKeys keys({{0, {0, 10}}});
    const int32_t count = keys.sequence.count;
    keys.sequence.count = 0x7FFFFFFF;
    DialogRun run(&keys);
    const int result = run.Run([](DialogRun& r) { r.End(IDOK); });
    // Taken before the count is repaired, because hostBefore also holds 0x7FFFFFFF. The repair
    // must come before HostKeys frees the sequence.
    const KeySeq after = keys.sequence;
    keys.sequence.count = count;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(run.log, (Lines{"kmx32DupKeySeq(host, block size 8)", kOutOfMemory}));
    EXPECT_EQ(run.dialog, nullptr);
    EXPECT_TRUE(SameBytes(after, run.hostBefore));
}

// A sequence without keys has nothing to edit: no duplicate, no dialog, no message.
TEST(ConfigureAction, SequenceWithoutKeysAnswersZeroWithNoDialog) {
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant == 0 ? "count 0" : variant == 1 ? "count -1" : "keys null");
        HostKeys keys({{0, {0, 10}}});
        // Kept so that the real count and key pointer are back when HostKeys releases them.
        const KeySeq real = keys.sequence;
        if (variant == 0) keys.sequence.count = 0;
        if (variant == 1) keys.sequence.count = -1;
        if (variant == 2) keys.sequence.keys = nullptr;
        DialogRun run(&keys);
        const int result = run.Run([](DialogRun& r) { r.End(IDOK); });
        const KeySeq after = keys.sequence;
        keys.sequence = real;
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(run.dialogRan);
        EXPECT_EQ(run.dialog, nullptr);
        EXPECT_EQ(run.log, Lines{});
        EXPECT_TRUE(SameBytes(after, run.hostBefore));
    }
}

// A dialog whose host control class is missing cannot be created: the modal run reports -1.
TEST(ConfigureAction, DialogThatCannotBeCreatedConfirmsNothing) {
    HMODULE kmx32 = GetModuleHandleA("Kmx32.dll");
    WNDCLASSA strip = {};
    ASSERT_TRUE(GetClassInfoA(kmx32, "KmxKeyStrip", &strip));
    // Windows refuses this while a window of the class exists, so no dialog may be open here.
    ASSERT_TRUE(UnregisterClassA("KmxKeyStrip", kmx32));

    HostKeys keys({{0, {0, 10}}});
    DialogRun run(&keys);
    const int result = run.Run([](DialogRun& r) { r.End(IDOK); });
    // The class is registered again before the expectations, as later dialogs in this process need
    // it.
    strip.lpszClassName = "KmxKeyStrip";
    ASSERT_TRUE(RegisterClassA(&strip));

    EXPECT_EQ(result, 0) << "-1 is not OK, although its lowest bit is set";
    EXPECT_EQ(run.dialog, nullptr);
    EXPECT_EQ(run.log, (Lines{"kmx32DupKeySeq(host, block size 8)", "kmx32FreeKeySeq(duplicate)"}));
    EXPECT_TRUE(SameBytes(keys.sequence, run.hostBefore));
    EXPECT_EQ(keys.Block(0).mirrorSize, 10);
}

}  // namespace
