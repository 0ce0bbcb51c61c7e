// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What a host learns before rendering: the descriptor, the string table and kmGetInfo.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <thread>

#include "cp950_texts.h"
#include "inspect/import_hook.h"
#include "module/interface/kmx32.h"
#include "loaded_module.h"

namespace {

// The descriptor as the host must receive it, built byte by byte.
std::vector<uint8_t> ExpectedDescriptor() {
    // The block is 288 bytes because its last word sits at 0x11C (284) and takes four. Starting
    // from zeros makes each text's terminator and the unused rest of its field part of the
    // comparison, since put copies only strlen bytes.
    std::vector<uint8_t> bytes(288, 0);
    auto put = [&](size_t offset, const char* text) { std::memcpy(&bytes[offset], text, std::strlen(text)); };
    auto word = [&](size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, 4); };
    word(0x000, 0x00040000);
    put(0x004, "Tarvo tqMR");
    put(0x014, cp950::kName);
    put(0x054, cp950::kMenuText);
    put(0x094, cp950::kGroupName);
    put(0x0D4, cp950::kGroupMenuText);
    word(0x114, 8);
    word(0x118, 0);
    word(0x11C, 13);
    return bytes;
}

// The buffer is 32 bytes longer than the descriptor and filled with 0xCC, so a write past byte 287
// shows up, as does a descriptor byte left unwritten where another value is expected.
std::vector<uint8_t> Express() {
    std::vector<uint8_t> buffer(320, 0xCC);
    EXPECT_EQ(LoadedMirror().kmExpress(reinterpret_cast<FilterInfo*>(buffer.data())), 1);
    return buffer;
}

TEST(Descriptor, ByteForByteInCodePage950) {
    // The expected texts are code page 950 bytes, and LoadStringA converts to the process's ANSI
    // code page. Under another one the comparison would fail for a reason outside the module, so
    // the test stops here.
    ASSERT_EQ(GetACP(), 950u) << "run under LC_ALL=zh_TW.UTF-8";
    const std::vector<uint8_t> buffer = Express();
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 288), ExpectedDescriptor());
    for (size_t i = 288; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xCC) << "kmExpress wrote byte " << i;
}

TEST(Descriptor, ExpressWithoutDestination) { EXPECT_EQ(LoadedMirror().kmExpress(nullptr), 1); }

// The module's string loads, counted through its import: refilling the descriptor reads the
// string table again, although the texts come out the same.
std::atomic<int> g_stringLoads{0};
// Null until the test stores the hook's original here; no string load may go through
// CountedLoadString before that.
decltype(&LoadStringA) g_loadString = nullptr;

// Takes the place of LoadStringA in the module's imports, so signature and calling convention must
// match it exactly. The counter is atomic because a thread attach runs on the new thread.
int WINAPI CountedLoadString(HINSTANCE module, UINT id, LPSTR buffer, int bytes) {
    ++g_stringLoads;
    return g_loadString(module, id, buffer, bytes);
}

// Threads attaching and detaching run the module entry too; only process attach fills.
TEST(Descriptor, ThreadAttachAndDetachChangeNothing) {
    ImportHook hook(LoadedMirror().handle, "user32.dll", "LoadStringA", reinterpret_cast<void*>(&CountedLoadString));
    ASSERT_TRUE(hook.Active()) << "the module loads its strings through LoadStringA";
    g_loadString = reinterpret_cast<decltype(&LoadStringA)>(hook.Original());
    const std::vector<uint8_t> before = Express();
    // Cleared only after Express, so that just the loads made during the three thread lifetimes
    // count. Each empty thread attaches and detaches once, and join ends it before the next
    // starts.
    g_stringLoads = 0;
    for (int i = 0; i < 3; ++i) std::thread([] {}).join();
    EXPECT_EQ(g_stringLoads.load(), 0) << "the module entry read its strings at a thread attach or detach";
    EXPECT_EQ(Express(), before);
}

