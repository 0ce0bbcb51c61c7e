// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Frames and option blocks as the validator hands them to a module: guard bytes around every
// buffer, so that a write outside it shows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "effect/param_block.h"
#include "effect/render_record.h"
#include "reference/frame_pair.h"

// An option block of `bytes` bytes in 32-bit words, with guard words behind it.
class OptionBlock {
public:
    static constexpr uint32_t kGuard = 0xA5C3E10Fu;
    OptionBlock(uint32_t bytes, const std::vector<uint32_t>& words) : size_((bytes + 3) / 4) {
        words_.assign(size_ + 4, kGuard);
        for (size_t i = 0; i < size_ && i < words.size(); ++i) words_[i] = words[i];
    }
    ParamBlock* Get() { return reinterpret_cast<ParamBlock*>(words_.data()); }
    std::vector<uint32_t> Words() const { return std::vector<uint32_t>(words_.begin(), words_.begin() + size_); }
    bool GuardsIntact() const {
        for (size_t i = size_; i < words_.size(); ++i)
            if (words_[i] != kGuard) return false;
        return true;
    }

private:
    size_t size_;
    std::vector<uint32_t> words_;
};

// A render record over a pair, with the options in `block`.
inline RenderRecord RecordOver(FramePair* pair, ParamBlock* block) {
    RenderRecord record = {};
    record.srcBits = pair->src.Bits();
    record.dstBits = pair->dst.Bits();
    record.block = block;
    record.width = pair->src.width;
    record.pixelBytes = pair->src.pixelBytes;
    record.rowBytes = pair->src.width * pair->src.pixelBytes;
    record.height = pair->src.RecordHeight();
    return record;
}
