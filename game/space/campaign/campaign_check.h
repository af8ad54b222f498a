// The checks of the campaign's records where they come from files (PACS\STARS.DAT and a
// saved game): the galaxy table, the ship pool with its lists, and the values of the fleet,
// the goals and the space screens in the game-state block. Each gives the first fault in
// words, or "".
#pragma once

#include <cstdint>
#include <string>

#include "game/space/campaign/star_system.h"

struct GameState;

// `count` records of a galaxy table. A fault names the system and its field. Without
// `with_ship_lists` (the galaxy file, read before any ship exists) a system may hold no
// list of ship records but the empty one.
std::string check_galaxy_table(int64_t count, const StarSystem* systems, bool with_ship_lists);

// The campaign's part of a saved game-state block whose ship references are moved by
// `shift` bytes on loading: the galaxy, the pool (free list and every system's list: in
// range, no loops, no record in two lists), each listed ship's fields that index tables,
// the references to ships, the fleet's targets and the other indices of the space screens.
std::string check_campaign_state(const GameState& state, int32_t shift);

// Whether a value is a ship reference: values below this are not (0, 12, 13, 14, minus a
// base number).
inline constexpr int32_t kFirstShipReference = 100;
