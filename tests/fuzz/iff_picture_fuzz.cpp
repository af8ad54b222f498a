// An IFF picture as the start-up's full-screen picture and as a cut-scene's: the chunk
// search, the palette and the rows unpacked onto the screen.
#include "game/deck/shell/run_game.h"
#include "tests/fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::put_file("PACS/GAMEIN.PAC", data, size);
    if (fuzz::start_screen()) fuzz::run_guarded([] { show_full_screen_picture(2); });
    fuzz::stop_game();
    return 0;
}
