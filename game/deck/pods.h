// Pods found on a deck.
#pragma once

#include <cstdint>

void load_ship_pods_into_deck(uint32_t ship);
