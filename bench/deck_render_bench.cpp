// How fast the deck view is drawn: render_deck_view on forged decks, turning a little every
// frame so that visibility and order are found again each time, at 640x400 and 320x200.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/forged_files.h"
#include "game/deck/render/renderer.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/monster_links.h"
#include "game/deck/world/sector_world.h"
#include "game/pc/pc.h"
#include "game/platform/heap.h"
#include "game/platform/maths.h"
#include "game/platform/packs.h"
#include "game/platform/palette.h"
#include "game/platform/video_present.h"

namespace {

namespace fs = std::filesystem;

using bench::game_directory;
using bench::read_file;

// Builds a whole machine for one benchmark run and returns false as soon as a step fails, so
// nothing may be drawn after a false result. The order matters: the machine is reset before any of
// its memory is allocated, and the map is checked, relocated and linked before the player's
// segment is looked up.
bool set_up_deck(const char* map, const char* textures) {
    pc::PcConfig config;
    config.memory.extended = 16u << 20;
    pc::reset_pc(config);
    reset_startup_state();
    g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
    // The shade table starts at the first multiple of 256 at or after the end of the back buffer.
    // An end at 0x12345 becomes 0x12444 with 255 added and 0x12400 once the low byte is cleared.
    g_shade_table = (g_back_buffer + kBackBufferBytes + 255) & ~255u;
    // The cast keeps the low byte, so each of the 16 runs of 256 entries maps a colour to itself:
    // entry 773 (3 * 256 + 5) holds 5.
    for (int i = 0; i < 16 * 256; ++i) shade_table()[i] = uint8_t(i);
    if (heap_init() == 0) return false;
    const fs::path dir = game_directory();
    const std::vector<uint8_t> sine = read_file(dir / "PACS" / "DUM_SINE.BIN");
    const std::vector<uint8_t> deck = read_file(dir / map);
    const std::vector<uint8_t> set = read_file(dir / "TEXAS" / textures);
    // A missing file reads as empty and fails here. The size tests also keep the copies below from
    // reading past a short sine file or writing past the map block.
    if (sine.size() < kSineTableBytes || deck.empty() || deck.size() > kMapBlockSize || set.empty())
        return false;
    std::memcpy(g_sine_table, sine.data(), kSineTableBytes);
    g_map_block = pc::runtime_alloc(kMapBlockSize);
    std::memcpy(pc::host(g_map_block, uint32_t(deck.size())), deck.data(), deck.size());
    if (!check_map_block(uint32_t(deck.size())).empty()) return false;
    relocate_map_header();
    reset_monster_links();
    link_monsters_to_segments();
    const HeapHandle handle = heap_alloc(uint32_t(set.size()));
    if (handle == 0) return false;
    std::memcpy(heap_pointer(handle), set.data(), set.size());
    *texture_pack_slot() = handle;
    const MapStart* start = map_start();
    g_player_x = start->x;
    g_player_y = start->y;
    g_player_height = -60;
    // Angles wrap at 16384, as the mask in render_frames shows, so one step of direction is 2048,
    // an eighth of a turn; direction 2 gives 4096, a quarter.
    g_player_angle = start->direction << 11;
    const SegmentHit hit = find_player_segment();
    g_current_segment = hit.index;
    // A negative index means no segment was found, and then there is no map segment to ask for its
    // sector.
    g_current_sector = hit.index < 0 ? -1 : segment_sector(map_segment(hit.index));
    return true;
}

void render_frames(benchmark::State& state, const char* map, const char* textures) {
    if (!set_up_deck(map, textures)) {
        state.SkipWithError("the forged game directory is missing");
        return;
    }
    reset_view_layout();
    g_display_mode = int32_t(state.range(0));
    g_view_moved = -1;
    set_view_layout();
    for (auto _ : state) {
        // The mask wraps the turn: 16380 + 37 gives 33. As 37 is odd, all 16384 angles come up
        // before one repeats.
        g_player_angle = (g_player_angle + 37) & 0x3FFF;
        g_view_moved = -1;
        transform_deck_to_view();
        render_deck_view();
        benchmark::DoNotOptimize(back_buffer()[1000]);
    }
    const double pixels = double(g_view_layout.pitch) * double(g_view_layout.view_height);
    state.counters["frames"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels"] =
        benchmark::Counter(double(state.iterations()) * pixels, benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(g_view_layout.pitch) + "x" +
                   std::to_string(g_view_layout.view_height));
}

void BM_RenderOwnShip(benchmark::State& state) {
    render_frames(state, "MAP.ZUL", "SHAALTEX.TEX");
}
// The arguments become g_display_mode through state.range(0), and the label shows the view size
// each one gave.
BENCHMARK(BM_RenderOwnShip)->Arg(0)->Arg(2);

void BM_RenderCruiserDeck(benchmark::State& state) {
    render_frames(state, "SPAM/IMP/CRUISER1.ZUL", "IMPTEX.TEX");
}
BENCHMARK(BM_RenderCruiserDeck)->Arg(0)->Arg(2);

} // namespace
