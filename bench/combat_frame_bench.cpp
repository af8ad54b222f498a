// How many combat frames a second the game makes at 640x400: the game itself, headless, with
// the player at his ship's combat console and a Varg Stalker of the start system coming for
// him. A frame is everything of one pass of the combat loop: the ships' AI, movement and fire,
// the space view, the cockpit, present and input. The start-up, the deck and the first frames
// are not timed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/forged_files.h"
#include "bench/headless_game.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/pc/dos.h"
#include "game/pc/headless/headless_backend.h"
#include "game/pc/machine.h"
#include "game/pc/pc.h"
#include "game/space/campaign/ships.h"
#include "game/space/combat/space_combat.h"
#include "tests/linked_tree.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int32_t kModeCombat = 3;
constexpr uint32_t kWarmFrames = 30, kTimedFrames = 300;
constexpr uint32_t kStalker = 4;

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::remove(path);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The own ship's deck with its start before the combat console, and a Stalker listed in the
// start system (94); false when a file is not as the forge writes it.
bool set_up_the_fight(const fs::path& dir, const fs::path& work) {
    std::vector<uint8_t> deck = bench::read_file(dir / "MAP.ZUL");
    uint32_t start = 0;
    if (deck.size() < 64) return false;
    std::memcpy(&start, &deck[60], 4);
    if (start + 8 > deck.size()) return false;
    const int16_t x = -860, y = 660;
    const uint16_t facing = 0;
    std::memcpy(&deck[start], &x, 2);
    std::memcpy(&deck[start + 2], &y, 2);
    std::memcpy(&deck[start + 6], &facing, 2);
    write_file(work / "SPAM" / "ARENA.ZUL", deck);
    std::vector<uint8_t> stars = bench::read_file(dir / "PACS" / "STARS.DAT");
    const size_t ships = 4 + 94 * 44 + 16;
    if (ships + 4 > stars.size()) return false;
    const uint32_t list = 1 | kStalker << 4;
    std::memcpy(&stars[ships], &list, 4);
    write_file(work / "PACS" / "STARS.DAT", stars);
    return true;
}

// Frame counting at the game's timer: the combat loop steps its frame counter once a pass.
struct Timing {
    uint32_t frames = 0;
    uint8_t last = 0;
    Clock::time_point start, end;
    bool done = false;
} g_timing;

void BM_CombatFrame(benchmark::State& state) {
    const fs::path dir = bench::game_directory();
    const fs::path work =
        fs::temp_directory_path() / ("vant-bench-combat-" + std::to_string(getpid()));
    fs::remove_all(work);
    tests::link_forged(dir, work, [](const fs::path& p) { return p.filename() == "DISC"; });
    if (!fs::exists(dir / "MAP.ZUL") || !set_up_the_fight(dir, work)) {
        state.SkipWithError("the forged game directory is missing");
        fs::remove_all(work);
        return;
    }
    const fs::path cwd = fs::current_path();
    fs::current_path(work);
    for (auto _ : state) {
        // Past the title, Space at the console opens combat; the game is asked to end when
        // the timed frames are well behind it.
        g_timing = {};
        bench::run_headless_game("452 key ESC\n850 key SPACE\n",
                                 900 + 4 * (kWarmFrames + kTimedFrames) + 600,
                                 [](uint32_t) {
                                     if (g_timing.done || g_game_mode != kModeCombat) return;
                                     // The Stalker's fire never ends the timed frames in the death
                                     // sequence.
                                     if (ShipRecord* player = player_ship())
                                         player->shields = player->max_shields;
                                     if (g_combat_frame == g_timing.last) return;
                                     g_timing.last = g_combat_frame;
                                     ++g_timing.frames;
                                     if (g_timing.frames == kWarmFrames)
                                         g_timing.start = Clock::now();
                                     if (g_timing.frames == kWarmFrames + kTimedFrames) {
                                         g_timing.end = Clock::now();
                                         g_timing.done = true;
                                     }
                                 },
                                 {"ARENA"});
        if (!g_timing.done) {
            state.SkipWithError("combat never ran its frames");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(g_timing.end - g_timing.start).count());
    }
    fs::current_path(cwd);
    fs::remove_all(work);
    state.counters["frames"] =
        benchmark::Counter(double(state.iterations()) * kTimedFrames, benchmark::Counter::kIsRate);
    state.SetLabel("a Varg Stalker at the start system, 640x400");
}
BENCHMARK(BM_CombatFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
