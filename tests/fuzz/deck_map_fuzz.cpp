// A deck map as the start deck: the map check, relocation, placing the player, the monsters
// and the route map, then the player walks about the deck.
#include "tests/fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::put_file("SPAM/FUZZ.ZUL", data, size);
    if (fuzz::start_game({"FUZZ", "IMPTEX"})) fuzz::play(12);
    fuzz::stop_game();
    return 0;
}
