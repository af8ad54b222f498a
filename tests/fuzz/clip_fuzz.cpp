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
#include "tools/forge/clip_encoder.h"

namespace {

constexpr uint32_t kNova = clip_code(13, 19); // PLNOVA
constexpr int kMostFrames = 64;

// Frames of stripes with a moving square, each unlike the one before.
forge::Bytes striped_clip(int width, int height, int frames) {
    forge::ClipSource c;
    c.width = width;
    c.height = height;
    c.palette = forge::clip_game_palette();
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> p(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p[size_t(y) * size_t(width) + size_t(x)] =
                    uint8_t(abs(x - 3 * f) < 6 && abs(y - 2 * f) < 6 ? 0x3F : 0x40 + (x / 8) % 8);
        c.frames.push_back(p);
    }
    return forge::encode_clip(c);
}

std::filesystem::path disc_directory() {
    return std::filesystem::path(fuzz::game_directory()) / "DISC";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The disc's one audio track stays; the data track is written for each input.
    std::filesystem::create_directories(disc_directory());
    disc_fixture::write_track(disc_directory() / "TRACK02.OGG", 0.2);
    fuzz::write_seed("square.mpg", striped_clip(64, 40, 12));
    fuzz::write_seed("wide.mpg", striped_clip(320, 200, 4));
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
