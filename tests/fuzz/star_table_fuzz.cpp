// The galaxy table: the check at start-up, a new campaign on it, the fleet's moves and the
// galaxy map's view of its stars.
#include "game/space/campaign/campaign.h"
#include "game/space/campaign/fleet.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "tests/fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::put_file("PACS/STARS.DAT", data, size);
    if (fuzz::start_game({"HOME", "IMPTEX"}))
        fuzz::run_guarded([] {
            populate_current_system();
            for (int step = 0; step < 8; ++step) fleet_step();
            project_stars();
            draw_map_view();
        });
    fuzz::stop_game();
    return 0;
}
