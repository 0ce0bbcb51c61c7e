// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmAction as a host renders a clip: begin, frames, end, compare, and the failures it must
// report through the host's messageProc.
#include <cstring>

#include "host/kmxhost/counted.h"
#include "frames.h"
#include "module/interface/kmx32.h"
#include "validate.h"

namespace {

std::vector<std::string> g_shown;

int WINAPI KeepMessage(int one, int zero, const char* text, int zero2) {
    g_shown.push_back(Format("%d %d %s %d", one, zero, text ? text : "(null)", zero2));
    return 1;
}

// A clip of two keys with the module's own defaults, at times 0 and 9.
struct Clip {
    OptionBlock first, later;
    Key keys[2];
    KeySeq sequence;
    FramePair pair;
    ActionRecord record = {};

    explicit Clip(const ModuleUnderTest& m)
        : first(m.paramSize, m.firstDefaults), later(m.paramSize, m.laterDefaults),
          keys{{0, first.Get()}, {9, later.Get()}}, sequence{0, 9, 2, keys, nullptr}, pair(45, 31) {
        record.keySeq = &sequence;
        record.messageProc = KeepMessage;
        record.clipLength = 10;
        record.bitmapInfo = &pair.header;
        record.srcBits = pair.src.Bits();
        record.dstBits = pair.dst.Bits();
    }
    int Act(const LoadedModule& module, int32_t action, uint32_t time = 0) {
        record.action = action;
        record.time = time;
        return module.kmAction(0, &record);
    }
};

}  // namespace

void CheckActions(ModuleUnderTest* m, Report* report) {
    const LoadedModule& module = m->module;
    BlockWatch& blocks = *m->blocks;
    const long liveBefore = blocks.Live();
    g_shown.clear();

    Clip clip(*m);
    const int begin = clip.Act(module, kActionBegin);
    const RowTables* instance = clip.record.instance;
    report->Check("begin: answers 1 and writes instance", begin == 1 && instance, Format("result %d", begin));
    const long calls = blocks.AllocationCalls();
    bool frames = true;
    const std::vector<uint8_t> source = clip.pair.src.memory;
    for (uint32_t time = 0; time <= 9; ++time) frames = frames && clip.Act(module, kActionFrame, time) == 1;
    report->Check("frames at every time of the clip: answer 1, allocate nothing, leave the source and the guards",
                  frames && blocks.AllocationCalls() == calls && clip.pair.src.memory == source &&
                      clip.pair.dst.GuardsIntact(),
                  Counted(blocks.AllocationCalls() - calls, "allocation call"));
    const int end = clip.Act(module, kActionEnd);
    report->Check("end: answers 1 and releases every block begin took", end == 1 && blocks.Live() == liveBefore,
                  Format("result %d, %s live", end, Counted(blocks.Live() - liveBefore, "block").c_str()));

    Clip idle(*m);
    const std::vector<uint8_t> dst = idle.pair.dst.memory;
    const int frame = idle.Act(module, kActionFrame, 3), endWithout = idle.Act(module, kActionEnd);
    report->Check("frame and end with instance 0: answer 0, show nothing, write nothing",
                  frame == 0 && endWithout == 0 && g_shown.empty() && idle.pair.dst.memory == dst,
                  Format("results %d and %d, %s", frame, endWithout, Counted(g_shown.size(), "message").c_str()));

    Clip starved(*m);
    starved.record.instance = reinterpret_cast<RowTables*>(&starved);  // what the host's record held
    const long liveAtStarvedBegin = blocks.Live();
    blocks.FailNextAllocations(1000);
    const int oom = starved.Act(module, kActionBegin);
    blocks.FailNextAllocations(0);
    char text[128] = {};
    LoadStringA(module.handle, 2, text, sizeof text);
    const std::vector<std::string> expected = {Format("1 0 %s 0", text)};
    report->Check("begin without memory: answers 0, shows string 2 once through messageProc (1, 0, text, 0), keeps "
                  "instance",
                  oom == 0 && g_shown == expected && starved.record.instance == reinterpret_cast<RowTables*>(&starved) &&
                      blocks.Live() == liveAtStarvedBegin,
                  Format("result %d, %s", oom, Counted(g_shown.size(), "message").c_str()));
    g_shown.clear();

    // Compare: equal options at times 0 and 0, different ones at 0 and 9 (unless the module's
    // two defaults happen to agree); the answer must be the host library's.
    Clip compare(*m);
    bool passed = true;
    std::string answers;
    for (uint32_t other : {0u, 9u, 4u}) {
        compare.record.otherTime = other;
        const int calls = m->capture->Handed().keyBlocksEqualCalls;
        const int result = compare.Act(module, kActionCompare, 0);
        const int library = KeyBlocksEqual(&compare.sequence, m->paramProc, other, 0, static_cast<int>(m->paramSize));
        passed = passed && result == library && m->capture->Handed().keyBlocksEqualCalls == calls + 1;
        answers += Format("%s%u: %d (library %d)", answers.empty() ? "" : ", ", other, result, library);
    }
    report->Check("compare: calls KeyBlocksEqual once and answers its result", passed && m->paramProc, answers);

    // The library's own answers are symmetric in the two times and only 0 or 1: what the
    // module passes on, and in which order, shows only when the host answers something else.
    m->capture->AnswerKeyBlocksEqual(7);
    compare.record.otherTime = 3;
    const int answered = compare.Act(module, kActionCompare, 5);
    m->capture->PassKeyBlocksEqual();
    const auto& call = m->capture->Handed().lastKeyBlocksEqual;
    report->Check("compare: hands KeyBlocksEqual keySeq, the parameter callback, otherTime, time and the block size, "
                  "in this order, and answers what it answered (7)",
                  answered == 7 && call.sequence == &compare.sequence && m->paramProc &&
                      call.paramProc == m->paramProc && call.otherTime == 3 && call.time == 5 &&
                      call.blockSize == static_cast<int>(m->paramSize),
                  Format("answered %d; got keySeq %s, %s callback, times %u and %u, block size %d", answered,
                         call.sequence == &compare.sequence ? "the record's" : "another",
                         call.paramProc == m->paramProc ? "the module's" : "another", call.otherTime, call.time,
                         call.blockSize));
    report->Check("kmAction shows no message on any of these paths but the failed begin", g_shown.empty());
}
