/*
 * Weak empty bodies let the deck loader and sector world link now; a strong definition elsewhere
 * takes over at link time.
 */
#include "game/deck/deck_pending.h"

#define PENDING __attribute__((weak))

PENDING void finish_pending_thefts() {}
PENDING void store_deck_pods() {}
PENDING void store_deck_pods_into_ship(uint32_t) {}
PENDING void init_monsters() {}
PENDING void refresh_record_kind(MonsterRecord*) {}
PENDING void open_door_on_touch(int32_t) {}
PENDING void compute_automap_bounds() {}
PENDING void redraw_door_key_indicators() {}
