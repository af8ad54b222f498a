#include "game/deck/renderer.h"

// Empty until this part of the game is built.
void transform_deck_to_view() {}
void find_visible_segments() {}
void sort_visible_segments() {}
void render_deck_view() {}