// The LONG_PTR carries the address of the test's vector through the Windows enumeration. Returning
// TRUE keeps it going; FALSE would stop at the first language.
BOOL CALLBACK EachLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR languages) {
    reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
    return TRUE;
}

BOOL CALLBACK EachStringBlock(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR languages) {
    EnumResourceLanguagesW(module, type, name, EachLanguage, languages);
    return TRUE;
}

TEST(StringTable, NineStringsInTraditionalChinese) {
    const HMODULE module = LoadedMirror().handle;
    std::vector<WORD> languages;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(6) /* RT_STRING */, EachStringBlock,
                       reinterpret_cast<LONG_PTR>(&languages));
    // With no string blocks at all the loop below would pass without checking anything.
    ASSERT_FALSE(languages.empty());
    for (WORD language : languages) EXPECT_EQ(language, 0x0404);

    const std::map<UINT, std::wstring> expected = {
        {2, L"記憶體不足。請關閉其它程式釋放系統資源後，再試一次。"},
        {3, L"圖片過大。"},
        {4, L"KMXDOCS.HLP >d"},
        {300, L"Tarvo tqMR"},
        {310, L"鏡射"},
        {320, L"相機鏡頭"},
        {330, L"大小必須在 2 和 100 之間。"},
        {360, L"鏡射&M"},
        {370, L"相機鏡頭&C"},
    };
    std::map<UINT, std::wstring> found;
    // Every 16-bit id is tried, so a string that should not be there is found as well as a missing
    // one. With a buffer size of 0, LoadStringW stores a pointer to the resource text itself,
    // which need not end in a null; hence the copy by length.
    for (UINT id = 0; id <= 0xFFFF; ++id) {
        const wchar_t* text = nullptr;
        const int length = LoadStringW(module, id, reinterpret_cast<wchar_t*>(&text), 0);
        if (length > 0) found[id] = std::wstring(text, length);
    }
    EXPECT_TRUE(found == expected) << "found " << found.size() << " strings";
}

TEST(GetInfo, DefaultBlocksForNewKeys) {
    ParamBlock blocks[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    Key keys[4] = {{0, &blocks[0]}, {3, &blocks[1]}, {8, &blocks[2]}, {9, &blocks[3]}};
    // The count is 3 although the array holds four keys, so the untouched {5, 5} of the last one
    // shows that the fill stops at count.
    KeySeq sequence = {0, 9, 3, keys, nullptr};
    EXPECT_EQ(LoadedMirror().kmGetInfo(0, 0, 0, &sequence), 1);
    const int32_t sizes[4] = {10, 70, 70, 5};  // the fourth key is beyond count
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(blocks[i].direction, i < 3 ? 0 : 5) << i;
        EXPECT_EQ(blocks[i].mirrorSize, sizes[i]) << i;
    }
    // An empty or negative count is still answered with 1 and writes nothing. Block 0 is reset on
    // each pass because the first call left 10 in it.
    for (int32_t count : {0, -1, INT32_MIN}) {
        sequence.count = count;
        blocks[0] = {5, 5};
        EXPECT_EQ(LoadedMirror().kmGetInfo(0, 0, 0, &sequence), 1);
        EXPECT_EQ(blocks[0].mirrorSize, 5) << count;
    }
}

TEST(GetInfo, HelpContextAndUnknownTypesReadNothing) {
    // Reading through address 1 would fault, so returning at all shows the record was not touched.
    void* unreadable = reinterpret_cast<void*>(1);
    EXPECT_EQ(LoadedMirror().kmGetInfo(0, 0, 3, unreadable), 26);
    for (int type : {2, 4, 5, -1, INT32_MIN}) EXPECT_EQ(LoadedMirror().kmGetInfo(0, 0, type, unreadable), 1) << type;
}

