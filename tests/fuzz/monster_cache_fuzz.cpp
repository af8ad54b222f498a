// The monster cache as the game finds it when the player comes back to a base: the slot's
// check, its records over the deck's, then the base played.
#include <vector>

#include "game/deck/shell/game_state.h"
#include "game/deck/world/deck_loading.h"
#include "game/deck/world/monster_cache.h"
#include "tests/fuzz/fuzz_game.h"

namespace {

constexpr int kBasesVisited = 3;

void enter_base(int base) {
    g_boarding_target = uint32_t(-base);
    load_base_deck(base);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz::wants_seeds()) return 0;
    // Bases 1 to 3 visited and left in turn: their slots are the last three.
    if (fuzz::start_game({"HOME", "IMPTEX"}) && fuzz::run_guarded([] {
            for (int base = 1; base <= kBasesVisited; ++base) {
                enter_base(base);
                fuzz::play(8);
                write_cache_slot();
            }
        }))
        fuzz::write_seed("bases.tmp", fuzz::game_file("MONSDATA.TMP"));
    fuzz::stop_game();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned seed) {
    // The slots of the bases visited.
    static const std::vector<fuzz::Region> regions = [] {
        std::vector<fuzz::Region> r;
        for (int base = 1; base <= kBasesVisited; ++base) {
            const size_t slot = size_t(kFirstShipSlot - base) * kCacheSlotBytes;
            r.push_back({slot, slot + 4096});
        }
        return r;
    }();
    return fuzz::mutate_in_regions(data, size, max_size, seed, regions);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (fuzz::start_game({"HOME", "IMPTEX"})) {
        fuzz::put_file("MONSDATA.TMP", data, size);
        for (int base = 1; base <= kBasesVisited; ++base)
            g_monsdata_owners[kFirstShipSlot - base] = base;
        if (fuzz::run_guarded([] { enter_base(1); })) fuzz::play(12);
    }
    fuzz::stop_game();
    return 0;
}
