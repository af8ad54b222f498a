// A sound bank as every race's effects: the check as the bank is loaded, its table relocated,
// then each effect played into the mix for a while on the virtual clock.
#include <string>

#include "game/pc/machine.h"
#include "game/platform/sound.h"
#include "tests/fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : g_sound_bank_names)
        if (name != nullptr) fuzz::put_file(std::string("SOUNDS/") + name + ".QVW", data, size);
    if (fuzz::start_screen())
        fuzz::run_guarded([] {
            for (int bank = 0; bank < 2; ++bank) {
                load_sound_bank(bank);
                for (uint32_t effect = 0; effect < g_effect_count && effect < 12; ++effect)
                    play_sample(int(effect), int32_t(effect * 20), 100);
                const uint64_t until = pc::now_us() + 20000;
                while (pc::now_us() < until) pc::idle();
            }
        });
    fuzz::stop_game();
    return 0;
}
