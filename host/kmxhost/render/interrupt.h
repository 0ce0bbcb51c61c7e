// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Ctrl-C in a terminal, or SIGINT in a pipe (Wine turns both into a console control event),
// ends a render after the frame in flight, so that every frame written is whole.
#pragma once

// The exit code of a program ended by SIGINT, as shells report it (128 + 2).
constexpr int kExitInterrupted = 130;

// From here on, Ctrl-C only asks the render to stop.
void CatchInterrupt();
bool Interrupted();
// The one line on stderr after an interrupted render.
void ReportInterrupted(unsigned long long framesWritten);
