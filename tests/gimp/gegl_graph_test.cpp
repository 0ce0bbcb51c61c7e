// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// The operation in a GEGL graph of the test's own (buffer-source, bandmirror:band-mirror,
// write-buffer) on buffers of random bytes in babl formats of 1 to 32 bytes a pixel, float and
// double among them, at extents that do not start at 0, 0, rendered in small pieces on one
// thread and on eight: every byte is the engine's. GEGL_PATH names the operation's folder.
#include <gegl.h>
#include <gegl-plugin.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "effect/band_index_map.h"
#include "effect/render_record.h"

namespace {

constexpr const char* kOperation = "bandmirror:band-mirror";

struct GraphCase {
    const char* format;
    bool vertical;
    int bandSize;
    GeglRectangle extent;
    int threads;
};

// The engine's render of a whole picture of rows rowBytes apart, top row first.
std::vector<uint8_t> EngineRender(const std::vector<uint8_t>& picture, const GraphCase& c, size_t pixelBytes) {
    const size_t rowBytes = c.extent.width * pixelBytes, stride = (rowBytes + 3) & ~size_t{3};
    std::vector<uint8_t> src(stride * c.extent.height), dst(src.size()), out(picture.size());
    for (int y = 0; y < c.extent.height; ++y) std::memcpy(&src[y * stride], &picture[y * rowBytes], rowBytes);
    ParamBlock options = {c.vertical ? 1 : 0, c.bandSize};
    RenderRecord record = {};
    record.srcBits = src.data();
    record.dstBits = dst.data();
    record.block = &options;
    record.width = c.extent.width;
    record.pixelBytes = static_cast<int32_t>(pixelBytes);
    record.rowBytes = static_cast<int32_t>(rowBytes);
    record.height = -c.extent.height;
    EXPECT_EQ(MirrorRenderOneFrame(&record), kRenderDone);
    for (int y = 0; y < c.extent.height; ++y) std::memcpy(&out[y * rowBytes], &dst[y * stride], rowBytes);
    return out;
}

// A graph from a buffer of the case's format to a buffer of the same format.
struct Graph {
    GeglNode* root = gegl_node_new();
    GeglBuffer* input;
    GeglBuffer* output;
    GeglNode* operation;
    GeglNode* sink;
    Graph(const GraphCase& c, const std::vector<uint8_t>& picture) {
        const Babl* format = babl_format(c.format);
        input = gegl_buffer_new(&c.extent, format);
        output = gegl_buffer_new(&c.extent, format);
        gegl_buffer_set(input, &c.extent, 0, format, picture.data(), GEGL_AUTO_ROWSTRIDE);
        GeglNode* source = gegl_node_new_child(root, "operation", "gegl:buffer-source", "buffer", input, nullptr);
        operation = gegl_node_new_child(root, "operation", kOperation, "vertical", c.vertical ? TRUE : FALSE,
                                        "band-size", c.bandSize, nullptr);
        sink = gegl_node_new_child(root, "operation", "gegl:write-buffer", "buffer", output, nullptr);
        gegl_node_link_many(source, operation, sink, nullptr);
    }
    ~Graph() {
        g_object_unref(root);
        g_object_unref(input);
        g_object_unref(output);
    }
};

class GeglGraph : public testing::TestWithParam<GraphCase> {};

TEST_P(GeglGraph, EveryByteIsTheEngines) {
    const GraphCase& c = GetParam();
    const Babl* format = babl_format(c.format);
    const size_t pixelBytes = babl_format_get_bytes_per_pixel(format);
    std::vector<uint8_t> picture(size_t(c.extent.width) * c.extent.height * pixelBytes);
    std::mt19937 random(pixelBytes * 1000 + c.bandSize);
    for (uint8_t& byte : picture) byte = static_cast<uint8_t>(random());

    g_object_set(gegl_config(), "threads", c.threads, nullptr);
    Graph graph(c, picture);
    gegl_node_process(graph.sink);
    std::vector<uint8_t> result(picture.size());
    gegl_buffer_get(graph.output, &c.extent, 1.0, format, result.data(), GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
    const std::vector<uint8_t> expected = EngineRender(picture, c, pixelBytes);
    size_t first = 0;
    while (first < result.size() && result[first] == expected[first]) ++first;
    ASSERT_EQ(first, result.size()) << "first wrong byte at pixel " << first / pixelBytes << " of " << c.format;
}

const GraphCase kGraphCases[] = {
    {"RGBA float", true, 10, {37, -11, 321, 241}, 8},
    {"RGBA float", false, 70, {0, 0, 600, 400}, 8},
    {"R'G'B' float", false, 3, {-64, 5, 321, 241}, 1},
    {"Y u8", true, 2, {-5, 7, 321, 241}, 8},
    {"Y'A u16", false, 100, {3, 3, 600, 400}, 8},
    {"R'G'B' u16", true, 10, {0, 0, 321, 241}, 8},
    {"R'G'B' u8", true, 100, {11, 0, 600, 400}, 1},
    {"RGBA double", true, 21, {-7, -9, 321, 241}, 8},
    {"RGB double", false, 21, {5, 9, 321, 241}, 8},
};
INSTANTIATE_TEST_SUITE_P(Formats, GeglGraph, testing::ValuesIn(kGraphCases));

// A piece of the result asks for the rows (or columns) its bands read, and no more; a change of
// one source row redraws every output row that shows it.
TEST(GeglGraphRegions, APieceAsksForItsBandsWindow) {
    for (const bool vertical : {false, true}) {
        const GraphCase c = {"RGBA float", vertical, 10, {20, 30, 600, 400}, 1};
        std::vector<uint8_t> picture(size_t(600) * 400 * 16);
        Graph graph(c, picture);
        gegl_node_process(graph.sink);
        GeglOperation* operation = gegl_node_get_gegl_operation(graph.operation);
        const uint32_t count = vertical ? 600 : 400;
        std::vector<uint32_t> map;
        ASSERT_TRUE(bandmirror::BandIndexMap(vertical, 10, count, &map));

        const GeglRectangle piece = vertical ? GeglRectangle{20 + 128, 30 + 64, 64, 64}
                                             : GeglRectangle{20 + 128, 30 + 100, 64, 64};
        const uint32_t start = vertical ? 128 : 100;
        const uint32_t lo = *std::min_element(map.begin() + start, map.begin() + start + 64);
        const uint32_t hi = *std::max_element(map.begin() + start, map.begin() + start + 64);
        const GeglRectangle want = vertical ? GeglRectangle{20 + int(lo), piece.y, int(hi - lo + 1), piece.height}
                                            : GeglRectangle{piece.x, 30 + int(lo), piece.width, int(hi - lo + 1)};
        const GeglRectangle asked = gegl_operation_get_required_for_output(operation, "input", &piece);
        EXPECT_TRUE(gegl_rectangle_equal(&asked, &want))
            << (vertical ? "columns " : "rows ") << asked.x << "," << asked.y << " " << asked.width << "x" << asked.height;

        const uint32_t changed = map[150];  // a source row some output row shows
        const GeglRectangle row = vertical ? GeglRectangle{20 + int(changed), 30, 1, 400}
                                           : GeglRectangle{20, 30 + int(changed), 600, 1};
        const GeglRectangle redrawn = gegl_operation_get_invalidated_by_change(operation, "input", &row);
        int shown = 0;
        for (uint32_t i = 0; i < count; ++i) {
            if (map[i] != changed) continue;
            ++shown;
            const GeglRectangle output = vertical ? GeglRectangle{20 + int(i), 30, 1, 400}
                                                  : GeglRectangle{20, 30 + int(i), 600, 1};
            EXPECT_TRUE(gegl_rectangle_contains(&redrawn, &output)) << "output " << i << " shows source " << changed;
        }
        EXPECT_GT(shown, 0);
        EXPECT_LT(vertical ? redrawn.width : redrawn.height, 64) << "a one-row change redraws far more than its bands";
    }
}

}  // namespace

int main(int argc, char** argv) {
    gegl_init(&argc, &argv);
    // Small pieces: the processor renders the picture in many requests, each through its window.
    g_object_set(gegl_config(), "chunk-size", 4096, nullptr);
    testing::InitGoogleTest(&argc, argv);
    if (!gegl_has_operation(kOperation)) {
        std::fprintf(stderr, "GEGL has no %s: GEGL_PATH must name its folder\n", kOperation);
        return 1;
    }
    const int status = RUN_ALL_TESTS();
    gegl_exit();
    return status;
}
