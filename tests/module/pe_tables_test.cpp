// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The module's PE tables, read from the file as a loader reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "loaded_module.h"

namespace {

// Keeps the file in its on-disk layout, not mapped as a loader would, so each relative virtual
// address has to be translated to a file offset first. The pointers it hands out lead into bytes_
// and are valid only while the image lives.
class PeImage {
public:
    explicit PeImage(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(file), {});
        const auto* dos = At<IMAGE_DOS_HEADER>(0);
        nt_ = At<IMAGE_NT_HEADERS32>(dos->e_lfanew);
        // The section table starts right after the optional header, so it can be found only once
        // nt_ is set.
        sections_ = IMAGE_FIRST_SECTION(nt_);
    }

    const IMAGE_NT_HEADERS32& Nt() const { return *nt_; }

    // The text at a relative virtual address.
    std::string Text(DWORD rva) const { return reinterpret_cast<const char*>(Rva<char>(rva)); }

    // Finds the section that holds the address and moves the address by the distance between the
    // section's place in memory and in the file. With VirtualAddress 0x1000, VirtualSize 0x200 and
    // PointerToRawData 0x400, address 0x1010 is read at offset 0x410. An address outside every
    // section gives null.
    template <typename T>
    const T* Rva(DWORD rva) const {
        for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i) {
            const IMAGE_SECTION_HEADER& s = sections_[i];
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.Misc.VirtualSize)
                return At<T>(s.PointerToRawData + (rva - s.VirtualAddress));
        }
        return nullptr;
    }

    const IMAGE_DATA_DIRECTORY& Directory(int index) const { return nt_->OptionalHeader.DataDirectory[index]; }

private:
    template <typename T>
    const T* At(size_t offset) const { return reinterpret_cast<const T*>(bytes_.data() + offset); }

    std::vector<char> bytes_;
    const IMAGE_NT_HEADERS32* nt_ = nullptr;
    const IMAGE_SECTION_HEADER* sections_ = nullptr;
};

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST(PeTables, ThirtyTwoBitDll) {
    PeImage image(LoadedMirror().path);
    EXPECT_EQ(image.Nt().Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(image.Nt().FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_TRUE(image.Nt().FileHeader.Characteristics & IMAGE_FILE_DLL);
}

TEST(PeTables, ExactlyThreeExportsByNameWithTheirOrdinals) {
    PeImage image(LoadedMirror().path);
    const auto* exports = image.Rva<IMAGE_EXPORT_DIRECTORY>(image.Directory(IMAGE_DIRECTORY_ENTRY_EXPORT).VirtualAddress);
    ASSERT_NE(exports, nullptr);
    EXPECT_EQ(image.Text(exports->Name), "mirror.kmx");
    EXPECT_EQ(exports->NumberOfFunctions, 3u);
    // An ASSERT, because the loop below uses this count to walk both tables.
    ASSERT_EQ(exports->NumberOfNames, 3u);
    const DWORD* names = image.Rva<DWORD>(exports->AddressOfNames);
    const WORD* ordinals = image.Rva<WORD>(exports->AddressOfNameOrdinals);
    std::map<std::string, DWORD> byName;
    // The two tables run in parallel: name i belongs to entry i of the ordinal table. That entry
    // is an index from zero, so Base is added to get the public ordinal: with Base 1, index 2
    // becomes ordinal 3.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) byName[image.Text(names[i])] = exports->Base + ordinals[i];
    const std::map<std::string, DWORD> expected = {{"kmAction", 1}, {"kmExpress", 2}, {"kmGetInfo", 3}};
    EXPECT_EQ(byName, expected);
}

// Kmx32.dll by undecorated name (a decorated import would not load on a real Windows), and
// otherwise only system DLLs: no runtime DLLs of the compiler.
TEST(PeTables, ImportsOnlyTheHostLibraryAndSystemDlls) {
    PeImage image(LoadedMirror().path);
    const auto* entry = image.Rva<IMAGE_IMPORT_DESCRIPTOR>(image.Directory(IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress);
    ASSERT_NE(entry, nullptr);
    std::map<std::string, std::set<std::string>> imports;
    // The descriptor table carries no count; an entry with a zero Name ends it.
    for (; entry->Name; ++entry) {
        // Windows ignores case in DLL names, so they are lowered to make one key. Two descriptors
        // for the same DLL would add to the same set.
        std::set<std::string>& functions = imports[Lower(image.Text(entry->Name))];
        // OriginalFirstThunk leads to the lookup table with the imported names; a zero entry ends
        // it.
        for (const auto* thunk = image.Rva<IMAGE_THUNK_DATA32>(entry->OriginalFirstThunk); thunk->u1.AddressOfData; ++thunk) {
            // With the ordinal flag set the entry holds a number, not the address of a name, so
            // the test must stop before the next line follows it.
            ASSERT_FALSE(thunk->u1.Ordinal & IMAGE_ORDINAL_FLAG32) << "import by ordinal";
            functions.insert(image.Rva<IMAGE_IMPORT_BY_NAME>(thunk->u1.AddressOfData)->Name);
        }
    }
    const std::set<std::string> hostLibrary = {
        "kmx32FindKey", "kmx32DupKeySeq", "kmx32FreeKeySeq", "KeyBlocksEqual", "RenderSampleClip",
        "kmx32CloseTimer", "kmx32OpenTimer", "InitSpinBox", "InitTrackBar", "HostViewerProc"};
    // Compares whole sets, so a missing function fails as well as an extra one. If the DLL isn't
    // imported at all, the subscript creates an empty set and the comparison fails.
    EXPECT_EQ(imports["kmx32.dll"], hostLibrary);

    const std::set<std::string> systemDlls = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll",
                                              "advapi32.dll", "comctl32.dll"};
    // Unlike the host library, a listed system DLL may be absent; only a DLL outside the list
    // fails.
    for (const auto& [dll, functions] : imports)
        if (dll != "kmx32.dll") EXPECT_TRUE(systemDlls.count(dll)) << dll;
}

}  // namespace
