// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Key frames as typed and as key files: what they read as, and each error with its text.
#include <gtest/gtest.h>

#include "host/kmxhost/keys/frames.h"

// Beside KeyFrame itself, where GoogleTest's lookup finds them.
bool operator==(const KeyFrame& a, const KeyFrame& b) {
    return a.time == b.time && a.direction == b.direction && a.size == b.size;
}

std::ostream& operator<<(std::ostream& out, const KeyFrame& key) {
    return out << key.time << ":" << key.direction << ":" << key.size;
}

namespace {

TEST(KeyArgument, TimeDirectionSize) {
    const std::pair<const char*, KeyFrame> cases[] = {
        {"0:h:10", {0, 0, 10}}, {"99:v:70", {99, 1, 70}}, {"4294967295:h:2", {4294967295u, 0, 2}},
        {"5:v:0", {5, 1, 0}},   {"5:h:-3", {5, 0, -3}},   {"5:h:1000", {5, 0, 1000}},
    };
    for (const auto& c : cases) {
        KeyFrame key = {};
        std::string error;
        EXPECT_TRUE(ParseKeyArgument(c.first, &key, &error)) << c.first << ": " << error;
        EXPECT_EQ(key, c.second) << c.first;
    }
}

TEST(KeyArgument, EachSyntaxErrorNamesTheKey) {
    for (const char* bad : {"", "0", "0:h", "0:h:", "0:x:10", "0:H:10", "0:h:10:4", "a:h:10", "-1:h:10",
                            "4294967296:h:10", "0:h:2147483648", "0:h:1.5", " 0:h:10", "0::10", "0;h;10"}) {
        KeyFrame key = {};
        std::string error;
        EXPECT_FALSE(ParseKeyArgument(bad, &key, &error)) << bad;
        EXPECT_EQ(error, std::string("key \"") + bad + "\" is not TIME:h|v:SIZE");
    }
}

TEST(KeyFile, LinesCommentsAndBlankLines) {
    KeyFile file;
    std::string error;
    ASSERT_TRUE(ParseKeyFile("# my clip\n\n0 h 10   # start\r\n\t12\tv\t70\n\n# end\n30 h 5", &file, &error)) << error;
    EXPECT_EQ(file.keys, (std::vector<KeyFrame>{{0, 0, 10}, {12, 1, 70}, {30, 0, 5}}));
    EXPECT_FALSE(file.byteOrderMark);
    EXPECT_EQ(file.lineEnding, "\n");
}

// Editors on Windows start a UTF-8 file with a byte-order mark; CRLF files keep CRLF.
TEST(KeyFile, ByteOrderMarkAndLineEnding) {
    KeyFile file;
    std::string error;
    ASSERT_TRUE(ParseKeyFile("\xEF\xBB\xBF" "0 h 10\r\n# a comment\r\n5 v 20\r\n", &file, &error)) << error;
    EXPECT_EQ(file.keys, (std::vector<KeyFrame>{{0, 0, 10}, {5, 1, 20}}));
    EXPECT_TRUE(file.byteOrderMark);
    EXPECT_EQ(file.lineEnding, "\r\n");
    EXPECT_EQ(FormatKeyFile(file, {{0, 0, 10}, {5, 1, 20}}), "\xEF\xBB\xBF" "0 h 10\r\n# a comment\r\n5 v 20\r\n");
}

// Written back, only the lines of changed keys change: every comment stays where it stood, a
// comment on a key's line goes with that key, and new lines take the file's line ending.
TEST(KeyFile, WriteBackChangesOnlyTheLinesOfChangedKeys) {
    const std::string original = "# my clip\r\n\r\n0   h 10   # start\r\n# the middle\r\n\t12\tv\t70\r\n\r\n30 h 5 # end";
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string before;
        std::vector<KeyFrame> keys;
        std::string written;
    };
    const Case cases[] = {
        {"nothing edited", original, {{0, 0, 10}, {12, 1, 70}, {30, 0, 5}}, original},
        {"a size", original, {{0, 0, 10}, {12, 1, 33}, {30, 0, 5}},
         "# my clip\r\n\r\n0   h 10   # start\r\n# the middle\r\n\t12 v 33\r\n\r\n30 h 5 # end"},
        {"a direction, with its comment", original, {{0, 1, 10}, {12, 1, 70}, {30, 0, 5}},
         "# my clip\r\n\r\n0 v 10   # start\r\n# the middle\r\n\t12\tv\t70\r\n\r\n30 h 5 # end"},
        {"keys added before, between and after", original, {{0, 0, 10}, {4, 1, 4}, {12, 1, 70}, {30, 0, 5}, {40, 0, 9}},
         "# my clip\r\n\r\n0   h 10   # start\r\n4 v 4\r\n# the middle\r\n\t12\tv\t70\r\n\r\n30 h 5 # end\r\n40 h 9\r\n"},
        {"a key gone, with its comment", original, {{0, 0, 10}, {12, 1, 70}},
         "# my clip\r\n\r\n0   h 10   # start\r\n# the middle\r\n\t12\tv\t70\r\n\r\n"},
        // The byte-order mark is no line: a key before a first line that is a key goes right
        // after the mark, and one after a last line without an ending still gets a line break.
        {"a key before the first, after a byte-order mark", bom + "5 h 10\r\n9 v 20\r\n", {{0, 1, 3}, {5, 0, 10}, {9, 1, 20}},
         bom + "0 v 3\r\n5 h 10\r\n9 v 20\r\n"},
        {"the first key replaced, after a byte-order mark", bom + "5 h 10\r\n", {{0, 1, 3}},
         bom + "0 v 3\r\n"},
        {"a key after a last line without an ending", bom + "5 h 10", {{5, 0, 10}, {9, 1, 20}},
         bom + "5 h 10\n9 v 20\n"},
        {"a key before the first, with no byte-order mark", "5 h 10\n", {{0, 1, 3}, {5, 0, 10}},
         "0 v 3\n5 h 10\n"},
    };
    std::string error;
    for (const Case& c : cases) {
        KeyFile file;
        ASSERT_TRUE(ParseKeyFile(c.before, &file, &error)) << c.what << ": " << error;
        const std::string text = FormatKeyFile(file, c.keys);
        EXPECT_EQ(text, c.written) << c.what;
        KeyFile again;
        ASSERT_TRUE(ParseKeyFile(text, &again, &error)) << c.what << ": " << error;
        EXPECT_EQ(again.keys, c.keys) << c.what;
    }
    // A key before the file's first goes below the comments at the top.
    KeyFile later;
    ASSERT_TRUE(ParseKeyFile("# top\n5 h 10\n", &later, &error));
    EXPECT_EQ(FormatKeyFile(later, {{0, 1, 3}, {5, 0, 10}}), "# top\n0 v 3\n5 h 10\n");
    // A file that did not exist: the keys, one a line.
    EXPECT_EQ(FormatKeyFile(KeyFile(), {{0, 0, 10}, {29, 0, 70}}), "0 h 10\n29 h 70\n");
}

