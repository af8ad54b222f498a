// The two small modal input tools of the space screens: a line of text edited in place (with
// a routine called after every key, so that a search follows the typing) and a grid of the
// numbers 00..FF to pick one from.
#pragma once

#include <cstdint>

inline constexpr int32_t kEditBufferBytes = 16;

extern char g_edit_buffer[kEditBufferBytes]; // blank padded; 0 at the field's length
extern int32_t g_edit_length;
extern int32_t g_edit_cursor;
extern uint32_t g_edit_field;    // back-buffer offset of the field
extern uint32_t g_edit_case;     // 0x20 types letters in lower case
extern int32_t g_edit_overwrite; // -1 overwrite, 0 insert; kept from one use to the next
extern void (*g_edit_callback)();

// Edits g_edit_buffer at `field` in the current font for at most `length` characters
// (never more than the buffer holds); true when accepted, false when cancelled.
bool edit_text_line(uint8_t* field, int32_t length);
// The value 0..255 of the grid cell clicked.
int32_t pick_number();
// The editor's modes back to their start (insert mode).
void reset_line_editor();
