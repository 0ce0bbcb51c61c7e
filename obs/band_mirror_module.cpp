// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// The module's entry points: its locale and its one filter.
#include <obs-module.h>

#include "band_mirror_filter.h"
#include "band_mirror_version.h"

OBS_DECLARE_MODULE()
OBS_MODULE_USE_DEFAULT_LOCALE("band-mirror", "en-US")

MODULE_EXPORT const char* obs_module_description(void) {
    return "Band Mirror: bands of rows or columns, each showing the picture around it squeezed to half";
}

bool obs_module_load(void) {
    RegisterBandMirrorFilter();
    blog(LOG_INFO, "[band-mirror] version %s loaded", BAND_MIRROR_VERSION);
    return true;
}
