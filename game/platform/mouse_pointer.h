// The mouse polled from the tick, the two click rings, and the software pointer drawn by the
// tick straight into the shown page.
#pragma once

#include <cstdint>

#include "game/platform/input_block.h"

struct ButtonRect;

void poll_mouse();
// The oldest click (injected clicks first); false when both rings are empty.
bool get_click(ClickPoint* click);
void inject_click(uint16_t x, uint16_t y);
void repeat_held_click(const ButtonRect& rect);

void redraw_pointer_if_moved();
void draw_pointer();
void draw_pointer_core();
void restore_under_pointer();
void wait_joystick_release();

inline constexpr uint32_t kPointerWidth = 12, kPointerHeight = 20;
inline constexpr uint32_t kPointerBytes = kPointerWidth * kPointerHeight;
// Writes the arrow into the module's two pointer images (the tick installs it on first use).
void install_pointer_images();
