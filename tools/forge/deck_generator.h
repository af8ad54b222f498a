// The seeded deck generator: a grid of halls joined by corridors with doors, locked doors
// and their keys, a lift up to a raised hall, pod alcoves, the pads, and the monsters and
// items of the owning race. The same seed always gives the same deck.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/forge/deck_source.h"

namespace forge {

enum class DeckRace { Imperial, Varg, Pirate, Dark, Home };

struct DeckPlan {
    std::string path; // DOS path of the .ZUL
    uint32_t seed = 1;
    DeckRace race = DeckRace::Imperial;
    int columns = 3, rows = 3;
    bool pods = true;           // pod alcoves for all 18 devices
    bool next_deck_pad = false; // a type-9 pad to the next deck of the Dark Beings' ship
    int monsters = 6;
    std::vector<int> items; // item kinds that lie in the halls farthest from the start
};

DeckSource generate_deck(const DeckPlan& plan);

} // namespace forge
