// The soak run: the whole game, headless, on random keys, clicks and mouse motion from a
// seeded generator, until a wall-clock budget is spent. It fails on a crash or a sanitizer
// report (both end the process), on a hang (no poll point for a minute), on the game leaving
// before the time is up, and on host memory that keeps growing. The generator never confirms
// "Quit to DOS?"; the galaxy editor opens only on an empty galaxy, which the forged one is
// not. The events can be written as an input script, so a failing run replays with
// `vant --headless=SCRIPT`.
//
//   vant_soak [--seconds=N] [--seed=N] [--record=FILE]   (or SOAK_SECONDS, SOAK_SEED;
//   SOAK_VERBOSE=1 lists the heap samples)
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/startup.h"
#include "game/pc/backend.h"
#include "game/pc/dos.h"
#include "game/pc/input_script.h"
#include "game/pc/machine.h"
#include "game/pc/pc.h"
#include "game/platform/input_block.h"
#include "tests/linked_tree.h"

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Host heap bytes in use: the sanitizer's count (its quarantine of freed blocks left out),
// or the C library's.
size_t heap_in_use() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    return mallinfo2().uordblks;
}

// Which screens the walk reached, counted at their entries (the soak is linked with each
// entry wrapped).
std::map<std::string, uint64_t> g_entries;

struct Sample {
    uint64_t tick;
    size_t heap;
};

// Set-1 make codes the game reads: walking and turning (held), the deck's command keys, the
// screens' keys, letters and digits for the name fields.
const uint8_t kWalkKeys[] = {0x48, 0x11, 0x4C, 0x1F, 0x48, 0x11,
                             0x50, 0x2D, 0x4F, 0x51, 0x2C, 0x2E};
const uint8_t kTurnKeys[] = {0x4B, 0x4D, 0x47, 0x49, 0x1E, 0x20, 0x10, 0x12, 0x1D, 0x38};
const uint8_t kCommandKeys[] = {0x39, 0x39, 0x39, 0x1C, 0x24, 0x0F, 0x0C, 0x0D, 0x1A, 0x1B,
                                0x3B, 0x0E, 0x57, 0x58, 0x01, 0x01, 0x3C, 0x02, 0x03, 0x04,
                                0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x1C, 0x39, 0x15,
                                0x31, 0x17, 0x18, 0x19, 0x13, 0x14, 0x16, 0x22, 0x23, 0x25};
constexpr uint8_t kHarmlessKey = 0x02; // "1": no action on the deck, ends a dialogue
constexpr uint8_t kScreenshotKey = 0x3C;

// The options screen's Quit button; the confirmation's Yes lies in the same corner.
bool on_quit_button(uint16_t x, uint16_t y) {
    return x >= 392 && x <= 624 && y >= 430 && y <= 479;
}

class SoakBackend : public pc::Backend {
  public:
    SoakBackend(uint32_t seed, Clock::time_point deadline) : random_(seed), deadline_(deadline) {}

    uint64_t now_us() override { return now_; }
    void wait_until(uint64_t deadline) override { now_ = std::max(now_, deadline); }
    bool wants_pictures() const override { return false; }
    void show(const pc::Picture&) override {}

    void poll_events(std::vector<pc::InputEvent>& out) override {
        polled_.store(Clock::now().time_since_epoch().count());
        const uint64_t tick = now_ / pc::kDefaultTimerPeriodUs;
        if (tick >= next_sample_) {
            samples_.push_back({tick, heap_in_use()});
            next_sample_ = tick + 20000;
        }
        if (Clock::now() >= deadline_) {
            if (!quit_sent_) out.push_back(pc::InputEvent{pc::InputEvent::Kind::Quit});
            quit_sent_ = true;
            return;
        }
        while (generated_ <= tick) generate(generated_++, out);
    }

    uint64_t ticks() const { return now_ / pc::kDefaultTimerPeriodUs; }
    const std::vector<Sample>& samples() const { return samples_; }
    // Wall-clock nanoseconds at the last poll point.
    const std::atomic<int64_t>& polled() const { return polled_; }
    void record_to(std::ofstream* file) { record_ = file; }

  private:
    struct Pending {
        uint64_t tick;
        pc::InputEvent event;
    };

    bool chance(int one_in) {
        return std::uniform_int_distribution<int>(0, one_in - 1)(random_) == 0;
    }
    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    void send(uint64_t tick, pc::InputEvent e, std::vector<pc::InputEvent>& out) {
        if (record_) *record_ << pc::format_script_event({tick, e}) << "\n";
        out.push_back(std::move(e));
    }
    pc::InputEvent key(uint8_t code, bool down) {
        pc::InputEvent e{pc::InputEvent::Kind::ScanCode};
        e.code = down ? code : uint8_t(code | 0x80);
        return e;
    }
    pc::InputEvent button(uint8_t which, bool down) {
        pc::InputEvent e{pc::InputEvent::Kind::MouseButton};
        e.code = which;
        e.down = down;
        return e;
    }

