// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A host's whole render run for a single frame, for the faces that render frames one at a time
// with nothing kept between them (the OBS table, the web page) and for their tests.
#include "render_record.h"

int MirrorRenderOneFrame(RenderRecord* record) {
    record->action = kRenderBegin;
    const int begun = MirrorRenderProc(record);
    if (begun != kRenderDone) return begun;
    record->action = kRenderFrame;
    const int rendered = MirrorRenderProc(record);
    record->action = kRenderEnd;
    MirrorRenderProc(record);
    return rendered;
}
