// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// How the row pass copies one row. A frame larger than the caches is written around them:
// streaming stores send the destination to memory without reading it into the cache first,
// where a frame that large would only push itself out again. Smaller frames stay in the cache
// for whatever reads them next, so they are copied plainly.
#pragma once

#include <cstddef>
#include <cstdint>

using RowCopy = void (*)(uint8_t* dst, const uint8_t* src, size_t bytes);

void CopyRow(uint8_t* dst, const uint8_t* src, size_t bytes);
void StreamRow(uint8_t* dst, const uint8_t* src, size_t bytes);

// Destination frames of at least this many bytes are streamed: more than the last-level cache
// of most machines (a 4K 24-bit frame is 24.9 MB, a 1080p one 6.2 MB).
constexpr uint64_t kStreamedFrameBytes = uint64_t{16} << 20;

RowCopy SelectRowCopy(uint64_t frameBytes);
// Orders the streamed stores before anything the caller does next; after the last row.
void FinishRows(RowCopy copy);
