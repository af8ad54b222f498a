// The forge's steps, in the order they run. Each data family adds its step here.
#include "tools/forge/forge.h"

namespace forge {

// Declared here rather than through each family's header; every signature must match Step::run to
// fit the table below.
void forge_directories(const Output& out);
void forge_companion_pictures(const Output& out);
void forge_companion_texts(const Output& out);
void forge_companion_sounds(const Output& out);
void forge_companion_encyclopedia(const Output& out);
void forge_decks(const Output& out);
void forge_sine_table(const Output& out);
void forge_fonts(const Output& out);
void forge_pictures(const Output& out);
void forge_texture_sets(const Output& out);
void forge_pack_art(const Output& out);
void forge_galaxy(const Output& out);
void forge_disc(const Output& out);
void forge_sound_banks(const Output& out);
void forge_music_tracks(const Output& out);

// The list order decides the run order, not the declarations above or the command line: main walks
// this list and compares names, so `forge DIR fonts directories` still runs directories first, and
// a step named twice runs once. The names are what users type, so renaming one changes the command
// line. The list is built on the first call and lives until exit, which keeps the returned
// reference valid.
const std::vector<Step>& steps() {
    static const std::vector<Step> list = {
        {"directories", forge_directories},
        {"companion_pictures", forge_companion_pictures},
        {"companion_texts", forge_companion_texts},
        {"companion_sounds", forge_companion_sounds},
        {"companion_encyclopedia", forge_companion_encyclopedia},
        {"decks", forge_decks},
        {"sine_table", forge_sine_table},
        {"fonts", forge_fonts},
        {"pictures", forge_pictures},
        {"pack_art", forge_pack_art},
        {"texture_sets", forge_texture_sets},
        {"galaxy", forge_galaxy},
        {"disc", forge_disc},
        {"sound_banks", forge_sound_banks},
        {"music_tracks", forge_music_tracks},
    };
    return list;
}

} // namespace forge
