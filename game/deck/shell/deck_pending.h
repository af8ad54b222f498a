// Routines the deck loader and the sector world call whose owners are still being written.
// Each has a weak empty definition in deck_pending.cpp, so the owner's real one replaces it
// without touching this file; delete the line here when the owner has landed.
#pragma once

#include <cstdint>

#include "game/deck/world/deck_map_format.h"
#include "game/platform/packs.h"

void open_door_on_touch(int32_t sector); // sector animation
extern uint8_t g_auto_install;           // cargo screen: install taken pods
