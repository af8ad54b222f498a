// How fast the back buffer reaches video memory, and what a heap cycle costs.
#include <benchmark/benchmark.h>

#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/pc/pc.h"
#include "game/pc/ports.h"
#include "game/pc/video.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/video_present.h"

namespace {

void set_up_display() {
    pc::PcConfig config;
    config.memory.extended = 16u << 20;
    pc::reset_pc(config);
    reset_startup_state();
    load_real_mode_module();
    detect_vesa();
    set_graphics_mode();
    g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
    g_pixel_double_block = pc::runtime_alloc(262400);
    g_pixel_double_table = (g_pixel_double_block + 255) & ~255u;
    build_pixel_double_table();
    for (uint32_t i = 0; i < kBackBufferBytes; ++i) back_buffer()[i] = uint8_t(i * 7);
}

void BM_PresentFullView(benchmark::State& state) {
    set_up_display();
    g_display_mode = g_effective_display_mode = 0;
    for (auto _ : state) present_frame();
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 400);
}
BENCHMARK(BM_PresentFullView);

void BM_PresentPixelDoubled(benchmark::State& state) {
    set_up_display();
    g_display_mode = g_effective_display_mode = 2;
    for (auto _ : state) present_frame();
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 400);
}
BENCHMARK(BM_PresentPixelDoubled);

// The shown page and the DAC as the deck leaves them: a frame of every colour.
void set_up_shown_page() {
    set_up_display();
    present_frame();
    pc::port_out(0x3C8, 0);
    for (int i = 0; i < 768; ++i) pc::port_out(0x3C9, uint8_t(i * 5 % 64));
}

// The 8-bit picture turned into the window's colours, as every changed frame is.
void BM_DisplayConversion(benchmark::State& state) {
    set_up_shown_page();
    pc::Picture picture;
    for (auto _ : state) {
        pc::render_display(picture);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_DisplayConversion);

// What a frame at rest costs: the check that nothing changed.
void BM_DisplayAtRest(benchmark::State& state) {
    set_up_shown_page();
    pc::Picture picture;
    pc::render_display_if_changed(picture);
    for (auto _ : state) benchmark::DoNotOptimize(pc::render_display_if_changed(picture));
}
BENCHMARK(BM_DisplayAtRest);

void BM_HeapAllocateFreeCompact(benchmark::State& state) {
    pc::PcConfig config;
    config.memory.extended = 16u << 20;
    pc::reset_pc(config);
    reset_startup_state();
    heap_init();
    for (auto _ : state) {
        HeapHandle blocks[48];
        for (int i = 0; i < 48; ++i) blocks[i] = heap_alloc(uint32_t(4096 + i * 1000));
        for (int i = 0; i < 48; i += 2) heap_free(blocks[i]);
        heap_compact();
        for (int i = 1; i < 48; i += 2) heap_free(blocks[i]);
        heap_compact();
    }
}
BENCHMARK(BM_HeapAllocateFreeCompact);

} // namespace
