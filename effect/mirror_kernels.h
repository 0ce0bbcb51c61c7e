// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Pure band kernels over plain pointers and sizes; no records, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "row_copy.h"

// ⌊size/2⌋, rounded toward minus infinity for negative sizes too.
inline int64_t FloorHalf(int64_t size) { return size >= 0 ? size / 2 : -((1 - size) / 2); }

// Row pass: destination row i (0 = top) takes a whole source row, found by the band rule,
// copied in one piece by `copy`. The full-period variant serves fieldMode 0, the half-period
// one every other field mode.
void MirrorRowsFullPeriod(const uint8_t* const* srcRows, uint8_t* const* dstRows, int64_t rows,
                          size_t rowBytes, int32_t size, RowCopy copy = CopyRow);
void MirrorRowsHalfPeriod(const uint8_t* const* srcRows, uint8_t* const* dstRows, int64_t rows,
                          size_t rowBytes, int32_t size, RowCopy copy = CopyRow);

// Column pass on one row: pixel x takes pixel x - ⌊s/2⌋ + (x mod s), or itself when that
// falls outside the row. Pixels move as whole units of pixelBytes. This is the straightforward
// loop form, a counter and a base per pixel; the kernels of column_kernels.h must match it
// byte for byte.
void MirrorColumnsLoop(const uint8_t* src, uint8_t* dst, int32_t width, int32_t pixelBytes,
                       int32_t size);
