#include "game/deck/pods.h"

// Empty until this part of the game is built.
void load_ship_pods_into_deck(uint32_t) {}
