// A sound sample as the sound kit takes it for a sample handle: the wave image read, then
// played into the mix for a while on the virtual clock.
#include <cstring>

#include "game/pc/ail.h"
#include "game/pc/machine.h"
#include "game/pc/memory.h"
#include "tests/fuzz/fuzz_game.h"
#include "tests/game/pc/sound_images.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seed("tone.wav", sound_images::wave(22050, 1, 8, std::vector<int>(300, 40)));
    fuzz::write_seed("stereo.wav", sound_images::wave(44100, 2, 16, std::vector<int>(600, -900)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_machine();
    pc::AIL_startup();
    pc::HDIGDRIVER driver = 0;
    if (pc::AIL_install_DIG_INI(&driver) == pc::kDriverInstalled && size > 0) {
        const pc::HSAMPLE sample = pc::AIL_allocate_sample_handle(driver);
        const pc::Linear image = pc::runtime_alloc(uint32_t(size));
        if (sample != 0 && image != 0) {
            std::memcpy(pc::host(image, uint32_t(size)), data, size);
            if (pc::AIL_set_sample_file(sample, image, 0) != 0) {
                pc::AIL_start_sample(sample);
                const uint64_t until = pc::now_us() + 30000;
                while (pc::now_us() < until) pc::idle();
            }
        }
    }
    pc::AIL_shutdown();
    return 0;
}
