// The first-person deck renderer.
#pragma once

#include <cstdint>

void transform_deck_to_view();
void find_visible_segments();
void sort_visible_segments();
void render_deck_view();
