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
    ASSERT_TRUE(ParseKeyFile("# my clip\n\n0 h 10   # start\r\n\t12\tv\t70\n\n# end\n30 h 5\n", &file, &error)) << error;
    EXPECT_EQ(file.header, (std::vector<std::string>{"# my clip", ""}));
    ASSERT_EQ(file.keys.size(), 3u);
    EXPECT_EQ(file.keys[0], (KeyFrame{0, 0, 10}));
    EXPECT_EQ(file.keys[1], (KeyFrame{12, 1, 70}));
    EXPECT_EQ(file.keys[2], (KeyFrame{30, 0, 5}));
    // Written back: the header, then the keys in the same format; it reads as the same keys.
    const std::string text = FormatKeyFile(file);
    EXPECT_EQ(text, "# my clip\n\n0 h 10\n12 v 70\n30 h 5\n");
    KeyFile again;
    ASSERT_TRUE(ParseKeyFile(text, &again, &error));
    EXPECT_EQ(again.keys, file.keys);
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
}

TEST(KeySizes, OutsideTwoToHundredWarnedOnly) {
    const std::vector<std::string> warnings = KeySizeWarnings({{0, 0, 2}, {1, 0, 1}, {2, 1, 100}, {3, 0, 101}, {4, 0, -5}});
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "the key at time 1 has band size 1, outside 2..100; the module gets it as it is",
                            "the key at time 3 has band size 101, outside 2..100; the module gets it as it is",
                            "the key at time 4 has band size -5, outside 2..100; the module gets it as it is"}));
}

}  // namespace
