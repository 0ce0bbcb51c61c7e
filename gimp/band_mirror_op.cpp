// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// bandmirror:band-mirror, the GEGL operation: the engine's index map over the input's extent
// picks the source row (or column) of each output row (or column), and whole pixels move in
// the source's own babl format, so no sample is converted on the way. A piece of the result
// asks only for the input rows (or columns) its bands read, and pieces are independent: GEGL
// may render them in its threads.

#ifdef GEGL_PROPERTIES

property_boolean(vertical, "Vertical bands", FALSE)
    description("Bands of pixel columns instead of rows")

property_int(band_size, "Band size", bandmirror::kDefaultBandSize)
    description("Height (or width) of a band, in pixels")
    value_range(kMinMirrorSize, kMaxMirrorSize)
    ui_range(kMinMirrorSize, kMaxMirrorSize)

#else

#define GEGL_OP_FILTER
#define GEGL_OP_NAME band_mirror
#define GEGL_OP_C_SOURCE band_mirror_op.cpp

#include <new>
#include <vector>

#include "band_window.h"
#include "effect/band_index_map.h"
#include "effect/pixel_gather.h"

#include "gegl-op.h"

namespace {

// The operation reads and writes the format its source gives: pixels are moved, not converted.
void Prepare(GeglOperation* operation) {
    const Babl* format = gegl_operation_get_source_format(operation, "input");
    if (!format) format = babl_format("RGBA float");
    gegl_operation_set_format(operation, "input", format);
    gegl_operation_set_format(operation, "output", format);
}

// The part of rect inside the input's extent, and that extent; false when they do not meet.
bool PieceOfPicture(GeglOperation* operation, const GeglRectangle& rect, GeglRectangle* picture,
                    GeglRectangle* piece) {
    const GeglRectangle* extent = gegl_operation_source_get_bounding_box(operation, "input");
    if (!extent) return false;
    *picture = *extent;
    return gegl_rectangle_intersect(piece, &rect, picture);
}

// The window of source rows (or columns) a piece of the result reads, counted from the
// picture's top row (or left column).
bool WindowOf(GeglProperties* o, const GeglRectangle& picture, const GeglRectangle& piece,
              bandmirror::BandWindow* window) {
    try {
        if (o->vertical)
            return bandmirror::BandWindowFor(true, o->band_size, picture.width, piece.x - picture.x, piece.width,
                                             window);
        return bandmirror::BandWindowFor(false, o->band_size, picture.height, piece.y - picture.y, piece.height,
                                         window);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The input rectangle of a window: its rows (or columns), the piece's columns (or rows).
GeglRectangle WindowRect(bool vertical, const GeglRectangle& picture, const GeglRectangle& piece,
                         const bandmirror::BandWindow& window) {
    const auto first = static_cast<gint>(window.first), count = static_cast<gint>(window.count);
    if (vertical) return GeglRectangle{picture.x + first, piece.y, count, piece.height};
    return GeglRectangle{piece.x, picture.y + first, piece.width, count};
}

GeglRectangle GetRequiredForOutput(GeglOperation* operation, const gchar*, const GeglRectangle* roi) {
    GeglProperties* o = GEGL_PROPERTIES(operation);
    GeglRectangle picture, piece;
    if (!PieceOfPicture(operation, *roi, &picture, &piece)) return GeglRectangle{0, 0, 0, 0};
    bandmirror::BandWindow window;
    // Without the map, the whole picture: process then fails on the same map.
    if (!WindowOf(o, picture, piece, &window)) return picture;
    return WindowRect(o->vertical, picture, piece, window);
}

GeglRectangle GetInvalidatedByChange(GeglOperation* operation, const gchar*, const GeglRectangle* changed) {
    GeglProperties* o = GEGL_PROPERTIES(operation);
    GeglRectangle picture, piece;
    if (!PieceOfPicture(operation, *changed, &picture, &piece)) return GeglRectangle{0, 0, 0, 0};
    guint32 first = 0, count = 0;
    bool known = false;
    try {
        known = o->vertical ? bandmirror::BandsShowing(true, o->band_size, picture.width, piece.x - picture.x,
                                                       piece.width, &first, &count)
                            : bandmirror::BandsShowing(false, o->band_size, picture.height, piece.y - picture.y,
                                                       piece.height, &first, &count);
    } catch (const std::bad_alloc&) {
    }
    if (!known) return picture;
    if (count == 0) return GeglRectangle{0, 0, 0, 0};
    if (o->vertical)
        return GeglRectangle{picture.x + static_cast<gint>(first), piece.y, static_cast<gint>(count), piece.height};
    return GeglRectangle{piece.x, picture.y + static_cast<gint>(first), piece.width, static_cast<gint>(count)};
}

// One piece of the result: its window of the input read into memory, gathered, written. Each
// call has its own map and memory, and writes only its own piece: GEGL's threads can run it
// on pieces side by side.
gboolean Process(GeglOperation* operation, GeglBuffer* input, GeglBuffer* output, const GeglRectangle* result,
                 gint) {
    GeglProperties* o = GEGL_PROPERTIES(operation);
    const Babl* format = gegl_operation_get_format(operation, "output");
    GeglRectangle picture, piece;
    if (!PieceOfPicture(operation, *result, &picture, &piece)) return TRUE;
    bandmirror::BandWindow window;
    if (!WindowOf(o, picture, piece, &window)) return FALSE;
    const GeglRectangle read = WindowRect(o->vertical, picture, piece, window);

    const size_t pixelBytes = static_cast<size_t>(babl_format_get_bytes_per_pixel(format));
    const size_t readStride = static_cast<size_t>(read.width) * pixelBytes;
    const size_t pieceStride = static_cast<size_t>(piece.width) * pixelBytes;
    std::vector<uint8_t> source, shown;
    try {
        source.resize(readStride * static_cast<size_t>(read.height));
        shown.resize(pieceStride * static_cast<size_t>(piece.height));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    gegl_buffer_get(input, &read, 1.0, format, source.data(), static_cast<gint>(readStride), GEGL_ABYSS_NONE);
    if (o->vertical)
        bandmirror::GatherColumns(source.data(), readStride, window.sourceOf.data(), shown.data(), pieceStride,
                                  static_cast<size_t>(piece.height), static_cast<size_t>(piece.width), pixelBytes);
    else
        bandmirror::GatherRows(source.data(), readStride, window.sourceOf.data(), shown.data(), pieceStride,
                               static_cast<size_t>(piece.height), pieceStride);
    gegl_buffer_set(output, &piece, 0, format, shown.data(), static_cast<gint>(pieceStride));
    return TRUE;
}

}  // namespace

static void gegl_op_class_init(GeglOpClass* klass) {
    GeglOperationClass* operation_class = GEGL_OPERATION_CLASS(klass);
    GeglOperationFilterClass* filter_class = GEGL_OPERATION_FILTER_CLASS(klass);

    operation_class->prepare = Prepare;
    operation_class->get_required_for_output = GetRequiredForOutput;
    operation_class->get_invalidated_by_change = GetInvalidatedByChange;
    // Pieces share nothing but the read-only input (and never the output: no in-place).
    operation_class->threaded = TRUE;
    operation_class->want_in_place = FALSE;
    filter_class->process = Process;

    gegl_operation_class_set_keys(operation_class,
        "name", "bandmirror:band-mirror",
        "title", "Band Mirror",
        "categories", "distort",
        "description", "Cuts the picture into bands of rows, or of pixel columns, and shows in each band "
                       "the picture around it squeezed to half its height or width",
        nullptr);
}

#endif
