// The deck side's pictures: the status panel, the options screen, the pod dialog's box and
// buttons, the spell icons and gauges, the hands and the items lying on the decks.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/forge/image_encoders.h"

namespace forge {

std::vector<uint8_t> draw_play_console();   // PACS\PLAY_CON.PAC
std::vector<uint8_t> draw_options_screen(); // PACS\OPTIONSC.PAC

// Images 157 (the pod dialog's box), 158 (absorb) and 159 (take) of PACS\IMPOSHIP.BIF; false
// for an image that is not the dialog's.
bool deck_dialog_icon(int index, IndexedImage* out);

// PACS\SPELSTUF.BIF: the large and small icons of the 15 spells, then the 17 timer gauges.
std::vector<IndexedImage> spell_stuff_images();
// The colour row of a spell: its icon, its shots and the glow of the hands that cast it.
int spell_row(int spell);

// PACS\OVERLAYS.WSP: the hands, 8 frames for each of the three looks.
std::vector<IndexedImage> hand_images();

// One deck object archive (PACS\OBJECTS.WSP and the three race packs): the frames of its 69
// entries: keys, Stasis and Nova pieces, energy, shots and blasts.
struct SpriteFrames {
    int width, height;
    std::vector<std::vector<uint8_t>> frames;
};
std::vector<SpriteFrames> object_sprites(int race);

} // namespace forge
