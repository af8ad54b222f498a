// The deck maps of the game directory.
#pragma once

#include <vector>

#include "tools/forge/deck_generator.h"
#include "tools/forge/forge.h"

namespace forge {

// One plan for every deck file the ship and base tables name.
std::vector<DeckPlan> generated_deck_plans();
// The decks written by hand in content/decks/.
std::vector<DeckSource> hand_written_decks();
void forge_decks(const Output& out);

} // namespace forge
