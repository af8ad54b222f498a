// The galaxy editor: systems placed in a top and a side view, their class, owner, strength,
// name, ships and planetary base, the hyper-links between them, and the save of the table.
#pragma once

#include <cstdint>

extern uint32_t g_palette_class;      // class of new systems, 0x00..0xF0
extern int32_t g_editor_link_mode;    // -1 in link mode
extern int32_t g_editor_links_hidden; // 1: no link lines outside link mode

// Runs until Esc, then starts a new campaign on the edited galaxy.
void run_galaxy_editor();
void reset_galaxy_editor();

// The handlers of the two button tables, by the click they are given.
void top_view_click(int32_t x, int32_t y);
void side_view_click(int32_t x, int32_t y);
void find_star_in_top_view(int32_t x, int32_t z);
void find_star_in_side_view(int32_t x, int32_t y);
void pick_class(int32_t x, int32_t y);
void add_system(int32_t x, int32_t y);
void delete_system(int32_t x, int32_t y);
void enter_link_mode(int32_t x, int32_t y);
void enter_main_mode(int32_t x, int32_t y);
void link_in_top_view(int32_t x, int32_t y);
void link_in_side_view(int32_t x, int32_t y);
void remove_link_at(int32_t x, int32_t y);
void add_ship_entry(int32_t x, int32_t y);
void remove_ship_entry(int32_t x, int32_t y);
void edit_system_name(int32_t x, int32_t y);
void set_owner(int32_t x, int32_t y);
void set_strength(int32_t x, int32_t y);
void toggle_editor_links(int32_t x, int32_t y);
void save_galaxy(int32_t x, int32_t y);
void find_system_in_editor(int32_t x, int32_t y);
void redraw_editor_after_key();
// The whole editor screen into the back buffer.
void draw_galaxy_editor();
