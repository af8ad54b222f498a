// The graphics packs' files: the screen backgrounds, the image banks, the sprite archives,
// the monster sprite sets and the start texture set, each in a first procedural look in the
// game palette, with the places the screens name (buttons, panels, icon strips) drawn there.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/forge.h"
#include "tools/forge/image_encoders.h"

namespace forge {

constexpr int kScreenWidth = 640, kScreenHeight = 480;

// Screen backgrounds by file (PACS\LNAV.PAC ...), 640x480 palette indices.
struct ScreenSpec {
    const char* dos_path;
    std::vector<uint8_t> (*draw)();
};
const std::vector<ScreenSpec>& screen_backgrounds();

// The banks, archives and sets, as the images and sprites they hold.
std::vector<IndexedImage> icon_bank_images(); // PACS\IMPOSHIP.BIF
struct BankSpec {
    const char* dos_path;
    std::vector<IndexedImage> (*images)();
};
const std::vector<BankSpec>& image_banks();

Bytes make_object_archive(int race);
Bytes make_overlay_archive();
Bytes make_turnies_archive();
Bytes make_uplifts_archive();
Bytes make_map_sides_archive();

void forge_pack_art(const Output& out);

} // namespace forge
