// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The render procedure called directly, as a host does for previews: its lifecycle in legal
// and illegal orders, and frames of every width a host may hand over.
#include <climits>
#include <cstring>

#include "frames.h"
#include "validate.h"

namespace {

// Many widths sit on or beside a power of two, where code that handles pixels in groups changes
// its path. At 24 bits, odd widths also leave rows that do not end on a 4-byte boundary: 5 pixels
// take 15 bytes, which a DIB row pads to 16.
const int32_t kWidths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 99, 101, 127, 255,
                           257, 511, 640, 1023, 1025, 1920, 2047, 2049, 4095, 4096};
// Height 0 is left out, because it draws nothing to compare; CheckRenderProc tries it separately.
const int32_t kHeights[] = {1, 2, 7};

// The caller keeps the record between calls, so what begin stores in instance is there for the
// frames and the end.
int Call(RenderProc proc, RenderRecord* record, int32_t action) {
    record->action = action;
    return proc(record);
}

// Everything a sweep of frames found, for one line per property.
struct Sweep {
    int frames = 0;
    std::string answers, source, guards, deterministic;  // the first failure of each, or empty
    // Later failures of the same property are dropped, which keeps a report line short when a
    // whole sweep fails.
    void Note(std::string* first, const std::string& what) {
        if (first->empty()) *first = what;
    }
};

// Two runs: begin, a frame, the same frame over another destination, end; then begin, the
// frame, end. Answers, source, guards and the picture must hold throughout.
void RenderTwice(RenderProc proc, FramePair* pair, ParamBlock* block, bool answersMustBeOne, Sweep* sweep) {
    // Failures are noted and the run goes on, so a refused begin is still followed by its frames
    // and its end. With answersMustBeOne false a frame may answer 0 or 1, but begin and end must
    // still answer 1.
    const std::string where = Format("%dx%d", pair->src.width, pair->src.rows);
    // The whole memory is copied, guards included, so a write beside the source rows is found as
    // well as one inside them.
    const std::vector<uint8_t> source = pair->src.memory;
    std::vector<std::vector<uint8_t>> pictures;
    for (int frames : {2, 1}) {
        RenderRecord record = RecordOver(pair, block);
        const int begin = Call(proc, &record, kRenderBegin);
        if (begin != 1) sweep->Note(&sweep->answers, where + Format(": begin answers %d", begin));
        for (int i = 0; i < frames; ++i) {
            // The seed grows with the pictures collected: 1000, 1001 and 1002 when each frame
            // renders. The destination therefore differs before each frame, and a pixel the module
            // skips or blends with old contents makes the pictures differ. After an answer of 0
            // the seed repeats, which does no harm as no picture was kept.
            pair->dst.FillRandom(1000 + static_cast<uint32_t>(pictures.size()));
            const int frame = Call(proc, &record, 2);
            if (answersMustBeOne ? frame != 1 : (frame != 0 && frame != 1))
                sweep->Note(&sweep->answers, where + Format(": frame answers %d", frame));
            // A frame that renders nothing leaves the destination's own bytes: nothing to compare.
            if (frame == 1) pictures.push_back(pair->Picture());
            ++sweep->frames;
        }
        const int end = Call(proc, &record, kRenderEnd);
        if (end != 1) sweep->Note(&sweep->answers, where + Format(": end answers %d", end));
        if (!pair->dst.GuardsIntact()) sweep->Note(&sweep->guards, where);
        if (pair->src.memory != source) sweep->Note(&sweep->source, where);
    }
    // Pictures from both runs are held against the first, so a difference between two frames of
    // one run counts as much as one between runs. If no frame rendered, the loop has nothing to
    // visit and front() is not called.
    for (const std::vector<uint8_t>& picture : pictures)
        if (picture != pictures.front()) sweep->Note(&sweep->deterministic, where);
}

}  // namespace

