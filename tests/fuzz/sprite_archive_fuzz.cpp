// A sprite archive as the deck's object sprites, the hands' overlays and the space screens'
// archives: the pack loader's check, then the deck played with its items and hands drawn.
#include "game/platform/packs.h"
#include "tests/fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : {"PACS/OBJECTS.WSP", "PACS/OBJI.WSP", "PACS/OBJV.WSP", "PACS/OBJP.WSP",
                             "PACS/OVERLAYS.WSP", "PACS/TURNIES.WAC", "PACS/UPLIFS.WIF"})
        fuzz::put_file(name, data, size);
    if (fuzz::start_game({"BOARDED", "IMPTEX"})) {
        fuzz::play(8);
        fuzz::run_guarded([] { load_space_assets(); });
    }
    fuzz::stop_game();
    return 0;
}
