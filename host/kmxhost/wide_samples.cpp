// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "wide_samples.h"

void WideToBgr(const uint8_t* samples, size_t pixels, WideLayout layout, uint8_t* bgr) {
    auto level = [](const uint8_t* sample) { return NearestLevel(sample[0] | sample[1] << 8); };
    // The step covers all channels, so a fourth sample is passed over unread: 4 channels advance 8
    // bytes.
    const size_t step = 2 * static_cast<size_t>(layout.channels);
    for (size_t i = 0; i < pixels; ++i, samples += step, bgr += 3) {
        if (layout.channels == 1) {
            bgr[0] = bgr[1] = bgr[2] = level(samples);
        } else {
            // Green is the middle sample in both orders, so only red and blue trade places, at
            // byte offsets 0 and 4.
            const int blue = layout.redFirst ? 4 : 0, red = layout.redFirst ? 0 : 4;
            bgr[0] = level(samples + blue);
            bgr[1] = level(samples + 2);
            bgr[2] = level(samples + red);
        }
    }
}
