// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pe_file.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

class Image {
public:
    explicit Image(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    template <typename T>
    bool Read(size_t offset, T* value) const {
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return false;
        std::memcpy(value, bytes_.data() + offset, sizeof(T));
        return true;
    }

    // File offset of a relative virtual address, through the section that holds it.
    bool Offset(uint32_t rva, size_t* offset) const {
        for (const IMAGE_SECTION_HEADER& section : sections_) {
            const uint32_t size = std::max(section.Misc.VirtualSize, section.SizeOfRawData);
            if (rva >= section.VirtualAddress && rva - section.VirtualAddress < size) {
                *offset = section.PointerToRawData + (rva - section.VirtualAddress);
                return *offset < bytes_.size();
            }
        }
        return false;
    }

    template <typename T>
    bool ReadRva(uint32_t rva, T* value) const {
        size_t offset = 0;
        return Offset(rva, &offset) && Read(offset, value);
    }

    bool String(uint32_t rva, std::string* text) const {
        size_t offset = 0;
        if (!Offset(rva, &offset)) return false;
        const void* end = std::memchr(bytes_.data() + offset, 0, bytes_.size() - offset);
        if (!end) return false;
        text->assign(reinterpret_cast<const char*>(bytes_.data() + offset), static_cast<const char*>(end));
        return true;
    }

    std::vector<IMAGE_SECTION_HEADER> sections_;

private:
    std::vector<uint8_t> bytes_;
};

bool ReadExports(const Image& image, const IMAGE_DATA_DIRECTORY& directory, PeFile* file) {
    if (directory.VirtualAddress == 0) return true;
    IMAGE_EXPORT_DIRECTORY exports;
    if (!image.ReadRva(directory.VirtualAddress, &exports)) return false;
    if (!image.String(exports.Name, &file->exportName)) return false;
    std::vector<bool> named(exports.NumberOfFunctions, false);
    for (uint32_t i = 0; i < exports.NumberOfNames; ++i) {
        uint32_t nameRva = 0;
        uint16_t index = 0;
        std::string name;
        if (!image.ReadRva(exports.AddressOfNames + 4 * i, &nameRva) ||
            !image.ReadRva(exports.AddressOfNameOrdinals + 2 * i, &index) || !image.String(nameRva, &name))
            return false;
        if (index < named.size()) named[index] = true;
        file->exports.push_back({name, exports.Base + index});
    }
    for (uint32_t index = 0; index < exports.NumberOfFunctions; ++index) {
        uint32_t functionRva = 0;
        if (!image.ReadRva(exports.AddressOfFunctions + 4 * index, &functionRva)) return false;
        if (functionRva != 0 && !named[index]) file->exports.push_back({"", exports.Base + index});
    }
    return true;
}

bool ReadImports(const Image& image, const IMAGE_DATA_DIRECTORY& directory, PeFile* file) {
    if (directory.VirtualAddress == 0) return true;
    for (uint32_t at = directory.VirtualAddress;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        IMAGE_IMPORT_DESCRIPTOR descriptor;
        if (!image.ReadRva(at, &descriptor)) return false;
        if (descriptor.Name == 0) return true;
        PeImportedDll dll;
        if (!image.String(descriptor.Name, &dll.dll)) return false;
        const uint32_t thunks = descriptor.OriginalFirstThunk ? descriptor.OriginalFirstThunk : descriptor.FirstThunk;
        for (uint32_t thunkAt = thunks;; thunkAt += 4) {
            uint32_t thunk = 0;
            if (!image.ReadRva(thunkAt, &thunk)) return false;
            if (thunk == 0) break;
            PeImport function = {"", 0};
            if (thunk & IMAGE_ORDINAL_FLAG32)
                function.ordinal = thunk & 0xFFFF;
            else if (!image.String(thunk + 2, &function.name))  // past the 16-bit hint
                return false;
            dll.functions.push_back(function);
        }
        file->imports.push_back(dll);
    }
}

}  // namespace

bool ReadPeFile(const std::string& path, PeFile* file, std::string* error) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        *error = "cannot open " + path;
        return false;
    }
    Image image(std::vector<uint8_t>((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>()));

    IMAGE_DOS_HEADER dos;
    uint32_t signature = 0;
    IMAGE_FILE_HEADER header;
    if (!image.Read(0, &dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || !image.Read(dos.e_lfanew, &signature) ||
        signature != IMAGE_NT_SIGNATURE || !image.Read(dos.e_lfanew + 4, &header)) {
        *error = path + " is not a PE file";
        return false;
    }
    *file = PeFile();
    file->machine = header.Machine;
    file->dll = (header.Characteristics & IMAGE_FILE_DLL) != 0;
    const size_t optionalAt = dos.e_lfanew + 4 + sizeof(IMAGE_FILE_HEADER);
    uint16_t magic = 0;
    image.Read(optionalAt, &magic);
    file->pe32 = magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC;
    if (!file->pe32) return true;  // a 64-bit or unknown layout: its tables are not read here

    IMAGE_OPTIONAL_HEADER32 optional;
    if (!image.Read(optionalAt, &optional)) {
        *error = path + ": truncated optional header";
        return false;
    }
    const size_t sectionsAt = optionalAt + header.SizeOfOptionalHeader;
    for (uint16_t i = 0; i < header.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section;
        if (!image.Read(sectionsAt + i * sizeof section, &section)) {
            *error = path + ": truncated section table";
            return false;
        }
        image.sections_.push_back(section);
    }
    const auto directory = [&](int index) {
        return index < static_cast<int>(optional.NumberOfRvaAndSizes) ? optional.DataDirectory[index]
                                                                        : IMAGE_DATA_DIRECTORY{0, 0};
    };
    if (!ReadExports(image, directory(IMAGE_DIRECTORY_ENTRY_EXPORT), file)) {
        *error = path + ": damaged export table";
        return false;
    }
    if (!ReadImports(image, directory(IMAGE_DIRECTORY_ENTRY_IMPORT), file)) {
        *error = path + ": damaged import table";
        return false;
    }
    return true;
}
