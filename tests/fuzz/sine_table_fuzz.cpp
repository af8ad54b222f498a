// The sine table with the palette header behind it: the size check at start-up, then the
// deck drawn and walked with its angles and the game's palette from it.
#include "tests/fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::put_file("PACS/DUM_SINE.BIN", data, size);
    if (fuzz::start_game({"BOARDED", "IMPTEX"})) fuzz::play(12);
    fuzz::stop_game();
    return 0;
}
