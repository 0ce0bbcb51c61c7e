// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The host library's key-sequence operations.
#include <cstring>

#include "module/interface/kmx32.h"
#include "options_at.h"

namespace {

// A sequence made by a host has no parameter callback until a module hands one back; its
// blocks then come straight from the global heap, fixed ones: Wine gives a process at most
// 65,536 movable blocks, which a copy of one a key would use up. The module's callback frees
// a fixed block as well as its own movable ones.
ParamBlock* AllocateBlock(ParamProc paramProc, int blockSize) {
    ParamBlock* block = nullptr;
    if (paramProc) {
        paramProc(kParamAllocate, 0, &block, nullptr, nullptr);
        return block;
    }
    return static_cast<ParamBlock*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, blockSize));
}

void CopyBlock(ParamProc paramProc, ParamBlock* target, Key* source, int blockSize) {
    if (paramProc)
        paramProc(kParamCopy, 0, &target, source, nullptr);
    else
        std::memcpy(target, source->block, blockSize);
}

void FreeBlock(ParamProc paramProc, ParamBlock* block) {
    if (!block) return;
    if (paramProc) {
        paramProc(kParamFree, 0, &block, nullptr, nullptr);
        return;
    }
    HGLOBAL handle = GlobalHandle(block);
    GlobalUnlock(handle);
    GlobalFree(handle);
}

void FreeKeys(ParamProc paramProc, Key* keys, int32_t count) {
    for (int32_t i = 0; i < count; ++i) FreeBlock(paramProc, keys[i].block);
    HGLOBAL handle = GlobalHandle(keys);
    GlobalUnlock(handle);
    GlobalFree(handle);
}

}  // namespace

// One key: key 0. Two or more: the first key from 1 on whose time is not below the asked
// time, else the last; so a key before the found one always exists.
extern "C" int WINAPI kmx32FindKey(KeySeq* sequence, Key** found, unsigned, unsigned time) {
    if (!sequence || sequence->count <= 0 || !sequence->keys) return 0;
    int32_t index = 0;
    if (sequence->count > 1) {
        index = 1;
        while (index < sequence->count - 1 && sequence->keys[index].time < time) ++index;
    }
    *found = &sequence->keys[index];
    return 1;
}

extern "C" int WINAPI kmx32DupKeySeq(const KeySeq* source, KeySeq* copy, int blockSize) {
    KeySeq result = *source;
    result.keys = nullptr;
    if (source->count > 0) {
        const SIZE_T bytes = static_cast<SIZE_T>(source->count) * sizeof(Key);
        if (bytes / sizeof(Key) != static_cast<SIZE_T>(source->count)) return 0;
        result.keys = static_cast<Key*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes));
        if (!result.keys) return 0;
        for (int32_t i = 0; i < source->count; ++i) {
            result.keys[i].time = source->keys[i].time;
            result.keys[i].block = AllocateBlock(source->paramProc, blockSize);
            if (!result.keys[i].block) {
                FreeKeys(source->paramProc, result.keys, i);
                return 0;
            }
            CopyBlock(source->paramProc, result.keys[i].block, &source->keys[i], blockSize);
        }
    }
    *copy = result;
    return 1;
}

extern "C" int WINAPI kmx32FreeKeySeq(KeySeq* sequence) {
    if (!sequence) return 0;
    if (sequence->keys) FreeKeys(sequence->paramProc, sequence->keys, sequence->count);
    sequence->keys = nullptr;
    sequence->count = 0;
    return 1;
}

ParamBlock* OptionsAt(KeySeq* sequence, ParamProc paramProc, unsigned clipLength, unsigned time) {
    Key* found = nullptr;
    if (!kmx32FindKey(sequence, &found, clipLength, time)) return nullptr;
    ParamBlock* options = nullptr;
    if (!paramProc(kParamAllocate, 0, &options, nullptr, nullptr)) return nullptr;
    paramProc(kParamCopy, 0, &options, found, nullptr);
    if (clipLength > 1 && found != sequence->keys)
        paramProc(kParamInterpolate, time, &options, found - 1, found);
    return options;
}

bool FillOptionsAt(KeySeq* sequence, ParamProc paramProc, unsigned clipLength, unsigned time, ParamBlock* block) {
    Key* found = nullptr;
    if (!kmx32FindKey(sequence, &found, clipLength, time)) return false;
    *block = *found->block;
    if (clipLength > 1 && found != sequence->keys) paramProc(kParamInterpolate, time, &block, found - 1, found);
    return true;
}

void ReleaseOptions(ParamProc paramProc, ParamBlock* block) {
    if (block) paramProc(kParamFree, 0, &block, nullptr, nullptr);
}

// 1 when the interpolated options at the two times are the same bytes.
extern "C" int WINAPI KeyBlocksEqual(KeySeq* sequence, ParamProc paramProc, unsigned otherTime,
                                     unsigned time, int blockSize) {
    if (!paramProc) paramProc = sequence ? sequence->paramProc : nullptr;
    if (!paramProc) return 0;
    const unsigned interpolate = 2;
    ParamBlock* other = OptionsAt(sequence, paramProc, interpolate, otherTime);
    ParamBlock* here = OptionsAt(sequence, paramProc, interpolate, time);
    const bool equal = other && here && std::memcmp(other, here, blockSize) == 0;
    ReleaseOptions(paramProc, other);
    ReleaseOptions(paramProc, here);
    return equal ? 1 : 0;
}
