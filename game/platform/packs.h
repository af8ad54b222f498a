// Graphics packs: the pack lists loaded into the heap, released into its cache, taken back.
#pragma once

void load_deck_assets();
void release_deck_assets();
void load_space_assets();
void release_space_assets();