// What the sample clip's frames saw of the request while the clip was made.
struct SampleSeen {
    // Set by the test once the request exists, as the two point at each other: the request carries
    // this struct as its callback context.
    SampleClipRequest* request = nullptr;
    int frames = 0;
    KeySeq sequence = {};
    // Copied out during the call, because the module's own sequence need not outlive it.
    std::vector<Key> keys;
    std::vector<ParamBlock> blocks;
};

// Counts every frame but copies the sequence only on the first. It has to be read here: when the
// host gave no sequence, the request's keySeq is null again once kmGetInfo returns.
void WINAPI SeeFrame(void* context, int, uint32_t, const RenderRecord*) {
    auto* seen = static_cast<SampleSeen*>(context);
    if (seen->frames++ > 0) return;
    seen->sequence = *seen->request->keySeq;
    for (int32_t i = 0; i < seen->sequence.count; ++i) {
        seen->keys.push_back(seen->sequence.keys[i]);
        seen->blocks.push_back(*seen->sequence.keys[i].block);
    }
}

struct SamplePicture {
    BITMAPINFOHEADER header = {sizeof(BITMAPINFOHEADER), 8, 6, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Eight pixels of three bytes make a 24-byte row, already a multiple of 4, so the six rows
    // need no padding.
    std::vector<uint8_t> bits = std::vector<uint8_t>(24 * 6, 0x40);
};

TEST(GetInfo, SampleClipOfTheModulesOwnSequence) {
    SamplePicture picture;
    SampleSeen seen;
    SampleClipRequest request = {&picture.header, picture.bits.data(), nullptr, SeeFrame, &seen};
    seen.request = &request;
    EXPECT_EQ(LoadedMirror().kmGetInfo(0, 0, 1, &request), 1);
    EXPECT_EQ(request.keySeq, nullptr);
    // Times 0 to 9 inclusive make ten frames.
    EXPECT_EQ(seen.frames, 10);
    EXPECT_EQ(seen.sequence.endTime, 9);
    ASSERT_EQ(seen.sequence.count, 2);
    EXPECT_EQ(seen.keys[0].time, 0u);
    EXPECT_EQ(seen.keys[1].time, 9u);
    EXPECT_EQ(seen.blocks[0].mirrorSize, 10);
    EXPECT_EQ(seen.blocks[1].mirrorSize, 70);
    // The OR is 0 only when both directions are 0.
    EXPECT_EQ(seen.blocks[0].direction | seen.blocks[1].direction, 0);
}

TEST(GetInfo, SampleClipFailureIsPassedBack) {
    SampleClipRequest request = {nullptr, nullptr, nullptr, nullptr, nullptr};  // no picture
    EXPECT_EQ(LoadedMirror().kmGetInfo(0, 0, 1, &request), 0);
    // The request must come back with a null keySeq after a failure too, not only after a finished
    // clip.
    EXPECT_EQ(request.keySeq, nullptr);
}

TEST(GetInfo, SampleClipOfTheHostsSequence) {
    SamplePicture picture;
    ParamBlock blocks[2] = {{1, 4}, {1, 8}};
    Key keys[2] = {{0, &blocks[0]}, {2, &blocks[1]}};
    KeySeq sequence = {0x1234, 2, 2, keys, nullptr};
    SampleSeen seen;
    SampleClipRequest request = {&picture.header, picture.bits.data(), &sequence, SeeFrame, &seen};
    seen.request = &request;
    const SampleClipRequest before = request;
    EXPECT_EQ(LoadedMirror().kmGetInfo(0, 0, 1, &request), 1);
    // Compares the whole request, so the host's keySeq pointer must also survive the call.
    EXPECT_EQ(0, std::memcmp(&request, &before, sizeof request));
    EXPECT_EQ(seen.frames, 3);
    // The same address, not just equal options, shows that the frames used the host's own blocks.
    EXPECT_EQ(seen.keys[1].block, &blocks[1]);
}

}  // namespace
