// The deck's sound effects now come from game/platform/sound.h; this header only forwards to
// it for code written against the stand-ins, and goes when nothing includes it.
#pragma once

#include "game/platform/sound.h"
