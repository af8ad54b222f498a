// How many whole passes of the main loop a second the game makes on the busiest forged deck
// (the most monsters times segments: the most to move and to draw), in the full 640x400 view: the
// game itself, headless, started on that deck while the player turns on the spot and its monsters
// come for him (kept alive, so that every pass timed is one on the deck). A pass is everything of
// one frame: sector effects, rendering, hands, HUD, present, player control, sector animation,
// monsters, pick-ups. The start-up and the first passes are not timed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/forged_files.h"
#include "bench/headless_game.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_map_format.h"
#include "game/deck/world/deck_tables.h"
#include "game/pc/dos.h"
#include "game/pc/headless/headless_backend.h"
#include "game/pc/machine.h"
#include "game/pc/pc.h"
#include "tests/linked_tree.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench::game_directory;
using bench::read_file;

struct Deck {
    std::string path, textures; // below the game directory; the texture set's base name
    int monsters = -1;
    uint32_t segments = 0;
};

// Monsters (records of kinds below the items) and segments of a deck file.
void count(const std::vector<uint8_t>& b, Deck* d) {
    if (b.size() < sizeof(DeckMapHeader)) return;
    DeckMapHeader h;
    std::memcpy(&h, b.data(), sizeof h);
    d->monsters = 0;
    d->segments = h.segment_count;
    for (uint32_t i = 0; i < h.monster_count && h.monster_table + 4 * i + 4 <= b.size(); ++i) {
        uint32_t at;
        std::memcpy(&at, &b[h.monster_table + 4 * i], 4);
        if (at + sizeof(MonsterRecord) > b.size()) continue;
        MonsterRecord r;
        std::memcpy(&r, &b[at], sizeof r);
        d->monsters += r.x != kEmptyRecord && r.kind < 0x80;
    }
}

std::string texture_base(const char* name) { // "TEXAS\IMPTEX.TEX" -> "IMPTEX"
    const std::string s = name;
    return s.substr(6, s.size() - 10);
}

Deck busiest_deck(const fs::path& dir) {
    std::vector<Deck> decks;
    for (int t = 0; t < kShipDeckTypes; ++t)
        for (int v = 1; v <= std::max<int>(g_ship_deck_variants[t], 1); ++v)
            decks.push_back({std::string("SPAM/") + g_ship_deck_dirs[t] +
                                 (g_ship_deck_variants[t] ? std::to_string(v) : "") + ".ZUL",
                             texture_base(g_ship_textures[t])});
    for (const BaseDeck& b : g_base_decks)
        decks.push_back(
            {std::string("SPAM/") + b.map + ".ZUL", texture_base(g_base_textures[b.texture])});
    Deck best;
    for (Deck& d : decks) {
        for (char& c : d.path)
            if (c == '\\') c = '/';
        count(read_file(dir / d.path), &d);
        if (int64_t(d.monsters) * d.segments > int64_t(best.monsters) * best.segments) best = d;
    }
    return best;
}

constexpr uint32_t kWarmPasses = 30, kTimedPasses = 300;

// Pass counting at the game's own poll points: the deck loop waits there every pass.
struct Timing {
    uint32_t first = 0;
    Clock::time_point start, end;
    bool done = false;
} g_timing;

void BM_DeckPass(benchmark::State& state) {
    const fs::path dir = game_directory();
    const Deck deck = busiest_deck(dir);
    if (deck.monsters < 0) {
        state.SkipWithError("the forged game directory is missing");
        return;
    }
    const fs::path work = fs::temp_directory_path() / ("vant-bench-" + std::to_string(getpid()));
    fs::remove_all(work);
    tests::link_forged(dir, work, [](const fs::path& p) { return p.filename() == "DISC"; });
    fs::copy_file(dir / deck.path, work / "SPAM" / "BUSIEST.ZUL");
    const fs::path cwd = fs::current_path();
    fs::current_path(work);
    for (auto _ : state) {
        // Past the title, the player turns left for good. The deck comes up near tick 460
        // and makes a pass every 3 ticks; the game is asked to end when the timed passes are
        // well behind it.
        g_timing = {};
        bench::run_headless_game(
            "452 key ESC\n+20 key down LEFT\n", 460 + 3 * (kWarmPasses + kTimedPasses) + 300,
            [](uint32_t) {
                g_health = 101; // the monsters' attacks never end the timed passes in defeat
                if (g_timing.done) return;
                if (g_timing.first == 0 && g_frame_counter >= kWarmPasses) {
                    g_timing.first = g_frame_counter;
                    g_timing.start = Clock::now();
                } else if (g_timing.first != 0 &&
                           g_frame_counter >= g_timing.first + kTimedPasses) {
                    g_timing.end = Clock::now();
                    g_timing.done = true;
                }
            },
            {"BUSIEST", deck.textures});
        if (!g_timing.done) {
            state.SkipWithError("the deck never ran its passes");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(g_timing.end - g_timing.start).count());
    }
    fs::current_path(cwd);
    fs::remove_all(work);
    state.counters["passes"] =
        benchmark::Counter(double(state.iterations()) * kTimedPasses, benchmark::Counter::kIsRate);
    state.SetLabel(deck.path + ", " + std::to_string(deck.monsters) + " monsters, " +
                   std::to_string(deck.segments) + " segments, 640x400");
}
BENCHMARK(BM_DeckPass)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
