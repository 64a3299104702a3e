// salvo --replay FILE: a recorded match watched in the game's window.
#pragma once

#include "program/real_platform.h"

namespace salvo::program {

/// Returns the exit status, as salvo-headless --replay's.
int Watch(const RealPlatform& real);

}  // namespace salvo::program
