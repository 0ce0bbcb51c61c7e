// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// failing.kmx: a module that renders frames 0 and 1 as copies and then runs out of memory,
// saying so through the host's messageProc, as a module reports a failed render.
#include <cstring>

#include "module/interface/records.h"

namespace {

constexpr uint32_t kFailingTime = 2;
RowTables g_tables = {};  // any non-zero instance will do

}  // namespace

extern "C" int WINAPI kmExpress(FilterInfo* destination) {
    if (destination) *destination = FilterInfo{0x00040000, "failing", "failing", "failing", "tests", "tests", 8, 0, 13};
    return 1;
}

// No sample clip: a render needs keys of its own.
extern "C" int WINAPI kmGetInfo(int, int, int, void*) { return 0; }

extern "C" int WINAPI kmAction(int, ActionRecord* record) {
    switch (record->action) {
        case kActionBegin:
            record->instance = &g_tables;
            return 1;
        case kActionFrame: {
            if (record->time >= kFailingTime) {
                record->messageProc(1, 0, "not enough memory for this frame", 0);
                return 0;
            }
            const BITMAPINFOHEADER* header = record->bitmapInfo;
            const size_t stride = (static_cast<size_t>(header->biWidth) * 3 + 3) & ~size_t{3};
            std::memcpy(record->dstBits, record->srcBits, stride * (header->biHeight < 0 ? -header->biHeight : header->biHeight));
            return 1;
        }
        case kActionEnd:
            return 1;
        default:
            return 0;
    }
}
