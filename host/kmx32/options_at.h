// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The options of a key sequence at one time, as the host works them out for its own use.
#pragma once

#include "module/interface/records.h"

// Allocates a block through paramProc and fills it with the options at time: the found key's
// block, interpolated from the key before it when clipLength is above 1. Null when there are
// no keys or no memory; release it with ReleaseOptions.
ParamBlock* OptionsAt(KeySeq* sequence, ParamProc paramProc, unsigned clipLength, unsigned time);
void ReleaseOptions(ParamProc paramProc, ParamBlock* block);
// The same options written into a block of the caller's; false (block untouched) without keys.
bool FillOptionsAt(KeySeq* sequence, ParamProc paramProc, unsigned clipLength, unsigned time, ParamBlock* block);
