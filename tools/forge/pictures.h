// The four full-screen 640x480 IFF pictures: title, defeat and two victories,
// drawn procedurally in the game palette.
#pragma once

#include <vector>

#include "tools/forge/forge.h"

namespace forge {

constexpr int kPictureWidth = 640, kPictureHeight = 480;

struct PictureSpec {
    const char* dos_path;
    std::vector<uint8_t> (*draw)(); // 640x480 palette indices
};
// GAMEIN, GAMELOSE, VIC1, VIC2.
const std::vector<PictureSpec>& full_screen_pictures();

std::vector<uint8_t> draw_title_picture();
std::vector<uint8_t> draw_defeat_picture();
std::vector<uint8_t> draw_victory_picture();
std::vector<uint8_t> draw_peace_picture();

void forge_pictures(const Output& out);

} // namespace forge
