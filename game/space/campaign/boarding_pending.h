// Routines the intruders call whose owners are still being written: the cockpit device panel
// and the weapon panel. Each has a weak empty definition in boarding_pending.cpp, so the
// owner's real one replaces it; delete the line here when the owner has landed.
#pragma once

void reset_device_panel();                // cockpit device panel: state 0, then redrawn
void update_weapon_selection(int device); // weapons: after a player's weapon changed
