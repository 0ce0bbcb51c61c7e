// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmAction code 0: the settings dialog on a duplicate of the host's key frames.
#pragma once

#include "module/interface/records.h"

int ConfigureAction(ActionRecord* record);
