// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The command line every command shares: what is taken, and each error naming its word; the
// progress line and the counts kmxhost prints.
#include <gtest/gtest.h>

#include "host/kmxhost/command_line.h"
#include "host/kmxhost/counted.h"
#include "host/kmxhost/progress.h"
#include "host/kmxhost/render/numbered_names.h"

namespace {

using Words = std::vector<std::string>;

// Each rule gives the option's name, whether it takes a value, and whether it may be repeated. The
// three rows cover a single value, a repeatable value and a bare flag, and the cases below depend
// on these settings.
const std::vector<OptionRule> kOptions = {
    {"--out", true, false}, {"--key", true, true}, {"--quiet", false, false}};

// Covers both spellings of a value, the next word (--key 0:h:10) and the part after an equals sign
// (--out=dir), around a positional that sits between options. The 1 is the number of positionals
// allowed.
TEST(CommandLine, TakesOptionsFlagsAndPositionalsInAnyOrder) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--key", "0:h:10", "in.png", "--quiet", "--out=dir", "--key", "9:v:70"}, kOptions,
                                 1, &line, &error))
        << error;
    EXPECT_EQ(line.positionals, Words{"in.png"});
    EXPECT_EQ(line.Value("--out"), "dir");
    // Repeated values keep their order on the command line. The extra parentheses stop the macro
    // from splitting the braced list at its comma.
    EXPECT_EQ(line.Values("--key"), (Words{"0:h:10", "9:v:70"}));
    EXPECT_TRUE(line.Has("--quiet"));
    // Lookups accept a name that no rule declares: it counts as absent, and Value then returns the
    // caller's fallback.
    EXPECT_FALSE(line.Has("--missing"));
    EXPECT_EQ(line.Value("--missing", "fallback"), "fallback");
}

TEST(CommandLine, ErrorsNameTheWordAtFault) {
    struct Case {
        Words words;
        size_t positionals;
        const char* error;
    };
    // A word that looks like an option is not taken as a value, so --out followed by --quiet lacks
    // one, as does the empty text after --out=. The last two rows hit the positional limit: with 1
    // allowed the second name is at fault, with 0 the first.
    const Case cases[] = {
        {{"--outt", "dir"}, 1, "unknown option --outt"},
        {{"-o", "dir"}, 1, "unknown option -o"},
        {{"--out"}, 1, "option --out needs a value"},
        {{"--out", "--quiet"}, 1, "option --out needs a value"},
        {{"--out="}, 1, "option --out needs a value"},
        {{"--out", "a", "--out", "b"}, 1, "option --out given twice"},
        {{"--quiet", "--quiet"}, 1, "option --quiet given twice"},
        {{"--quiet=yes"}, 1, "option --quiet takes no value"},
        {{"a.png", "b.png"}, 1, "unexpected argument b.png"},
        {{"a.png"}, 0, "unexpected argument a.png"},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.words, kOptions, c.positionals, &line, &error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// A leading dash alone does not decide: -1:h:10 is accepted as the value of --key, although
// --quiet in that place would be refused.
TEST(CommandLine, DashAloneAndNegativeNumbersAreNotOptions) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"-", "--key", "-1:h:10"}, kOptions, 1, &line, &error)) << error;
    EXPECT_EQ(line.positionals, Words{"-"});
    EXPECT_EQ(line.Values("--key"), Words{"-1:h:10"});
}

TEST(Numbers, WholeTextInRangeOnly) {
    uint32_t u = 7;
    int32_t s = 7;
    EXPECT_TRUE(ParseUnsigned("4294967295", &u));
    EXPECT_EQ(u, 4294967295u);
    // 4294967296 is one past the largest 32-bit value. A leading space or sign must be refused
    // too, though strtoul would accept them and wrap -1 round.
    for (const char* bad : {"", "4294967296", "12a", " 1", "+1", "-1", "99999999999"}) EXPECT_FALSE(ParseUnsigned(bad, &u)) << bad;
    EXPECT_TRUE(ParseSigned("-2147483648", &s));
    EXPECT_EQ(s, INT32_MIN);
    EXPECT_TRUE(ParseSigned("2147483647", &s));
    // 2147483648 and -2147483649 each lie one step outside the signed range.
    for (const char* bad : {"", "-", "2147483648", "-2147483649", "--1", "1.5"}) EXPECT_FALSE(ParseSigned(bad, &s)) << bad;
}

TEST(FrameSize, WidthByHeightBothPositive) {
    int32_t w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(ParseFrameSize("1280x720", &w, &h, &error));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // The two messages separate text that does not parse from numbers that parse but are not
    // positive. A width too large for 32 bits counts as the first kind, and only a lower-case x
    // separates the numbers.
    const std::pair<const char*, const char*> cases[] = {
        {"1280", "frame size 1280 is not WIDTHxHEIGHT"},
        {"1280x", "frame size 1280x is not WIDTHxHEIGHT"},
        {"axb", "frame size axb is not WIDTHxHEIGHT"},
        {"1280X720", "frame size 1280X720 is not WIDTHxHEIGHT"},
        {"0x720", "frame size 0x720: width and height must be positive"},
        {"1280x-1", "frame size 1280x-1: width and height must be positive"},
        {"99999999999x1", "frame size 99999999999x1 is not WIDTHxHEIGHT"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ParseFrameSize(c.first, &w, &h, &error)) << c.first;
        EXPECT_EQ(error, c.second);
    }
}

