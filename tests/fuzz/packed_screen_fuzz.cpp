// A packed screen as the play console and the options screen: the pack loader's check, then
// the console laid under the deck view as the game leaves an overlay screen, and the options
// screen drawn.
#include "game/deck/shell/options_screen.h"
#include "game/deck/shell/overlay_screens.h"
#include "tests/fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::put_file("PACS/PLAY_CON.PAC", data, size);
    fuzz::put_file("PACS/OPTIONSC.PAC", data, size);
    if (fuzz::start_game({"HOME", "IMPTEX"}))
        fuzz::run_guarded([] {
            enter_overlay_screen();
            draw_options_screen();
            leave_overlay_screen();
        });
    fuzz::stop_game();
    return 0;
}