// The lifecycle on one 33x21 frame: the legal order first, then calls out of order, a begin
// starved of memory, a frame without rows, and repeated runs to find leaks. Every record comes
// fresh from RecordOver with instance 0, except where a step goes on with an earlier one.
void CheckRenderProc(ModuleUnderTest* m, Report* report) {
    RenderProc proc = m->renderProc;
    if (!proc) {
        report->Skip("render procedure", "the module handed none to the host library");
        return;
    }
    BlockWatch& blocks = *m->blocks;
    OptionBlock options(m->paramSize, m->laterDefaults);
    FramePair pair(33, 21);
    const long liveBefore = blocks.Live();

    RenderRecord record = RecordOver(&pair, options.Get());
    const int begin = Call(proc, &record, kRenderBegin);
    // Any number of blocks is accepted here; what counts is that the end brings the live count
    // back to liveBefore.
    const long tables = blocks.Live() - liveBefore;
    report->Check("begin: answers 1 and leaves its tables in instance", begin == 1 && record.instance,
                  Format("result %d", begin));
    // Allocation calls are counted rather than live blocks, so a frame that takes a block and
    // releases it again fails too.
    const long callsBefore = blocks.AllocationCalls();
    bool frames = true;
    for (int i = 0; i < 5; ++i) frames = frames && Call(proc, &record, 2) == 1;
    report->Check("frames: answer 1 and allocate nothing", frames && blocks.AllocationCalls() == callsBefore,
                  Format("%ld allocation calls", blocks.AllocationCalls() - callsBefore));
    const int end = Call(proc, &record, kRenderEnd);
    report->Check(Format("end: answers 1, sets instance to 0 and releases the %ld block(s) begin took", tables),
                  end == 1 && !record.instance && blocks.Live() == liveBefore, Format("result %d", end));
    // Same record as before: the first end has set instance to 0, so the second finds nothing to
    // release.
    report->Check("end: a second end answers 0", Call(proc, &record, kRenderEnd) == 0);

    RenderRecord fresh = RecordOver(&pair, options.Get());
    const std::vector<uint8_t> dst = pair.dst.memory;
    const int orphan = Call(proc, &fresh, 2);
    report->Check("frame without begin (instance 0): answers 0 and writes nothing", orphan == 0 && pair.dst.memory == dst,
                  Format("result %d", orphan));
    report->Check("end without begin (instance 0): answers 0", Call(proc, &fresh, kRenderEnd) == 0);

    const long liveAtStarvedBegin = blocks.Live();
    // Far more failures than one begin should use up, so a module that asks again after a refusal,
    // or needs several blocks, still gets none. The live count must come out unchanged, so nothing
    // may be left behind.
    blocks.FailNextAllocations(1000);
    RenderRecord starved = RecordOver(&pair, options.Get());
    starved.instance = reinterpret_cast<RowTables*>(&starved);  // whatever it held before
    const int oom = Call(proc, &starved, kRenderBegin);
    blocks.FailNextAllocations(0);
    report->Check("begin without memory: answers 2 (the out-of-memory string) and sets instance to 0",
                  oom == 2 && !starved.instance && blocks.Live() == liveAtStarvedBegin, Format("result %d", oom));

    FramePair empty(12, 0);
    RenderRecord flat = RecordOver(&empty, options.Get());
    // Declarators in one declaration are evaluated from left to right, each finished before the
    // next, so begin, frame and end run in that order.
    const int flatBegin = Call(proc, &flat, kRenderBegin), flatFrame = Call(proc, &flat, 2),
              flatEnd = Call(proc, &flat, kRenderEnd);
    report->Check("height 0: begin, frame and end answer 1", flatBegin == 1 && flatFrame == 1 && flatEnd == 1,
                  Format("%d, %d, %d", flatBegin, flatFrame, flatEnd));

    const long takenBefore = blocks.Taken();
    const int kRuns = 200;
    for (int run = 0; run < kRuns; ++run) {
        RenderRecord r = RecordOver(&pair, options.Get());
        Call(proc, &r, kRenderBegin);
        Call(proc, &r, 2);
        Call(proc, &r, kRenderEnd);
    }
    // liveBefore dates from the start of the function, so a block left over from any earlier step
    // shows here as well as one lost in the 200 runs.
    report->Check(Format("%d runs of begin, frame, end: %ld blocks taken, all released", kRuns, blocks.Taken() - takenBefore),
                  blocks.Live() == liveBefore && blocks.ForeignFrees() == 0,
                  Format("%ld still live", blocks.Live() - liveBefore));
}

