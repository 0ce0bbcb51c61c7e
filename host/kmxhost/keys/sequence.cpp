// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "sequence.h"

#include <algorithm>

#include "effect/global_heap.h"
#include "module/interface/kmx32.h"

bool NewKeySeq(const std::vector<KeyFrame>& keys, int32_t endTime, KeySeq* sequence) {
    *sequence = {};
    sequence->endTime = endTime;
    sequence->keys = static_cast<Key*>(GlobalBlockAlloc(std::max<size_t>(1, keys.size()) * sizeof(Key)));
    if (!sequence->keys) return false;
    for (const KeyFrame& key : keys) {
        auto* block = static_cast<ParamBlock*>(GlobalBlockAlloc(sizeof(ParamBlock)));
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
