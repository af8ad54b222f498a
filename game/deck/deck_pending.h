// Routines the deck loader and the sector world call whose owners are still being written.
// Each has a weak empty definition in deck_pending.cpp, so the owner's real one replaces it
// without touching this file; delete the line here when the owner has landed.
#pragma once

#include <cstdint>

#include "game/deck/deck_map_format.h"
#include "game/platform/packs.h"

void finish_pending_thefts();                    // intruders
void store_deck_pods();                          // pods: the deck's devices into the player's ship
void store_deck_pods_into_ship(uint32_t ship);   // pods: the second entry, into a ship
void init_monsters();                            // monsters
void refresh_record_kind(MonsterRecord* record); // monsters: animations from the kind
void open_door_on_touch(int32_t sector);         // sector animation
void compute_automap_bounds();                   // automap
void redraw_door_key_indicators();               // pick-ups
