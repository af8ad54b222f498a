// A save file in slot 0, loaded from the options screen as the player does: the slot scan,
// the save check, the load that follows it, then the game played on from the save.
#include <cstddef>
#include <vector>

#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/options_screen.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/save_games.h"
#include "game/deck/world/deck_loading.h"
#include "game/deck/world/monster_cache.h"
#include "game/pc/machine.h"
#include "game/platform/files.h"
#include "game/platform/mouse_pointer.h"
#include "tests/fuzz/fuzz_game.h"

namespace {

// The player's yes to the dialogue, every tenth tick.
void click_yes(uint32_t) {
    static uint32_t ticks = 0;
    if (++ticks % 10 == 0) inject_click(600, 150);
}

void load_slot_zero() {
    const int timer = pc::timer_register(click_yes);
    pc::timer_start(timer);
    fuzz::run_guarded([] {
        g_loaded_texture_name = g_texture_file_name;
        enter_overlay_screen();
        scan_save_slots();
        draw_options_screen();
        select_save_slot(0);
        load_game();
        leave_overlay_screen();
        set_view_layout();
    });
    pc::timer_release(timer);
}

// The running game's save image, as the Save button writes it.
std::vector<uint8_t> save_image() {
    std::vector<uint8_t> image(kSaveFileBytes);
    uint32_t size = 0;
    if (load_file_to_buffer_bounded(kMonsterCacheFile, image.data() + kSaveCacheOffset,
                                    kCacheFileBytes, &size)
            .failed ||
        !build_save_image(image.data()) || !check_save_image(image.data(), kSaveFileBytes).empty())
        return {};
    return image;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz::wants_seeds()) return 0;
    // On the own ship at the start, and on a boarded deck with monsters about after a walk.
    if (fuzz::start_game({"HOME", "IMPTEX"})) fuzz::write_seed("own-ship.sav", save_image());
    fuzz::stop_game();
    if (fuzz::start_game({"BOARDED", "IMPTEX"})) {
        fuzz::play(20);
        fuzz::write_seed("boarded.sav", save_image());
    }
    fuzz::stop_game();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned seed) {
    // The header, the deck's values at the state block's ends, the galaxy and the pool, and
    // the map as far as the forged decks reach.
    constexpr size_t state = kSaveStateOffset, map = kSaveMapOffset;
    static const std::vector<fuzz::Region> regions = {
        {0, 4},
        {state, state + offsetof(GameState, star_count)},
        {state + offsetof(GameState, star_count), state + offsetof(GameState, saved_pool_address)},
        {state + offsetof(GameState, saved_pool_address), state + sizeof(GameState)},
        {map, map + 48 * 1024},
        {map, map + 1024}};
    return fuzz::mutate_in_regions(data, size, max_size, seed, regions);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (fuzz::start_game({"HOME", "IMPTEX"})) {
        fuzz::put_file("OLD_ONES/ZULSAVE0.SAV", data, size);
        load_slot_zero();
        fuzz::play(8);
    }
    fuzz::stop_game();
    return 0;
}
