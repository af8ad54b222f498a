/*
 * Keeps one private game directory per process, swaps single files in it for the fuzzer's input
 * and runs the game's code on a virtual PC. A typical target puts its file in place, calls
 * start_screen or start_game, which both reset the machine first, goes on only if that gave true,
 * and ends with stop_game. The directory outlives each run, so a file put there stays until it is
 * replaced or restored, while the machine and the modules start afresh.
 */
#include "tests/fuzz/fuzz_game.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "game/deck/player/hud.h"
#include "game/deck/render/renderer.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_loading.h"
#include "game/deck/world/sector_animation.h"
#include "game/deck/world/sector_world.h"
#include "game/pc/console.h"
#include "game/pc/machine.h"
#include "game/pc/pc.h"
#include "game/platform/input_block.h"
#include "game/platform/palette.h"
#include "game/platform/sound.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/campaign.h"
#include "tests/boarded_deck.h"
#include "tests/game/reset_modules.h"
#include "tests/game/start_deck.h"
#include "tests/linked_tree.h"

namespace fuzz {

namespace fs = std::filesystem;

// The static runs the lambda at the first call only and keeps the path; the process number in the
// name keeps fuzzers running side by side out of each other's files.
const std::string& game_directory() {
    static const std::string dir = [] {
        const fs::path work =
            fs::temp_directory_path() / ("vant-fuzz-" + std::to_string(::getpid()));
        // A killed process never reaches its exit handler, so a directory may be left over under
        // the same number.
        fs::remove_all(work);
        // The companion's media and the disc are no loader's input here.
        tests::link_forged(VANT_GAMEDIR, work, [](const fs::path& p) {
            const std::string name = p.filename().string();
            return name == "MP3" || name == "BITMAPS" || name == "DISC" || name == "vant" ||
                   name == "quorhub";
        });
        fs::create_directories(work / "OLD_ONES");
        tests::link_forged(fs::path(VANT_GAMEDIR) / "MAP.ZUL", work / "SPAM" / "HOME.ZUL");
        const std::vector<uint8_t> boarded =
            tests::boarded_deck(forged_file("SPAM/IMP/CRUISER1.ZUL"));
        std::ofstream(work / "SPAM" / "BOARDED.ZUL", std::ios::binary)
            .write(reinterpret_cast<const char*>(boarded.data()), std::streamsize(boarded.size()));
        // atexit takes a plain function pointer, so the lambda can capture nothing and works the
        // path out again.
        std::atexit([] {
            fs::remove_all(fs::temp_directory_path() / ("vant-fuzz-" + std::to_string(::getpid())));
        });
        return work.string();
    }();
    return dir;
}

void put_file(const std::string& relative, const uint8_t* data, size_t size) {
    const fs::path path = fs::path(game_directory()) / relative;
    fs::create_directories(path.parent_path());
    fs::remove(path); // a link to the forged file: never write through it
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void restore_file(const std::string& relative) {
    const fs::path path = fs::path(game_directory()) / relative;
    fs::remove(path);
    const fs::path forged = fs::path(VANT_GAMEDIR) / relative;
    if (fs::exists(forged)) tests::link_forged(forged, path);
}

namespace {

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

} // namespace

std::vector<uint8_t> forged_file(const std::string& relative) {
    return read_bytes(fs::path(VANT_GAMEDIR) / relative);
}

std::vector<uint8_t> game_file(const std::string& relative) {
    return read_bytes(fs::path(game_directory()) / relative);
}

bool wants_seeds() {
    return std::getenv("VANT_FUZZ_SEEDS") != nullptr;
}

void write_seed(const std::string& name, const std::vector<uint8_t>& bytes) {
    const char* dir = std::getenv("VANT_FUZZ_SEEDS");
    if (dir == nullptr || bytes.empty()) return;
    const fs::path path = fs::path(dir) / name;
    if (fs::exists(path)) return;
    fs::create_directories(dir);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void reset_machine() {
    pc::set_backend(nullptr);
    pc::PcConfig config;
    config.memory.extended = 8u << 20;
    pc::reset_pc(config);
    pc::console_set_mirror(false);
    pc::set_quit_handler(nullptr);
    reset_every_module();
    pc::set_game_directory(game_directory());
}

// Any exception other than these four passes through and stops the fuzzer as a finding.
bool run_guarded(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const ExitGameSignal&) {
    } catch (const ProcessEnd&) {
    } catch (const LoseGameSignal&) {
    } catch (const LevelEntrySignal&) {
    }
    return false;
}

bool start_screen() {
    reset_machine();
    return run_guarded([] {
        load_real_mode_module();
        if (!input_block_loaded() || detect_vesa() == 0) exit_game();
        g_sound_bank = pc::runtime_alloc(kSoundBankBytes); // as the start-up's files do
        init_sound();
        // The two calls report in opposite ways: reserve_back_buffer gives 0 on success, heap_init
        // gives 0 on failure.
        if (reserve_back_buffer() != 0 || heap_init() == 0) exit_game();
        set_graphics_mode();
    });
}

bool start_game(const std::vector<std::string>& arguments) {
    reset_machine();
    std::vector<std::string> words = {"vant"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken once words is complete, since a growing vector would move its
    // strings. The closing null is not counted: HOME and IMPTEX after the program name give a
    // count of 3.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return run_guarded([&] {
        load_start_files(int(words.size()), argv.data());
        start_forged_deck();
    });
}

void play(int passes) {
    static const uint16_t kMoves[] = {kKeyBitForward, kKeyBitForward | kKeyBitLeft,
                                      kKeyBitStrafeLeft, kKeyBitForward | kKeyBitRight,
                                      kKeyBitBack};
    run_guarded([&] {
        for (int i = 0; i < passes; ++i) {
            // Each move is held for four passes: 0 to 3 go forward, 4 to 7 forward and left, 8 to
            // 11 strafe. A run of 12 never turns right or backs up; 20 passes make the full round.
            input_block().control_bits = kMoves[(i / 4) % std::size(kMoves)];
            if (!run_main_loop_pass()) break;
        }
    });
    input_block().control_bits = 0;
}

void stop_game() {
    stop_game_timer();
    pc::reset_dos();
}

} // namespace fuzz

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace fuzz {

size_t mutate_in_regions(uint8_t* data, size_t size, size_t max_size, unsigned seed,
                         const std::vector<Region>& regions) {
    std::minstd_rand random(seed);
    // Now and then anything, the size too.
    if (regions.empty() || random() % 16 == 0) return LLVMFuzzerMutate(data, size, max_size);
    const Region& r = regions[random() % regions.size()];
    if (r.end > size || r.begin >= r.end) return LLVMFuzzerMutate(data, size, max_size);
    // The window is 64 to 575 bytes, cut down to the region, so the range of start offsets on the
    // next line never falls below 1. A region of 4 bytes gives a window of 4 and the one start at
    // its beginning.
    const size_t window = std::min<size_t>(r.end - r.begin, 64 + random() % 512);
    const size_t at = r.begin + random() % (r.end - r.begin - window + 1);
    std::vector<uint8_t> piece(data + at, data + at + window);
    const size_t changed = LLVMFuzzerMutate(piece.data(), window, window);
    // The mutator may hand back fewer bytes than the window; only those are copied, the old ones
    // stay behind them, and the input keeps its size.
    std::memcpy(data + at, piece.data(), changed);
    return size;
}

} // namespace fuzz