// Two sweeps with different demands. Default options must render at each size with answer 1: 30
// widths, 3 heights and 2 option blocks make 180 pairs of 3 frames. Extreme options may be refused
// with 0, but must not damage anything.
void CheckFrames(ModuleUnderTest* m, Report* report) {
    RenderProc proc = m->renderProc;
    if (!proc) {
        report->Skip("frames", "the module handed no render procedure to the host library");
        return;
    }
    Sweep sweep;
    for (const std::vector<uint32_t>* defaults : {&m->firstDefaults, &m->laterDefaults}) {
        OptionBlock options(m->paramSize, *defaults);
        for (int32_t width : kWidths)
            for (int32_t rows : kHeights) {
                FramePair pair(width, rows, 3, false, width * 31 + rows);
                RenderTwice(proc, &pair, options.Get(), true, &sweep);
            }
    }
    // The counts come from the arrays, so they follow when a size is added; the range "1 to 4096"
    // is plain text and has to be changed by hand.
    const std::string sizes = Format("%zu widths from 1 to 4096, odd ones included, %zu heights, 24-bit, both default "
                                     "option blocks", std::size(kWidths), std::size(kHeights));
    report->Check("frame sizes: " + sizes + ": begin, frame and end answer 1", sweep.answers.empty(), sweep.answers);
    report->Check("frame sizes: the source is left unchanged, guard bytes included", sweep.source.empty(),
                  "changed at " + sweep.source);
    report->Check("frame sizes: nothing is written before or behind the destination's rows", sweep.guards.empty(),
                  "guard bytes damaged at " + sweep.guards);
    report->Check("frame sizes: the output is deterministic (the same picture over any destination, in one run and "
                  "the next)", sweep.deterministic.empty(), "differs at " + sweep.deterministic);

    // Every word of the option block at values no dialog stores: band sizes outside 2..100,
    // zero, negative, huge. The answer may be 0 or 1; nothing may break.
    Sweep extreme;
    const uint32_t words = (m->paramSize + 3) / 4;
    // A block of 8 bytes has 2 words, so 11 values each make 22 option blocks. The limit of 16
    // words keeps the sweep short for modules with large blocks. INT32_MIN cannot be negated in 32
    // bits while INT32_MIN + 1 can, so the two lie on either side of that overflow.
    for (uint32_t word = 0; word < words && word < 16; ++word)
        for (int32_t value : {0, 1, -1, 2, 101, 1000, -100, 4097, INT32_MIN, INT32_MIN + 1, INT32_MAX}) {
            // One word departs from the defaults at a time. The resize makes block as long as what
            // Words() returns, padding with zeros if the defaults are shorter, so the index is in
            // range and the comparison below is of equal lengths.
            std::vector<uint32_t> block = m->laterDefaults;
            block.resize(words);
            block[word] = static_cast<uint32_t>(value);
            OptionBlock options(m->paramSize, block);
            FramePair pair(37, 19, 3, false, word * 13 + static_cast<uint32_t>(value));
            RenderTwice(proc, &pair, options.Get(), false, &extreme);
            // A changed option block is filed under source, as both are input the module may read
            // but not write.
            if (!options.GuardsIntact() || options.Words() != block) extreme.Note(&extreme.source, "the option block");
        }
    report->Check("extreme options (each word of the block at 0, 1, -1, 2, 101, 1000, -100, 4097, INT32_MIN, INT32_MAX): "
                  "frames answer 0 or 1, source, options and guards intact, output deterministic",
                  extreme.answers.empty() && extreme.source.empty() && extreme.guards.empty() && extreme.deterministic.empty(),
                  extreme.answers + extreme.source + extreme.guards + extreme.deterministic);
}
