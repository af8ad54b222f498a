#include "game/platform/packs.h"

// Empty until the pack lists exist.
void load_deck_assets() {}
void release_deck_assets() {}
void load_space_assets() {}
void release_space_assets() {}