    void generate(uint64_t tick, std::vector<pc::InputEvent>& out) {
        for (size_t i = 0; i < pending_.size();) {
            if (pending_[i].tick <= tick) {
                send(tick, pending_[i].event, out);
                pending_.erase(pending_.begin() + long(i));
            } else {
                ++i;
            }
        }
        int32_t dx = 0, dy = 0;
        if (chance(3)) {
            pc::InputEvent e{pc::InputEvent::Kind::MouseMotion};
            e.dx = dx = between(-24, 24) * (chance(20) ? 8 : 1);
            e.dy = dy = between(-16, 16) * (chance(20) ? 8 : 1);
            send(tick, e, out);
        }
        if (tick < quiet_until_) return;
        std::erase_if(held_until_, [tick](uint64_t t) { return t <= tick; });
        if (chance(30) && held_until_.size() < 2) { // walk a long way, turn a little, fire
            const bool walk = chance(2);
            const uint8_t code = walk ? kWalkKeys[size_t(between(0, int(sizeof kWalkKeys) - 1))]
                                      : kTurnKeys[size_t(between(0, int(sizeof kTurnKeys) - 1))];
            const uint64_t until = tick + uint64_t(walk ? between(20, 400) : between(2, 40));
            send(tick, key(code, true), out);
            pending_.push_back({until, key(code, false)});
            held_until_.push_back(until);
        }
        if (chance(14)) {
            uint8_t code = kCommandKeys[size_t(between(0, int(sizeof kCommandKeys) - 1))];
            if (code == kScreenshotKey && !chance(40)) code = kHarmlessKey;
            send(tick, key(code, true), out);
            pending_.push_back({tick + uint64_t(between(1, 4)), key(code, false)});
        }
        if (chance(35) && g_exit_armed) {
            // Where this tick's motion puts the pointer, as the mouse poll will.
            const InputTimerBlock& b = input_block();
            const int32_t x = std::clamp<int32_t>(b.pointer_x + 2 * dx, 0, 628) & ~1;
            const int32_t y = std::clamp<int32_t>(b.pointer_y + 2 * dy, 0, 460);
            const uint8_t which = chance(6) ? 1 : 0;
            send(tick, button(which, true), out);
            pending_.push_back({tick + uint64_t(between(1, 6)), button(which, false)});
            if (on_quit_button(uint16_t(x), uint16_t(y))) {
                // Should that have asked "Quit to DOS?", a key answers No before any click.
                quiet_until_ = tick + 40;
                pending_.push_back({tick + 12, key(kHarmlessKey, true)});
                pending_.push_back({tick + 14, key(kHarmlessKey, false)});
            }
        }
    }

    std::mt19937 random_;
    Clock::time_point deadline_;
    uint64_t now_ = 0, generated_ = 0, quiet_until_ = 0, next_sample_ = 0;
    bool quit_sent_ = false;
    std::vector<uint64_t> held_until_; // when the held keys come up
    std::vector<Pending> pending_;
    std::vector<Sample> samples_;
    std::atomic<int64_t> polled_{0};
    std::ofstream* record_ = nullptr;
};

uint64_t from_environment(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v ? std::strtoull(v, nullptr, 10) : fallback;
}

// The largest heap sample within [from, to) of the run's samples.
size_t largest(const std::vector<Sample>& s, size_t from, size_t to) {
    size_t most = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) most = std::max(most, s[i].heap);
    return most;
}

} // namespace

#define SCREEN_ENTRY(mangled, name)                                                                \
    extern "C" void __real_##mangled();                                                            \
    extern "C" void __wrap_##mangled() {                                                           \
        ++g_entries[name];                                                                         \
        __real_##mangled();                                                                        \
    }
#define SCREEN_ENTRY_INT(mangled, name)                                                            \
    extern "C" void __real_##mangled(int);                                                         \
    extern "C" void __wrap_##mangled(int value) {                                                  \
        ++g_entries[name];                                                                         \
        __real_##mangled(value);                                                                   \
    }
