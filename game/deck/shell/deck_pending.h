// Values the deck reads whose owners are still being written. Each has a weak definition in
// deck_pending.cpp, so the owner's real one replaces it without touching this file; delete
// the line here when the owner has landed.
#pragma once

#include <cstdint>

// The cargo screen's auto-install option (game/space/cargo/cargo_screen.cpp): a pod taken
// from a deck is installed when it can be, else put into cargo.
extern uint8_t g_auto_install;
