// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmExpress and kmGetInfo: the descriptor, the default options, the sample clip, the queries
// that must read nothing.
#include <cstring>

#include "host/kmxhost/counted.h"
#include "frames.h"
#include "validate.h"

namespace {

constexpr size_t kSpill = 64;  // bytes behind the descriptor that must stay as they were

// Which bytes of a buffer kmExpress writes: the bytes that come out the same whatever the
// buffer held before.
std::vector<bool> WrittenBytes(const LoadedModule& module, int* results) {
    std::vector<uint8_t> first(sizeof(FilterInfo) + kSpill, 0xCC), second(sizeof(FilterInfo) + kSpill, 0x33);
    *results = module.kmExpress(reinterpret_cast<FilterInfo*>(first.data())) * 10 +
               module.kmExpress(reinterpret_cast<FilterInfo*>(second.data()));
    std::vector<bool> written(first.size());
    for (size_t i = 0; i < first.size(); ++i) written[i] = first[i] == second[i];
    return written;
}

bool TextFieldClean(const char* field, size_t bytes) {
    const void* end = std::memchr(field, 0, bytes);
    if (!end) return false;
    for (const char* p = static_cast<const char*>(end); p < field + bytes; ++p)
        if (*p != 0) return false;
    return true;
}

// A page that faults on any access: handed where a query must not read its record.
void* NoAccessPage() {
    static void* page = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
    return page;
}

struct Frames {
    int count = 0;
};
void WINAPI CountFrame(void* context, int, uint32_t, const RenderRecord*) { ++static_cast<Frames*>(context)->count; }

void CheckDefaults(ModuleUnderTest* m, Report* report) {
    const uint32_t words = (m->paramSize + 3) / 4;
    std::vector<OptionBlock> blocks(3, OptionBlock(m->paramSize, std::vector<uint32_t>(words, 0xCCCCCCCCu)));
    Key keys[3] = {{0, blocks[0].Get()}, {5, blocks[1].Get()}, {9, blocks[2].Get()}};
    KeySeq sequence = {0x1234, 9, 3, keys, nullptr};
    const KeySeq sequenceBefore = sequence;
    const int result = m->module.kmGetInfo(0, 0, 0, &sequence);
    bool guards = true;
    for (const OptionBlock& block : blocks) guards = guards && block.GuardsIntact();
    report->Check("kmGetInfo 0: answers 1, writes each key's block and nothing behind it, leaves the keys and the "
                  "sequence as they were",
                  result == 1 && guards && std::memcmp(&sequence, &sequenceBefore, sizeof sequence) == 0 &&
                      keys[1].time == 5 && keys[2].time == 9,
                  Format("result %d, guards %s", result, guards ? "intact" : "damaged"));
    report->Check("kmGetInfo 0: every key after the first gets the same defaults",
                  blocks[1].Words() == blocks[2].Words());
    m->firstDefaults = blocks[0].Words();
    m->laterDefaults = blocks[1].Words();

    for (int32_t count : {0, -1}) {
        OptionBlock untouched(m->paramSize, std::vector<uint32_t>(words, 0xCCCCCCCCu));
        Key key = {0, untouched.Get()};
        KeySeq none = {0, 0, count, &key, nullptr};
        const int r = m->module.kmGetInfo(0, 0, 0, &none);
        report->Check(Format("kmGetInfo 0: with count %d answers 1 and writes nothing", count),
                      r == 1 && untouched.Words() == std::vector<uint32_t>(words, 0xCCCCCCCCu), Format("result %d", r));
    }
}

void CheckSampleClip(ModuleUnderTest* m, Report* report) {
    if (!m->capture->HooksSampleClip()) {
        report->Check("kmGetInfo 1: the module imports RenderSampleClip from Kmx32.dll", false);
        return;
    }
    FramePair picture(64, 48, 3, false, 7);
    Frames frames;
    SampleClipRequest request = {};
    request.bitmapInfo = &picture.header;
    request.srcBits = picture.src.Bits();
    request.frameSink = CountFrame;
    request.sinkContext = &frames;
    const SampleClipRequest before = request;
    const int result = m->module.kmGetInfo(0, 0, 1, &request);
    const HandedCallbacks& handed = m->capture->Handed();
    report->Check("kmGetInfo 1: calls RenderSampleClip once with the request and answers its result unchanged",
                  handed.sampleClipCalls == 1 && handed.lastRequest == &request && result == handed.lastResult,
                  Format("%d calls, result %d, the host library's %d", handed.sampleClipCalls, result, handed.lastResult));
    report->Check("kmGetInfo 1: with no keySeq of the host's, supplies a sequence for the call and puts 0 back",
                  handed.lastRequestKeySeq != nullptr && std::memcmp(&request, &before, sizeof request) == 0);
    report->Check("kmGetInfo 1: hands the host library a parameter callback and a render procedure",
                  handed.paramProc && handed.renderProc);
    report->Check("kmGetInfo 1: the sample clip renders", result == 1 && frames.count > 0,
                  Format("result %d, %s", result, Counted(frames.count, "frame").c_str()));
    m->paramProc = handed.paramProc;
    m->renderProc = handed.renderProc;

    OptionBlock first(m->paramSize, m->firstDefaults), later(m->paramSize, m->laterDefaults);
    Key keys[2] = {{0, first.Get()}, {4, later.Get()}};
    KeySeq sequence = {0, 4, 2, keys, nullptr};
    const KeySeq sequenceBefore = sequence;
    request.keySeq = &sequence;
    const SampleClipRequest withKeys = request;
    const int hostResult = m->module.kmGetInfo(0, 0, 1, &request);
    report->Check("kmGetInfo 1: a sequence of the host's reaches RenderSampleClip, and the request and the sequence "
                  "stay as they were",
                  handed.lastRequestKeySeq == &sequence && std::memcmp(&request, &withKeys, sizeof request) == 0 &&
                      std::memcmp(&sequence, &sequenceBefore, sizeof sequence) == 0 && hostResult == handed.lastResult &&
                      first.Words() == m->firstDefaults && later.Words() == m->laterDefaults);
}

}  // namespace

