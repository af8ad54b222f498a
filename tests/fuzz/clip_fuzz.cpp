// A clip on the disc's data track as the clip player streams it: found in the listing, read
// in pieces into its channel's ring, then shown frame by frame.
#include <filesystem>
#include <vector>

#include "game/platform/cd_audio.h"
#include "game/platform/clips.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/video_present.h"
#include "tests/fuzz/fuzz_game.h"
#include "tests/game/pc/disc_fixture.h"
#include "tests/game/platform/clip_sources.h"
#include "tools/forge/clip_encoder.h"

namespace {

constexpr uint32_t kNova = clip_code(13, 19); // PLNOVA
constexpr int kMostFrames = 64;

std::filesystem::path disc_directory() {
    return std::filesystem::path(fuzz::game_directory()) / "DISC";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The disc's one audio track stays; the data track is written for each input.
    std::filesystem::create_directories(disc_directory());
    disc_fixture::write_track(disc_directory() / "TRACK02.OGG", 0.2);
    fuzz::write_seed("square.mpg", forge::encode_clip(clip_sources::moving_square(64, 40, 12)));
    fuzz::write_seed("wide.mpg", forge::encode_clip(clip_sources::moving_square(320, 200, 4)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_machine();
    disc_fixture::write_data_track(disc_directory(),
                                   {{"ANIMS\\PLNOVA.MPG", forge::Bytes(data, data + size)}});
    fuzz::run_guarded([] {
        load_real_mode_module();
        if (heap_init() == 0) return;
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        init_cd_audio();
        init_clip_channels(8);
        open_clip(1, kNova);
        for (int i = 0; i < 8; ++i) advance_clip();
        g_clip_on_show = 1;
        start_clip();
        for (int frame = 0; frame < kMostFrames && advance_clip() == 1; ++frame) {
        }
        free_clip_channels();
    });
    fuzz::stop_game();
    return 0;
}
