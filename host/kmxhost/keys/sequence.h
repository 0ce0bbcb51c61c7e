// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Key frames as a host keeps them: a key sequence whose key array and option blocks come from
// the global heap, so that the host library's kmx32FreeKeySeq releases them.
#pragma once

#include <vector>

#include "effect/param_block.h"
#include "frames.h"

// Fills `sequence` (its endTime included); false when out of memory, with nothing left taken.
bool NewKeySeq(const std::vector<KeyFrame>& keys, int32_t endTime, KeySeq* sequence);
// The keys of a sequence, in its order.
std::vector<KeyFrame> KeysOf(const KeySeq& sequence);
