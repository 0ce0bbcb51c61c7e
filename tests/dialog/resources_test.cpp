// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Dialog template 100 and bitmap 400 as the module carries them, in language 0x0404.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "harness.h"

namespace {

constexpr WORD kTaiwan = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL);
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTwoState = 0x0004;  // KmxImageButton's latching style

const BYTE* Resource(LPCSTR type, WORD id, DWORD* size) {
    HMODULE module = Mirror().module;
    HRSRC found = FindResourceExA(module, type, MAKEINTRESOURCEA(id), kTaiwan);
    if (!found) return nullptr;
    *size = SizeofResource(module, found);
    return static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
}

// Reads the words of a DLGTEMPLATE one after the other.
struct TemplateReader {
    const BYTE* at;
    WORD Word() {
        WORD value;
        std::memcpy(&value, at, 2);
        at += 2;
        return value;
    }
    DWORD Dword() {
        const DWORD low = Word();
        return low | static_cast<DWORD>(Word()) << 16;
    }
    // A name or an ordinal: ordinals come back as "#n".
    std::string Name() {
        const WORD first = Word();
        if (first == 0xFFFF) return "#" + std::to_string(Word());
        std::wstring wide;
        for (WORD c = first; c != 0; c = Word()) wide.push_back(static_cast<wchar_t>(c));
        char utf8[256] = {};
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
        return utf8;
    }
    void AlignDword(const BYTE* base) { at = base + ((at - base + 3) & ~3); }
};

