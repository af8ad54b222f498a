// A texture set as the start deck's: the size check, the load into the deck's texture block,
// then the deck drawn as the player walks.
#include "tests/fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::put_file("TEXAS/FUZZTEX.TEX", data, size);
    if (fuzz::start_game({"HOME", "FUZZTEX"})) fuzz::play(6);
    fuzz::stop_game();
    return 0;
}
