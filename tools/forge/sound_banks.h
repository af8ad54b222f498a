// The game's effect banks (.QVW): a count, a table of offsets from byte 4, then one WAVE
// image an effect.
#pragma once

#include <vector>

#include "tools/forge/forge.h"

namespace forge {

// Every bank holds effects 0..32, the highest number the game plays; the space bank's first
// twelve are the space screens' own.
inline constexpr int kBankEffects = 33;
inline constexpr int kSpaceEffects = 12;

const std::vector<const char*>& sound_bank_names();
Bytes sound_bank(const char* name);

} // namespace forge