struct Control {
    int id;
    const char* className;
    const char* text;
    short x, y, cx, cy;
    DWORD style;
};

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(Template100, IsTheSettingsDialogWithItsTwentyThreeControls) {
    const Control expected[] = {
        {65535, "button", "原圖", 6, 6, 99, 118, kChild | BS_GROUPBOX | WS_GROUP},
        {220, "static", "", 14, 18, 80, 60, kChild | SS_LEFT},
        {230, "KmxKeyStrip", "", 13, 82, 84, 25, kChild},
        {288, "static", "00:00:00:00", 9, 112, 44, 10, kChild | SS_LEFT},
        {294, "KmxImageButton", "400,64,0,16,15;", 55, 109, 14, 13, kChild},
        {293, "KmxImageButton", "400,32,0,16,15;400,48,0,16,15", 69, 109, 14, 13, kChild | WS_GROUP | kTwoState},
        {291, "KmxImageButton", "400,0,0,16,15;400,16,0,16,15", 83, 109, 14, 13, kChild | WS_GROUP | kTwoState},
        {65535, "button", "預覽", 111, 6, 99, 105, kChild | BS_GROUPBOX | WS_GROUP},
        {221, "static", "", 119, 18, 80, 60, kChild | SS_LEFT},
        {231, "KmxTimeSlider", "", 119, 82, 82, 12, kChild},
        {289, "static", "00:00:00:00", 119, 99, 45, 10, kChild | SS_LEFT},
        {292, "KmxImageButton", "400,0,0,16,15;400,16,0,16,15", 188, 96, 14, 13, kChild | WS_GROUP | kTwoState},
        {281, "button", "方向", 6, 130, 120, 28, kChild | BS_GROUPBOX | WS_GROUP},
        {250, "button", "水平(&O)", 12, 144, 50, 10, kChild | BS_RADIOBUTTON | WS_TABSTOP | WS_GROUP},
        {251, "button", "垂直(&V)", 72, 144, 50, 10, kChild | BS_RADIOBUTTON},
        {280, "static", "鏡射大小(&M): (2..100)", 6, 166, 88, 8, kChild | SS_LEFT | WS_GROUP},
        {260, "msctls_trackbar32", "2,100,11", 95, 164, 79, 12,
         kChild | TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP | WS_GROUP},
        {210, "edit", "", 180, 164, 30, 12, kChild | ES_LEFT | ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP},
        {270, "msctls_updown32", "", 210, 164, 12, 12,
         kChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS | WS_GROUP},
        {1, "button", "確定", 216, 6, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {2, "button", "取消", 216, 23, 50, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {300, "button", "新增(&A)...", 216, 40, 50, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {295, "button", "說明(&H)", 216, 60, 50, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
    };
    DWORD size = 0;
    const BYTE* base = Resource(RT_DIALOG, 100, &size);
    ASSERT_NE(base, nullptr) << "no dialog 100 in language 0x0404";
    TemplateReader read{base};
    EXPECT_EQ(read.Dword(), static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(read.Dword(), 0u) << "extended style";
    const WORD count = read.Word();
    ASSERT_EQ(count, 23);
    EXPECT_EQ(static_cast<short>(read.Word()), 36);
    EXPECT_EQ(static_cast<short>(read.Word()), 20);
    EXPECT_EQ(static_cast<short>(read.Word()), 272);
    EXPECT_EQ(static_cast<short>(read.Word()), 182);
    EXPECT_EQ(read.Name(), "") << "menu";
    EXPECT_EQ(read.Name(), "") << "the system dialog class";
    EXPECT_EQ(read.Name(), "鏡射");
    EXPECT_EQ(read.Word(), 9) << "points";
    EXPECT_EQ(read.Name(), "新細明體");

    for (const Control& c : expected) {
        SCOPED_TRACE("control " + std::to_string(c.id));
        read.AlignDword(base);
        EXPECT_EQ(read.Dword(), c.style);
        EXPECT_EQ(read.Dword(), 0u) << "extended style";
        const short x = read.Word(), y = read.Word(), cx = read.Word(), cy = read.Word();
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(cx, c.cx);
        EXPECT_EQ(cy, c.cy);
        EXPECT_EQ(read.Word(), c.id);
        EXPECT_EQ(Upper(read.Name()), Upper(c.className));
        EXPECT_EQ(read.Name(), c.text);
        const WORD extra = read.Word();
        read.at += extra;
    }
    EXPECT_LE(static_cast<DWORD>(read.at - base), size);
}

// The pictures as the module's bitmap holds them: palette index per pixel, y = 0 the top row.
struct Bitmap400 {
    BITMAPINFOHEADER header = {};
    RGBQUAD palette[16] = {};
    std::vector<BYTE> bits;
    int Index(int x, int y) const {
        const size_t stride = (header.biWidth * 4 + 31) / 32 * 4;
        const BYTE pair = bits[(header.biHeight - 1 - y) * stride + x / 2];
        return x % 2 ? pair & 0x0F : pair >> 4;
    }
};

Bitmap400 LoadBitmap400() {
    Bitmap400 bitmap;
    DWORD size = 0;
    const BYTE* data = Resource(RT_BITMAP, 400, &size);
    if (!data) return bitmap;
    std::memcpy(&bitmap.header, data, sizeof bitmap.header);
    std::memcpy(bitmap.palette, data + bitmap.header.biSize, sizeof bitmap.palette);
    const BYTE* pixels = data + bitmap.header.biSize + sizeof bitmap.palette;
    bitmap.bits.assign(pixels, data + size);
    return bitmap;
}

TEST(Bitmap400, HoldsFivePicturesOnLightGreyInTheStandardPalette) {
    const Bitmap400 bitmap = LoadBitmap400();
    ASSERT_EQ(bitmap.header.biSize, sizeof(BITMAPINFOHEADER)) << "no bitmap 400 in language 0x0404";
    EXPECT_EQ(bitmap.header.biWidth, 80);
    EXPECT_EQ(bitmap.header.biHeight, 15) << "bottom-up";
    EXPECT_EQ(bitmap.header.biBitCount, 4);
    EXPECT_EQ(bitmap.header.biCompression, static_cast<DWORD>(BI_RGB));
    ASSERT_GE(bitmap.bits.size(), 15u * 40);

    const COLORREF standard[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),   RGB(128, 128, 0),
                                   RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128), RGB(128, 128, 128),
                                   RGB(192, 192, 192), RGB(255, 0, 0),     RGB(0, 255, 0),   RGB(255, 255, 0),
                                   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255), RGB(255, 255, 255)};
    for (int i = 0; i < 16; ++i) {
        const RGBQUAD& entry = bitmap.palette[i];
        EXPECT_EQ(RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue), standard[i]) << "entry " << i;
    }

    constexpr int kGrey = 8, kBlack = 0, kWhite = 15;
    int ink[5] = {}, white[5] = {}, black[5] = {};
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 80; ++x) {
            const int index = bitmap.Index(x, y);
            ink[x / 16] += index != kGrey;
            white[x / 16] += index == kWhite;
            black[x / 16] += index == kBlack;
            if (x < 16) {
                EXPECT_EQ(index, bitmap.Index(x + 16, y)) << "the two play pictures at " << x << "," << y;
            }
        }
    EXPECT_EQ(bitmap.Index(0, 0), kGrey) << "background";
    EXPECT_EQ(ink[0], black[0]) << "the play triangle is black";
    EXPECT_GT(black[0], 20);
    for (int picture = 2; picture < 5; ++picture) EXPECT_GT(ink[picture], 20) << "picture " << picture;
    EXPECT_GT(white[4], black[4]) << "the gauge is a white dial";
    // The padlocks differ, open and closed.
    int different = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x) different += bitmap.Index(32 + x, y) != bitmap.Index(48 + x, y);
    EXPECT_GT(different, 10);
}

}  // namespace