void CheckDescriptor(ModuleUnderTest* m, Report* report) {
    const LoadedModule& module = m->module;
    report->Check("kmExpress: a null destination answers 1", module.kmExpress(nullptr) == 1);

    int results = 0;
    const std::vector<bool> written = WrittenBytes(module, &results);
    size_t inside = 0, outside = 0;
    for (size_t i = 0; i < written.size(); ++i) (i < sizeof(FilterInfo) ? inside : outside) += written[i] ? 1 : 0;
    report->Check("kmExpress: answers 1 and writes exactly the 288 bytes of one descriptor",
                  results == 11 && inside == sizeof(FilterInfo) && outside == 0,
                  Format("answers %d and %d, writes %zu of 288 bytes and %zu behind them", results / 10, results % 10,
                         inside, outside));
    FilterInfo again = {};
    module.kmExpress(&m->descriptor);
    module.kmExpress(&again);
    report->Check("kmExpress: the same descriptor on every call", std::memcmp(&again, &m->descriptor, sizeof again) == 0);

    const FilterInfo& d = m->descriptor;
    const bool texts = TextFieldClean(d.signature, sizeof d.signature) && TextFieldClean(d.name, sizeof d.name) &&
                       TextFieldClean(d.menuText, sizeof d.menuText) && TextFieldClean(d.groupName, sizeof d.groupName) &&
                       TextFieldClean(d.groupMenuText, sizeof d.groupMenuText);
    report->Check("descriptor: every text field ends in a zero with only zeros behind it", texts);
    report->Check("descriptor: signature and name are not empty", d.signature[0] != 0 && d.name[0] != 0);
    report->Check("descriptor: paramSize is between 1 and 4096 bytes", d.paramSize >= 1 && d.paramSize <= 4096,
                  Format("paramSize %u", static_cast<unsigned>(d.paramSize)));
    m->paramSize = d.paramSize >= 1 && d.paramSize <= 4096 ? d.paramSize : 8;

    // A module that reads the record faults on the page, and the crash fails the run.
    void* page = NoAccessPage();
    const int help = module.kmGetInfo(0, 0, 3, page);
    report->Check(Format("kmGetInfo 3: answers the help context (%d), the same every time, without reading its record", help),
                  module.kmGetInfo(0, 0, 3, page) == help);
    bool others = true;
    std::string answers;
    for (int type : {2, 4, 5, 100, -1, INT32_MIN}) {
        const int r = module.kmGetInfo(0, 0, type, page);
        others = others && r == 1;
        answers += Format("%s%d: %d", answers.empty() ? "" : ", ", type, r);
    }
    report->Check("kmGetInfo 2, 4, 5, 100, -1, INT32_MIN: answer 1 without reading their record", others, answers);

    CheckDefaults(m, report);
    CheckSampleClip(m, report);
}
