// The deck compiler: a deck description to a .ZUL map, with the rooms split into convex
// segments of 3 to 7 corners, the sides, neighbours and view-edge entries, and the spare
// empty monster records. Every map it writes has passed the game's own validator.
#pragma once

#include "tools/forge/deck_source.h"
#include "tools/forge/forge.h"

namespace forge {

inline constexpr int kDeckCoordinateLimit = 16383;

// Throws std::runtime_error naming the deck and the fault.
Bytes compile_deck(const DeckSource& deck);

} // namespace forge