SCREEN_ENTRY(_Z18run_options_screenv, "options")
SCREEN_ENTRY(_Z11run_automapv, "automap")
SCREEN_ENTRY(_Z15run_spell_slotsv, "spell slots")
SCREEN_ENTRY(_Z14run_galaxy_mapv, "galaxy map")
SCREEN_ENTRY(_Z17run_system_flightv, "in-system flight")
SCREEN_ENTRY(_Z23return_to_system_flightv, "in-system flight (return)")
SCREEN_ENTRY(_Z16run_space_combatv, "space combat")
SCREEN_ENTRY(_Z28return_to_electronic_warfarev, "electronic warfare")
SCREEN_ENTRY(_Z22choose_teleport_targetv, "teleport target")
SCREEN_ENTRY(_Z16run_cargo_screenv, "cargo")
SCREEN_ENTRY(_Z18start_new_campaignv, "new campaign")
SCREEN_ENTRY_INT(_Z15open_pod_dialogi, "pod dialog")
SCREEN_ENTRY_INT(_Z14load_ship_decki, "ship deck")
SCREEN_ENTRY_INT(_Z14load_base_decki, "base deck")

int main(int argc, char** argv) {
    uint64_t seconds = from_environment("SOAK_SECONDS", 120);
    uint64_t seed = from_environment("SOAK_SEED", 1);
    std::string record;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            seconds = std::strtoull(argv[i] + 10, nullptr, 10);
        if (std::strncmp(argv[i], "--seed=", 7) == 0)
            seed = std::strtoull(argv[i] + 7, nullptr, 10);
        if (std::strncmp(argv[i], "--record=", 9) == 0) record = argv[i] + 9;
    }
    const fs::path work = fs::temp_directory_path() / ("vant-soak-" + std::to_string(getpid()));
    fs::remove_all(work);
    tests::link_forged(VANT_GAMEDIR, work, [](const fs::path& p) {
        return p.filename() == "vant" || p.filename() == "quorhub";
    });
    std::printf("soak: %llu s, seed %llu, in %s\n", (unsigned long long)seconds,
                (unsigned long long)seed, work.c_str());
    std::fflush(stdout);

    const Clock::time_point start = Clock::now();
    SoakBackend backend(uint32_t(seed), start + std::chrono::seconds(seconds));
    std::ofstream script;
    if (!record.empty()) {
        script.open(record);
        backend.record_to(&script);
    }
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const auto last = Clock::time_point(Clock::duration(backend.polled().load()));
            if (backend.polled().load() != 0 && Clock::now() - last > std::chrono::seconds(60)) {
                std::fprintf(stderr,
                             "soak: HANG: no poll point for a minute, at tick %llu of seed %llu\n",
                             (unsigned long long)backend.ticks(), (unsigned long long)seed);
                std::_Exit(3);
            }
        }
    });

    pc::PcConfig config;
    config.memory.extended = 48u << 20;
    pc::set_backend(&backend);
    pc::reset_pc(config);
    if (chdir(work.c_str()) != 0) return 2;
    pc::set_game_directory(".");
    pc::set_capture_dir(work.string());
    pc::set_quit_handler([] {
        if (g_exit_armed) exit_game();
    });
    reset_startup_state();
    char name[] = "vant";
    char* args[] = {name};
    game_main(1, args);
    const bool early = Clock::now() < start + std::chrono::seconds(seconds);
    pc::set_backend(nullptr);
    done = true;
    watchdog.join();

    std::printf("soak: %llu ticks (%.1f hours of play)\n", (unsigned long long)backend.ticks(),
                double(backend.ticks()) * pc::kDefaultTimerPeriodUs / 3.6e9);
    for (const auto& [screen, count] : g_entries)
        std::printf("  %-26s %llu\n", screen.c_str(), (unsigned long long)count);
    int status = 0;
    if (early) {
        std::fprintf(stderr, "soak: FAIL: the game left before the time was up\n");
        status = 1;
    }
    // Host heap: what the second quarter of the run used at most, the last quarter may not
    // pass by more than 8 MB.
    const std::vector<Sample>& s = backend.samples();
    if (std::getenv("SOAK_VERBOSE"))
        for (const Sample& m : s)
            std::printf("  tick %llu: %zu bytes\n", (unsigned long long)m.tick, m.heap);
    const size_t q = s.size() / 4;
    if (q >= 1) {
        const size_t before = largest(s, q, 2 * q), after = largest(s, 3 * q, s.size());
        std::printf("soak: host heap %zu KB in the second quarter, %zu KB in the last\n",
                    before / 1024, after / 1024);
        if (after > before + (8u << 20)) {
            std::fprintf(stderr, "soak: FAIL: host memory grows\n");
            status = 1;
        }
    }
    if (chdir("/") == 0) fs::remove_all(work);
    if (status != 0)
        std::printf("soak: replay with --seed=%llu --record=FILE, then vant --headless=FILE\n",
                    (unsigned long long)seed);
    std::printf("soak: %s\n", status == 0 ? "clean" : "FAILED");
    return status;
}
