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

struct ForgedDeck {
    std::string path; // DOS path
    Bytes map;
};
// Every deck map of the game directory, as forge_decks writes them.
std::vector<ForgedDeck> forged_deck_maps();
void forge_decks(const Output& out);

} // namespace forge