TEST(KeyFile, ErrorsNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"0 h 10\n5 x 20\n", "line 2: \"5 x 20\" is not TIME h|v SIZE"},
        {"0 h\n", "line 1: \"0 h\" is not TIME h|v SIZE"},
        {"# a\n0 h 10 7\n", "line 2: \"0 h 10 7\" is not TIME h|v SIZE"},
        {"0:h:10\n", "line 1: \"0:h:10\" is not TIME h|v SIZE"},
        {"0 h ten\n", "line 1: \"0 h ten\" is not TIME h|v SIZE"},
        {"# only a comment\n\n", "no key frames in it"},
        {"", "no key frames in it"},
    };
    for (const auto& c : cases) {
        KeyFile file;
        std::string error;
        EXPECT_FALSE(ParseKeyFile(c.first, &file, &error)) << c.first;
        EXPECT_EQ(error, c.second);
    }
}

TEST(KeyTimes, MustRiseStrictly) {
    std::string error;
    EXPECT_TRUE(CheckKeyTimes({}, &error));
    EXPECT_TRUE(CheckKeyTimes({{0, 0, 10}, {1, 0, 10}, {99, 1, 70}}, &error));
    EXPECT_FALSE(CheckKeyTimes({{0, 0, 10}, {9, 1, 70}, {9, 0, 20}}, &error));
    EXPECT_EQ(error, "key times must rise: 9 comes after 9");
    EXPECT_FALSE(CheckKeyTimes({{10, 0, 10}, {3, 1, 70}}, &error));
    EXPECT_EQ(error, "key times must rise: 3 comes after 10");
    // A key at the last 32-bit time would need a clip of 2^32 frames.
    EXPECT_TRUE(CheckKeyTimes({{0, 0, 10}, {4294967294u, 1, 70}}, &error));
    EXPECT_FALSE(CheckKeyTimes({{0, 0, 10}, {4294967295u, 1, 70}}, &error));
    EXPECT_EQ(error, "key time 4294967295 is past the last a clip can reach, 4294967294: "
                     "its clip would have more frames than can be counted");
}

TEST(KeySizes, OutsideTwoToHundredWarnedOnly) {
    const std::vector<std::string> warnings = KeySizeWarnings({{0, 0, 2}, {1, 0, 1}, {2, 1, 100}, {3, 0, 101}, {4, 0, -5}});
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "the key at time 1 has band size 1, outside 2..100; the module gets it as it is",
                            "the key at time 3 has band size 101, outside 2..100; the module gets it as it is",
                            "the key at time 4 has band size -5, outside 2..100; the module gets it as it is"}));
}

}  // namespace
