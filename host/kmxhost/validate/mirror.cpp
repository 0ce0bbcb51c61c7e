// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What mirror.kmx in particular must give, beyond what every module owes its host: its
// descriptor and defaults, interpolation to the bit, pictures equal to the loop-form
// reference, and the project's answers to frames a host should not send.
#include <climits>
#include <cstring>

#include "frames.h"
#include "reference/mirror_reference.h"
#include "validate.h"

namespace {

// A UTF-8 text in the ANSI code page, as the module's string table gives it to the host.
std::string Ansi(const char* utf8) {
    // Each of the two Windows calls has UTF-16 on one side, so UTF-8 reaches the ANSI code page in
    // two steps. Length -1 takes the terminating zero through the conversion as well, which lets
    // the buffer be returned as a string.
    wchar_t wide[128] = {};
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 128);
    char text[128] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

// Compares the whole field and not just the text, so the bytes behind the text must be zero too:
// "abc" in an 8-byte field means three letters and five zeros. Text that fills the field is cut at
// bytes - 1, so the last byte is expected to be zero at any length. bytes must be at least 1, or
// bytes - 1 wraps.
bool Field(const char* field, size_t bytes, const std::string& text) {
    std::vector<char> expected(bytes, 0);
    std::memcpy(expected.data(), text.data(), std::min(text.size(), bytes - 1));
    return std::memcmp(field, expected.data(), bytes) == 0;
}

// Runs one interpolation between two keys and returns the size the module wrote. The blocks come
// by value, so the keys point at copies that live for this call, and a module that wrote into them
// could not spoil the caller's examples. The callback's answer is not looked at here;
// CheckParamCallback tests answers.
int32_t Interpolated(ParamProc proc, uint32_t timeA, ParamBlock a, uint32_t timeB, ParamBlock b, uint32_t t,
                     int32_t* direction = nullptr) {
    Key keyA = {timeA, &a}, keyB = {timeB, &b};
    // A pattern no example expects: a field the module leaves unwritten comes back as 0x5A5A5A5A
    // instead of passing for a correct zero.
    ParamBlock target = {0x5A5A5A5A, 0x5A5A5A5A};
    ParamBlock* pointer = &target;
    proc(kParamInterpolate, t, &pointer, &keyA, &keyB);
    if (direction) *direction = target.direction;
    return target.mirrorSize;
}

void CheckInterpolation(ModuleUnderTest* m, Report* report) {
    if (!m->paramProc) return;
    struct Example {
        ParamBlock a, b;
        uint32_t timeB;
        // One expected size for each time from 0 to timeB, so the list needs timeB + 1 entries: 10
        // of them for an interval of 9. The loop below indexes it by t.
        std::vector<int32_t> sizes;
    };
    // The sizes fit one rule: the elapsed fraction times the change in size, plus 0.5, cut toward
    // zero, added to keyA's size. From 70 to 10 over 9, t = 1 gives -6.67 + 0.5 = -6.17, cut to
    // -6, hence 64 where rounding to nearest would give 63. At t = 9 the rule would give 11, but
    // there keyB's block counts as it stands, hence 10.
    const Example examples[] = {
        {{0, 10}, {0, 70}, 9, {10, 17, 23, 30, 37, 43, 50, 57, 63, 70}},
        {{1, 70}, {0, 10}, 9, {70, 64, 58, 51, 44, 38, 31, 24, 18, 10}},
        {{0, 6}, {0, 10}, 10, {6, 6, 7, 7, 8, 8, 8, 9, 9, 10, 10}},
        {{0, 10}, {0, 6}, 10, {10, 10, 10, 10, 9, 9, 9, 8, 8, 7, 6}},
    };
    std::string wrong;
    for (const Example& e : examples)
        for (uint32_t t = 0; t <= e.timeB; ++t) {
            int32_t direction = 0;
            const int32_t size = Interpolated(m->paramProc, 0, e.a, e.timeB, e.b, t, &direction);
            // Direction does not blend: keyA's holds until keyB's own time. In the second example
            // it is 1 for t = 0 to 8 and 0 at t = 9.
            const int32_t wantDirection = t == e.timeB ? e.b.direction : e.a.direction;
            if (size != e.sizes[t] || direction != wantDirection)
                wrong += Format("%s%d to %d at %u gives {%d, %d}", wrong.empty() ? "" : "; ", e.a.mirrorSize,
                                e.b.mirrorSize, t, direction, size);
        }
    report->Check("interpolation: the worked examples, sizes and directions, to the bit", wrong.empty(), wrong);

    // From 100 to 2, t = 1 gives -0.98 + 0.5 = -0.48, cut to 0, so the size stays 100; t = 2 gives
    // -1.46, cut to -1, so 99. From 50 to -35 at 7/10, exact arithmetic would give -59.5 + 0.5 =
    // -59 and a size of -9. As a double 0.7 lies just below 7/10, so the cut yields -58 and the
    // size is -8. Multiplying before dividing would lose that difference.
    const int32_t falling[] = {Interpolated(m->paramProc, 0, {0, 100}, 100, {0, 2}, 1),
                               Interpolated(m->paramProc, 0, {0, 100}, 100, {0, 2}, 2),
                               Interpolated(m->paramProc, 0, {0, 100}, 100, {0, 2}, 99),
                               Interpolated(m->paramProc, 0, {0, 50}, 10, {0, -35}, 7)};
    report->Check("interpolation: a falling size lags (100 to 2: 100, 99, 4) and doubles are IEEE (50 to -35 at 7/10: -8)",
                  falling[0] == 100 && falling[1] == 99 && falling[2] == 4 && falling[3] == -8,
                  Format("%d, %d, %d, %d", falling[0], falling[1], falling[2], falling[3]));
    // The first two calls have the keys in order, at 10 and 20, and expect the nearer key's size
    // rather than an extrapolated one. In the third, keyA is at 20 and keyB at 10, so time 15 is
    // both before keyA and after keyB; the expected 20 means that the test against keyA's time
    // wins.
    const int32_t outside[] = {Interpolated(m->paramProc, 10, {1, 20}, 20, {0, 80}, 3),
                               Interpolated(m->paramProc, 10, {1, 20}, 20, {0, 80}, 25),
                               Interpolated(m->paramProc, 20, {1, 20}, 10, {0, 80}, 15)};
    report->Check("interpolation outside the interval: before keyA keyA's size, after keyB keyB's, keys out of order "
                  "keyA's",
                  outside[0] == 20 && outside[1] == 80 && outside[2] == 20,
                  Format("%d, %d, %d", outside[0], outside[1], outside[2]));
}

// Apart from the help context, which is asked for here, the values compared were gathered in m
// beforehand.
void CheckDescriptorValues(ModuleUnderTest* m, Report* report) {
    const FilterInfo& d = m->descriptor;
    report->Check("descriptor: flags 0x00040000, paramSize 8, reserved 0, hostCode 13",
                  d.flags == 0x00040000 && d.paramSize == 8 && d.reserved == 0 && d.hostCode == 13);
    // The signature is plain ASCII and is compared as it stands. The Chinese texts go through
    // Ansi, since their bytes depend on the code page of the machine that runs the check.
    report->Check("descriptor: \"Tarvo tqMR\", \"鏡射\", \"鏡射&M\", \"相機鏡頭\", \"相機鏡頭&C\" in the ANSI code page",
                  Field(d.signature, sizeof d.signature, "Tarvo tqMR") && Field(d.name, sizeof d.name, Ansi("鏡射")) &&
                      Field(d.menuText, sizeof d.menuText, Ansi("鏡射&M")) &&
                      Field(d.groupName, sizeof d.groupName, Ansi("相機鏡頭")) &&
                      Field(d.groupMenuText, sizeof d.groupMenuText, Ansi("相機鏡頭&C")));
    report->Check("kmGetInfo 3: help context 26", m->module.kmGetInfo(0, 0, 3, nullptr) == 26);
    // Two 32-bit words fill the 8 bytes of paramSize: direction first, then band size.
    const std::vector<uint32_t> first = {0, 10}, later = {0, 70};
    report->Check("kmGetInfo 0: defaults {0, 10} for key 0, {0, 70} for later keys",
                  m->firstDefaults == first && m->laterDefaults == later);
    // The call count is tested as well, so that a lastFlags which no call has set cannot pass for
    // the module's argument.
    report->Check("kmGetInfo 1: RenderSampleClip gets -1 as its last argument",
                  m->capture->Handed().sampleClipCalls > 0 && m->capture->Handed().lastFlags == -1);
}

// One frame through the render procedure against the reference, over the whole memory of the
// destination: padding and guards must keep what they held.
bool MatchesReference(RenderProc proc, int32_t width, int32_t rows, int32_t pixelBytes, bool topDown, ParamBlock block,
                      int32_t fieldMode) {
    // expected is copied from the destination before either renderer runs, so both start from the
    // same bytes. What neither writes stays equal, and a stray write by the module shows as a
    // difference.
    FramePair pair(width, rows, pixelBytes, topDown, width * 7 + rows);
    TestFrame expected = pair.dst;
    reference::Mirror(pair.src, &expected, block.direction, block.mirrorSize, fieldMode,
                      static_cast<int64_t>(width) * pixelBytes);
    // One record serves all three calls, because begin leaves its state in instance for the frame
    // and the end. Only the answer to the frame, action 2, is kept; CheckRenderProc looks at those
    // of begin and end.
    RenderRecord record = RecordOver(&pair, &block);
    record.fieldMode = fieldMode;
    record.action = kRenderBegin;
    proc(&record);
    record.action = 2;
    const int result = proc(&record);
    record.action = kRenderEnd;
    proc(&record);
    return result == 1 && pair.dst.memory == expected.memory;
}

// MatchesReference stands before wrong.empty() in the conditions, so rendering goes on after a
// failure while wrong keeps the first one. A missing render procedure is passed over without a
// word here, as CheckRenderProc and CheckFrames report it.
void CheckPictures(ModuleUnderTest* m, Report* report) {
    RenderProc proc = m->renderProc;
    if (!proc) return;
    std::string wrong;
    int frames = 0;
    for (int32_t width : {1, 2, 3, 5, 7, 16, 17, 33, 101, 255, 1023, 4095, 4096})
        for (int32_t rows : {1, 3, 16, 45})
            for (int32_t direction : {0, 1})
                for (int32_t fieldMode : {0, 1})
                    for (int32_t size : {2, 5, 10, 70, 100}) {
                        if (static_cast<int64_t>(width) * rows > 200000 && size != 10) continue;
                        ++frames;
                        if (!MatchesReference(proc, width, rows, 3, false, {direction, size}, fieldMode) && wrong.empty())
                            wrong = Format("%dx%d, direction %d, size %d, field mode %d", width, rows, direction, size,
                                           fieldMode);
                    }
    report->Check(Format("pictures: %d frames from 1x1 to 4096 wide equal the loop-form reference, padding and guards "
                         "untouched", frames),
                  wrong.empty(), wrong);

    // The frame stays at 61x47 while the options vary: 13 sizes, 3 directions and 2 field modes
    // make 78 frames. Direction -1 shows whether the module and the reference agree on a value
    // that is neither 0 nor 1.
    wrong.clear();
    frames = 0;
    for (int32_t size : {INT32_MIN, -1000, -100, -3, -2, -1, 0, 1, 101, 150, 1000, 4096, INT32_MAX})
        for (int32_t direction : {0, 1, -1})
            for (int32_t fieldMode : {0, 1}) {
                ++frames;
                if (!MatchesReference(proc, 61, 47, 3, false, {direction, size}, fieldMode) && wrong.empty())
                    wrong = Format("size %d, direction %d, field mode %d", size, direction, fieldMode);
            }
    report->Check(Format("band sizes outside 2..100 (zero, negative, larger than the frame, INT32_MIN, INT32_MAX): %d "
                         "frames equal the reference", frames),
                  wrong.empty(), wrong);

    // Cleared once for both loops below, which share one line in the report. Reversing bytes and
    // reversing pixels come to the same thing at 1 byte per pixel, and part ways at 2 and 4.
    wrong.clear();
    for (int32_t pixelBytes : {1, 2, 4})
        for (int32_t direction : {0, 1})
            if (!MatchesReference(proc, 29, 13, pixelBytes, false, {direction, 6}, 0) && wrong.empty())
                wrong = Format("%d-byte pixels, direction %d", pixelBytes, direction);
    for (int32_t direction : {0, 1})
        if (!MatchesReference(proc, 29, 13, 3, true, {direction, 6}, 1) && wrong.empty())
            wrong = Format("top-down, direction %d", direction);
    report->Check("pictures: 8-, 16- and 32-bit frames move whole pixels; top-down frames (negative height) render",
                  wrong.empty(), wrong);
}

// KeepMessage is handed no pointer to a collector, so the texts go into this file-wide list. It
// must be empty when CheckDecisions starts, whose first check demands that nothing was shown.
std::vector<std::string> g_shown;
int WINAPI KeepMessage(int, int, const char* text, int) {
    g_shown.push_back(text ? text : "");
    return 1;
}

// One ActionRecord goes through the kmAction steps, and their order matters: unknown codes, begin
// at 8 rows, a frame of 12 rows, end, a frame after the end, a begin without keys. What begin and
// end leave in instance decides how the following step is answered.
void CheckDecisions(ModuleUnderTest* m, Report* report) {
    const LoadedModule& module = m->module;
    ParamBlock blocks[2] = {{0, 10}, {1, 70}};
    Key keys[2] = {{0, &blocks[0]}, {9, &blocks[1]}};
    KeySeq sequence = {0, 9, 2, keys, nullptr};
    FramePair small(20, 8), tall(20, 12);
    ActionRecord record = {};
    record.keySeq = &sequence;
    record.messageProc = KeepMessage;
    record.clipLength = 10;
    record.bitmapInfo = &small.header;
    record.srcBits = small.src.Bits();
    record.dstBits = small.dst.Bits();

    std::string unknown;
    for (int32_t code : {5, 6, -1, 100, INT32_MIN}) {
        record.action = code;
        // Copied after the code is set, so the byte comparison finds a change the module makes to
        // any field, instance included.
        const ActionRecord before = record;
        const std::vector<uint8_t> dst = small.dst.memory;
        const int result = module.kmAction(0, &record);
        if (result != 0 || std::memcmp(&before, &record, sizeof record) != 0 || small.dst.memory != dst)
            unknown += Format("%s%d: %d", unknown.empty() ? "" : ", ", code, result);
    }
    report->Check("kmAction: codes other than 0 to 4 answer 0 and write nothing", unknown.empty() && g_shown.empty(), unknown);

    // Begin sees the 20x8 header; the same record then gets a 20x12 frame. The widths are equal,
    // so height alone is the ground for refusal.
    record.action = kActionBegin;
    module.kmAction(0, &record);
    record.bitmapInfo = &tall.header;
    record.srcBits = tall.src.Bits();
    record.dstBits = tall.dst.Bits();
    record.action = kActionFrame;
    const std::vector<uint8_t> tallDst = tall.dst.memory;
    const int tooTall = module.kmAction(0, &record);
    const std::vector<std::string> expected = {Ansi("圖片過大。")};
    report->Check("kmAction: a frame taller than begin's answers 0, shows \"圖片過大。\" once and writes nothing",
                  tooTall == 0 && g_shown == expected && tall.dst.memory == tallDst, Format("result %d", tooTall));
    // Not cleared again below, so the check on the begin without keys also catches a message shown
    // by the end or by the frame after it.
    g_shown.clear();

    record.action = kActionEnd;
    const int end = module.kmAction(0, &record);
    record.action = kActionFrame;
    const int after = module.kmAction(0, &record);
    report->Check("kmAction: end writes 0 into instance, so a frame after it answers 0",
                  end == 1 && record.instance == nullptr && after == 0, Format("end %d, frame %d", end, after));

    KeySeq empty = {0, 0, 0, nullptr, nullptr};
    record.keySeq = &empty;
    record.action = kActionBegin;
    const long taken = m->blocks->Taken();
    const int beginWithout = module.kmAction(0, &record);
    report->Check("kmAction: a begin with no keys answers 0, allocates nothing and shows nothing",
                  beginWithout == 0 && m->blocks->Taken() == taken && g_shown.empty() && record.instance == nullptr);

    // The kmAction checks above need no render procedure; the rest calls it directly.
    if (!m->renderProc) return;
    bool skipped = true;
    for (int32_t fieldMode : {11, 12}) {
        FramePair pair(21, 9);
        ParamBlock block = {0, 4};
        RenderRecord r = RecordOver(&pair, &block);
        r.fieldMode = fieldMode;
        r.fieldFlag = 1;
        r.action = kRenderBegin;
        m->renderProc(&r);
        // Copied after begin, so the comparison covers the frame's own writes. The answer must be
        // 1 even so: the frame counts as handled although nothing is drawn.
        const std::vector<uint8_t> dst = pair.dst.memory;
        r.action = 2;
        skipped = skipped && m->renderProc(&r) == 1 && pair.dst.memory == dst;
        r.action = kRenderEnd;
        m->renderProc(&r);
    }
    report->Check("render: with fieldFlag set, field modes 11 and 12 answer 1 and leave the destination alone", skipped);
}

}  // namespace

// No part uses another's results, and each part that calls a callback tests for it, so a module
// that hands over neither still gets its descriptor and kmAction checks.
void CheckMirror(ModuleUnderTest* m, Report* report) {
    CheckDescriptorValues(m, report);
    CheckInterpolation(m, report);
    CheckPictures(m, report);
    CheckDecisions(m, report);
}
