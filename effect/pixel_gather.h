// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// Whole pixels of any size (a host's format may have 1 to 16 or more bytes a pixel) copied from
// where the band index map says, with no value looked at, so that 16-bit and float samples come
// out as they went in: for the faces that move pixels in their host's own formats.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bandmirror {

// Output row i (rowBytes bytes at dst + i * dstStride) is source row rowOf[i].
void GatherRows(const uint8_t* src, size_t srcStride, const uint32_t* rowOf, uint8_t* dst, size_t dstStride,
                size_t rows, size_t rowBytes);

// One row's columns: output pixel j is source pixel columnOf[j] of srcRow. The fixed-size
// gathers know their pixelBytes and ignore the argument.
using ColumnGather = void (*)(const uint8_t* srcRow, const uint32_t* columnOf, uint8_t* dstRow, size_t columns,
                              size_t pixelBytes);

// The gather for pixels of pixelBytes bytes: a fixed-size copy for the sizes babl's formats
// and OpenFX's formats have (1, 2, 3, 4, 6, 8, 12, 16), a copy of pixelBytes for any other. Chosen
// once a tile or an image.
ColumnGather SelectColumnGather(size_t pixelBytes);

// Every row of a tile through SelectColumnGather(pixelBytes).
void GatherColumns(const uint8_t* src, size_t srcStride, const uint32_t* columnOf, uint8_t* dst, size_t dstStride,
                   size_t rows, size_t columns, size_t pixelBytes);

}  // namespace bandmirror
