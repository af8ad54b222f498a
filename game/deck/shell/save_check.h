// The one check of a save file before anything of it is used: its size, the deck map it
// holds, and every value of its game-state block that a loop, an index or a table reads
// (the deck's part here, the campaign's part in the campaign's own check).
#pragma once

#include <cstdint>
#include <string>

// The first fault of a save image of `size` bytes, in words, or "".
std::string check_save_image(const uint8_t* image, uint32_t size);
