// Texts of the space screens in the PC's memory, where the message line can point at them.
#pragma once

#include <cstdint>

#include "game/pc/memory.h"

// The address of a copy of `text` (at most 47 characters), the same address for the same text.
pc::Linear space_text(const char* text);
// Posts one or two texts on the message line for `frames` frames.
void post_space_message(const char* text, const char* text2, uint32_t frames);
void post_space_message_at(pc::Linear text, pc::Linear text2, uint32_t frames);