TEST(NumberedNames, OneDecimalConversionZeroPadded) {
    NumberedNames names;
    std::string error;
    ASSERT_TRUE(ParseNumberedNames("in/%04d.png", &names, &error)) << error;
    // The width is a minimum: 7 is padded to 0007, while 12345 keeps all five digits.
    EXPECT_EQ(names.Name(7), "in/0007.png");
    EXPECT_EQ(names.Name(12345), "in/12345.png");
    ASSERT_TRUE(ParseNumberedNames("100%%/f%d.bmp", &names, &error)) << error;
    EXPECT_EQ(names.Name(3), "100%/f3.bmp");
    // Ten digits hold every frame number; an eleventh would only ever be a zero.
    ASSERT_TRUE(ParseNumberedNames("%010d.png", &names, &error)) << error;
    EXPECT_EQ(names.Name(42), "0000000042.png");
    // In order: two conversions, a stray percent sign beside a valid one, two conversions around
    // an escaped percent, a width far too large, and one just over the ten-digit limit.
    for (const char* bad : {"%d%d.png", "50% off %03d.png", "%03d-%%%d.png", "f%099999999999d.png", "%011d.png"}) {
        EXPECT_FALSE(ParseNumberedNames(bad, &names, &error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

// Only a %d or %0Nd makes numbered names; any other percent sign is part of a picture's name.
TEST(NumberedNames, OnlyDecimalConversionsMakeANamePattern) {
    // Pairs of percent signs are consumed first, so %%d holds no conversion but %%%d does. The
    // last row counts as numbered although ParseNumberedNames refuses it, so such a pattern can be
    // reported as an error instead of passing for a plain file name.
    const std::pair<const char*, bool> cases[] = {
        {"50%.jpg", false},  {"100%%.png", false}, {"%%d.png", false},  {"f%3d.png", false},
        {"in/%s.png", false}, {"%0d.png", false},  {"photo.png", false}, {"f%", false},
        {"a%d", true},       {"%04d.png", true},   {"%%%d.png", true},  {"50% off %03d.png", true},
    };
    for (const auto& c : cases) EXPECT_EQ(LooksNumbered(c.first), c.second) << c.first;
}

// The bar has 24 cells, rounded down: 50 of 200 fills 6, and 90000 of 100000 gives 21.6, shown as
// 21. Time left is the remaining frames over the average rate: 150 / 25 = 6 seconds. With no frame
// done there is no rate to divide by, so that field stays empty after its two spaces. A total of 0
// means unknown and drops the bar.
TEST(Progress, LineWithAndWithoutATotal) {
    EXPECT_EQ(FormatProgress(50, 200, 2.0), "[######..................] 50/200 frames  25.0 fps  0:06 left");
    EXPECT_EQ(FormatProgress(200, 200, 4.0), "[########################] 200/200 frames  50.0 fps  0:00 left");
    EXPECT_EQ(FormatProgress(0, 200, 0.0), "[........................] 0/200 frames  0.0 fps  ");
    EXPECT_EQ(FormatProgress(90000, 100000, 3600.0),
              "[#####################...] 90000/100000 frames  25.0 fps  6:40 left");
    EXPECT_EQ(FormatProgress(120, 0, 4.0), "120 frames  30.0 fps");
    // More seconds left than 32 bits hold.
    EXPECT_EQ(FormatProgress(1, uint64_t{1} << 40, 1.0),
              "[........................] 1/1099511627776 frames  1.0 fps  305419896:36:15 left");
}

// One frame is "1 frame"; the bar's noun follows the total, as in "1/2 frames".
TEST(Progress, OneFrameIsSingular) {
    // Without a total the noun follows the frames done, so this line is singular on its own count.
    EXPECT_EQ(FormatProgress(1, 0, 1.0), "1 frame  1.0 fps");
    EXPECT_EQ(FormatProgress(0, 0, 1.0), "0 frames  0.0 fps");
    EXPECT_EQ(FormatProgress(1, 1, 1.0), "[########################] 1/1 frame  1.0 fps  0:00 left");
    EXPECT_EQ(FormatProgress(0, 1, 0.0), "[........................] 0/1 frame  0.0 fps  ");
    EXPECT_EQ(FormatProgress(1, 2, 1.0), "[############............] 1/2 frames  1.0 fps  0:01 left");
}

TEST(Counted, OneIsSingularAndEveryOtherCountPlural) {
    // 11, 21 and -1 show that only the exact value 1 is singular, not a last digit or a magnitude
    // of 1.
    const std::pair<long long, const char*> cases[] = {
        {0, "0 frames"}, {1, "1 frame"}, {2, "2 frames"}, {11, "11 frames"}, {21, "21 frames"}, {-1, "-1 frames"},
    };
    for (const auto& c : cases) EXPECT_EQ(Counted(c.first, "frame"), c.second) << c.first;
    EXPECT_EQ(Counted(uint64_t{1}, "check"), "1 check");
    EXPECT_EQ(Counted(size_t{3}, "message"), "3 messages");
}

}  // namespace
