// A sprite set as every monster kind's: the check of the pack loader, then monsters and an
// item drawn in the view of a boarded deck as they come for the player.
#include <string>

#include "game/platform/packs.h"
#include "tests/fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : g_monster_sprite_files) {
        std::string path = name;
        path[4] = '/';
        fuzz::put_file(path, data, size);
    }
    if (fuzz::start_game({"BOARDED", "IMPTEX"})) fuzz::play(12);
    fuzz::stop_game();
    return 0;
}
