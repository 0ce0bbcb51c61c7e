// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Registers the filter kind "band_mirror_filter" with libobs.
void RegisterBandMirrorFilter();
