// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "sequence.h"

#include <algorithm>

#include "module/interface/kmx32.h"

namespace {

// Fixed blocks, not movable ones: Wine gives a process at most 65,536 movable blocks at a time,
// and with one a key a clip stopped short of that many keys. The module needs nothing but an
// address that stays put, and GlobalHandle, GlobalUnlock and GlobalFree, with which the host
// library and the module's callback release a block, take either kind.
void* FixedBlock(size_t bytes) { return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes); }

}  // namespace

bool NewKeySeq(const std::vector<KeyFrame>& keys, int32_t endTime, KeySeq* sequence) {
    *sequence = {};
    sequence->endTime = endTime;
    sequence->keys = static_cast<Key*>(FixedBlock(std::max<size_t>(1, keys.size()) * sizeof(Key)));
    if (!sequence->keys) return false;
    for (const KeyFrame& key : keys) {
        auto* block = static_cast<ParamBlock*>(FixedBlock(sizeof(ParamBlock)));
        if (!block) {
            kmx32FreeKeySeq(sequence);
            return false;
        }
        *block = {key.direction, key.size};
        sequence->keys[sequence->count++] = {key.time, block};
    }
    return true;
}

std::vector<KeyFrame> KeysOf(const KeySeq& sequence) {
    std::vector<KeyFrame> keys;
    for (int32_t i = 0; i < sequence.count; ++i) {
        const ParamBlock* block = sequence.keys[i].block;
        keys.push_back({sequence.keys[i].time, block->direction, block->mirrorSize});
    }
    return keys;
}
