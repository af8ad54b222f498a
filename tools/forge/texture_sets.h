// The deck texture sets (.TEX): seventy 128x128 textures per set, one set per race and
// kind of deck, all sharing one numbering so that every deck names its surfaces alike.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/forge.h"

namespace forge {

// Texture numbers shared by every set.
enum DeckTexture : int {
    kTexPlate = 0,
    kTexFloorPlate = 1,
    kTexFloorGrating = 2,
    kTexFloorTiles = 3,
    kTexCeiling = 4,
    kTexCeilingLights = 5,
    kTexWallPlating = 6,
    kTexWallRibbed = 7,
    kTexWallPipes = 8,
    kTexTrim = 9,
    kTexDoor = 10,
    kTexLockedDoor = 11,
    kTexLiftWall = 12,
    kTexLiftPlatform = 13,
    kTexGrille = 14, // colour 0 holes: name it with the transparent bit
    kTexWindow = 15,
    kTexConsole = 20,
    kTexConsoleUpper = 21,
    kTexConsoleTop = 22,
    // The own ship's consoles, each captioned with the screen it opens.
    kTexConsoleGalaxyMap = 23,
    kTexConsoleFlight = 24,
    kTexConsoleCombat = 25,
    kTexConsoleCargo = 26,
    kTexConsoleTeleport = 27,
    kTexConsoleAutomap = 28,
    kTexPodFloor = 30,
    kTexPodCeiling = 31,
    kTexPodWall = 32,
    kTexPedestalTop = 33,
    kTexPedestalWall = 34,
    kTexColumn = 35,
    kTexPadFloor = 40,
    kTexPadWall = 41,
    kTexSwitch = 69, // the byte 'E': off in columns 0-31, on 32 columns further
};

inline constexpr int kTextureSetSize = 70;

struct TextureSetSpec {
    const char* dos_path;
    int main_row, accent_row, light_row; // palette rows
    uint32_t seed;
};

const std::vector<TextureSetSpec>& texture_sets();
// The bytes of one set: kTextureSetSize textures of 16,384 bytes.
Bytes make_deck_texture_set(const TextureSetSpec& spec);

} // namespace forge
