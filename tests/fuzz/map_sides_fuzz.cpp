// The automap's archive of packed pictures: the pack loader's check, then the automap drawn
// over the start deck.
#include "game/deck/automap/automap.h"
#include "tests/fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::put_file("PACS/MAPSIDES.WAC", data, size);
    if (fuzz::start_game({"BOARDED", "IMPTEX"})) fuzz::run_guarded([] { draw_automap(); });
    fuzz::stop_game();
    return 0;
}
