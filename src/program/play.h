// salvo: a run of matches in the window, with the player's loop around them (pause, play
// again, the record and the history), recorded with --record.
#pragma once

#include "program/real_platform.h"

namespace salvo::program {

/// Plays until the player quits; each match lasts `matchSeconds`. Returns the exit status.
int Play(const RealPlatform& real, int matchSeconds);

}  // namespace salvo::program
