// Boarding both ways. The player disables an Imperial Scout in combat (looking it over in
// electronic warfare on the way), turns auto-install off in the cargo screen, chooses the
// Scout on the teleport screen, is beamed across from the boarding pad, takes its Turbo pod
// into cargo, beams home from its pad and installs the pod from the cargo screen. And an
// Imperial Cruiser that finds his shields down sends boarders, who steal from his ship.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/headless_run.h"
#include "tests/e2e/work_files.h"

namespace {

namespace fs = std::filesystem;
using e2e::Image;
using e2e::read_at;
using e2e::read_bytes;

constexpr double kPi = 3.14159265358979;
constexpr double kWalkPerTick = 6.8; // units the player covers a tick at a walk

// A deck map read just far enough to find rooms: the start and the middle of every room of
// a type, from the corners of its segments.
struct DeckPlan {
    int16_t start_x = 0, start_y = 0;
    uint16_t start_direction = 0;
    std::map<uint16_t, std::pair<double, double>> room_middles; // by room type, the first room

    explicit DeckPlan(const std::vector<uint8_t>& d) {
        const uint32_t points = read_at<uint32_t>(d, 0), segments = read_at<uint32_t>(d, 8),
                       sectors = read_at<uint32_t>(d, 12);
        const uint32_t sector_table = read_at<uint32_t>(d, 40),
                       point_array = read_at<uint32_t>(d, 48),
                       segment_table = read_at<uint32_t>(d, 52), start = read_at<uint32_t>(d, 60);
        start_x = read_at<int16_t>(d, start);
        start_y = read_at<int16_t>(d, start + 2);
        start_direction = read_at<uint16_t>(d, start + 6);
        std::vector<uint16_t> types(sectors);
        for (uint32_t i = 0; i < sectors; ++i)
            types[i] = read_at<uint16_t>(d, read_at<uint32_t>(d, sector_table + 4 * i) + 40);
        std::map<uint32_t, std::vector<std::pair<int, int>>> corners;
        for (uint32_t s = 0; s < segments; ++s) {
            const uint32_t at = read_at<uint32_t>(d, segment_table + 4 * s);
            const int n = d.at(at) & 7;
            const uint32_t sector = read_at<uint16_t>(d, at + 2) & 0x3FF;
            for (int c = 0; c < n; ++c) {
                const uint16_t p = read_at<uint16_t>(d, at + 4 + 2 * uint32_t(c));
                if (p >= points) continue;
                corners[sector].push_back({read_at<int16_t>(d, point_array + 8 * p),
                                           read_at<int16_t>(d, point_array + 8 * p + 2)});
            }
        }
        for (const auto& [sector, list] : corners) {
            if (sector >= types.size() || room_middles.count(types[sector])) continue;
            double x = 0, y = 0;
            for (const auto& p : list) x += p.first, y += p.second;
            room_middles[types[sector]] = {x / double(list.size()), y / double(list.size())};
        }
    }
};

// Turning by mouse: 8 units of the 14-bit angle a mickey, 0 facing +y, 0x1000 facing +x.
struct Walker {
    double x, y;
    int angle;
    std::ostringstream script;

    // Turns toward (tx, ty), then walks until `short_of` units before it.
    void walk_to(double tx, double ty, double short_of) {
        const double heading = std::atan2(tx - x, ty - y) / (2 * kPi) * 16384.0;
        int turn = (int(std::lround(heading)) - angle) % 16384;
        if (turn >= 8192) turn -= 16384;
        if (turn < -8192) turn += 16384;
        const int mickeys = turn / 8;
        angle += mickeys * 8;
        const double distance = std::hypot(tx - x, ty - y) - short_of;
        const int ticks = std::max(1, int(distance / kWalkPerTick));
        script << "+5 mouse move " << mickeys << " 0\n+1 key down W\n+" << ticks << " key up W\n";
        const double a = angle / 16384.0 * 2 * kPi, walked = ticks * kWalkPerTick;
        x += walked * std::sin(a);
        y += walked * std::cos(a);
    }
};

int differing(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

// The player's and a ship's device levels in a save, and a state value.
struct Save {
    std::vector<uint8_t> bytes;
    explicit Save(const fs::path& file) : bytes(read_bytes(file)) {}
    template <typename T> T state(size_t offset) const {
        return read_at<T>(bytes, e2e::kSaveStateOffset + offset);
    }
    int ship_device(int32_t record, int device) const {
        return state<uint8_t>(0x2F68 + 196 * size_t(record) + 72 + 4 * size_t(device)) & 15;
    }
    int deck_device(int device) const { return state<uint8_t>(0x340 + 4 * size_t(device)) & 15; }
};

constexpr int kTurbo = 3, kTurboPedestal = 16 + 4 * 2, kHomePad = 10, kFirstShipCacheSlot = 18;

// From the combat console past the cargo console and down the western doors to the teleport
// console; each door is touched, waited for and then passed.
const char kCombatToCargo[] = "+5 mouse move 512 0\n+1 key down W\n+88 key up W\n"
                              "+30 mouse move -512 0\n+1 key down W\n+2 key up W\n";
const char kCargoToTeleport[] = "+60 mouse move -512 0\n+1 key down W\n+41 key up W\n"
                                "+30 mouse move 505 0\n+1 key down W\n+3 key up W\n"
                                "+60 key down W\n+88 key up W\n+10 key down W\n+6 key up W\n"
                                "+60 key down W\n+88 key up W\n+10 key down W\n+6 key up W\n"
                                "+60 key down W\n+118 key up W\n"
                                "+30 mouse move 519 0\n+1 key down W\n+133 key up W\n"
                                "+30 mouse move -512 0\n+1 key down W\n+2 key up W\n";
// From the teleport console into the boarding pad beside it.
const char kTeleportToPad[] = "+60 mouse move -512 0\n+1 key down W\n+56 key up W\n"
                              "+30 mouse move 512 0\n+1 key down W\n+40 key up W\n";
// From the own ship's start to its cargo console.
const char kStartToCargo[] = "+5 mouse move -512 0\n+1 key down W\n+38 key up W\n"
                             "+30 mouse move 512 0\n+1 key down W\n+50 key up W\n";
const char kClick[] = "+5 mouse down left\n+2 mouse up left\n";

TEST(EndToEnd, AScoutDisabledInCombatIsBoardedAndItsPodInstalledFromCargo) {
    const fs::path work = e2e::make_work_dir("boarding");
    ASSERT_TRUE(
        e2e::write_deck_with_start(work / "MAP.ZUL", work / "SPAM" / "ARENA.ZUL", -860, 660, 0));
    ASSERT_TRUE(e2e::list_start_system_ships(work, {0}));
    // Every variant of the Scout's deck is the first, so the route on it is known.
    const std::vector<uint8_t> scout_deck = read_bytes(work / "SPAM" / "IMP" / "SCOUT1.ZUL");
    for (int v = 2; v <= 4; ++v)
        e2e::write_bytes(work / "SPAM" / "IMP" / ("SCOUT" + std::to_string(v) + ".ZUL"),
                         scout_deck);
    const DeckPlan plan(scout_deck);
    ASSERT_TRUE(plan.room_middles.count(kTurboPedestal) && plan.room_middles.count(kHomePad));

    std::ostringstream script;
    // Combat: AUTO fires until the Scout's shields are down; S looks at it, Esc, Esc.
    script << E2E_SKIP_OPENING "850 key SPACE\n+60 mouse move -600 -600\n+5 mouse move 247 101\n"
           << kClick
           << "+3600 key S\n+60 capture warfare.png\n+30 key ESC\n+60 capture combat.png\n"
           << "+30 key ESC\n+60 capture deck.png\n"
           // Cargo: auto-install off, so the pod taken goes to the hold.
           << kCombatToCargo << "+25 key SPACE\n+60 mouse move -600 -600\n+5 mouse move 200 230\n"
           << kClick
           << "+20 capture option.png\n+10 key ESC\n"
           // Teleport: the Scout is the first entry; Esc takes it.
           << kCargoToTeleport << "+25 key SPACE\n+60 capture teleport.png\n+10 key ESC\n"
           << kTeleportToPad << "+300 capture boarded.png\n";
    // On the Scout: to its Turbo pod, take it, to its pad home.
    Walker walker{double(plan.start_x), double(plan.start_y), plan.start_direction * 0x800, {}};
    const auto [pod_x, pod_y] = plan.room_middles.at(kTurboPedestal);
    walker.walk_to(pod_x, pod_y, 150);
    walker.script << "+20 key SPACE\n+40 capture pod.png\n+10 key ENTER\n+40 capture taken.png\n";
    const auto [pad_x, pad_y] = plan.room_middles.at(kHomePad);
    walker.walk_to(pad_x, pad_y, -60);
    script << walker.script.str()
           << "+300 capture home.png\n"
           // Home: the cargo screen, the pod in the highest slot, Install.
           << kStartToCargo << "+25 key SPACE\n+60 mouse move -600 -600\n+5 mouse move 296 125\n"
           << kClick << "+20 capture held.png\n+5 mouse move -50 95\n"
           << kClick << "+20 capture installed.png\n+10 key ESC\n+60 capture end.png\n"
           << e2e::kSaveToFirstSlot << "+30 quit\n";
    std::string output;
    ASSERT_EQ(e2e::run_vant(work, script.str(), &output, "ARENA"), 0) << output;

    std::map<std::string, Image> shots;
    for (const char* name :
         {"warfare", "combat", "teleport", "boarded", "pod", "taken", "home", "held", "installed"})
        ASSERT_TRUE(e2e::read_png(work / (std::string(name) + ".png"), &shots[name])) << name;
    EXPECT_GT(differing(shots["warfare"], shots["combat"], 0, 0, 639, 479), 640 * 480 / 3)
        << "electronic warfare showed";
    EXPECT_GT(differing(shots["boarded"], shots["home"], 0, 0, 639, 399), 640 * 400 / 2)
        << "the Scout's deck is not the own ship";
    EXPECT_GT(differing(shots["pod"], shots["taken"], 0, 0, 639, 399), 5000) << "the pod dialog";
    EXPECT_GT(differing(shots["held"], shots["installed"], 0, 0, 639, 479), 500)
        << "the pod left the hold";

    const Save save(work / "OLD_ONES" / "ZULSAVE0.SAV");
    ASSERT_EQ(save.bytes.size(), 995612u) << output;
    EXPECT_EQ(save.state<int32_t>(0x138), 13) << "home on the own ship";
    EXPECT_EQ(save.state<uint32_t>(0x2EC), 0u) << "the pad home clears the boarding target";
    for (int slot = 0; slot < 12; ++slot)
        EXPECT_EQ(save.state<int32_t>(0x14C + 4 * size_t(slot)), -1) << "cargo slot " << slot;
    EXPECT_EQ(save.ship_device(0, kTurbo), 1) << "the Scout's Turbo installed";
    EXPECT_EQ(save.deck_device(kTurbo), 1);
    const int32_t scout = save.state<int32_t>(0x2F68 + 188);
    ASSERT_GT(scout, 0) << "the Scout is still in the system";
    EXPECT_EQ(save.ship_device(scout, kTurbo), 0) << "its pod was taken";
    bool cached = false;
    for (int slot = kFirstShipCacheSlot; slot < 25; ++slot)
        cached = cached || save.state<int32_t>(0x1C1A4 + 4 * size_t(slot)) == scout;
    EXPECT_TRUE(cached) << "its deck's monsters are kept for the next visit";
    fs::remove_all(work);
}

TEST(EndToEnd, BoardersFromACruiserFindingTheShieldsDownStealFromTheShip) {
    const fs::path work = e2e::make_work_dir("boarders");
    ASSERT_TRUE(
        e2e::write_deck_with_start(work / "MAP.ZUL", work / "SPAM" / "ARENA.ZUL", -860, 660, 0));
    ASSERT_TRUE(e2e::list_start_system_ships(work, {2}));
    // The player does not fight back: the Cruiser brings his shields down and boards. The
    // second slot keeps the ship as it was.
    std::string script = E2E_SKIP_OPENING "600 capture before.png\n" + e2e::save_to_slot(1) +
                         "+10 key SPACE\n+4250 key ESC\n+100 capture alert.png\n"
                         "+3500 capture after.png\n";
    script += e2e::kSaveToFirstSlot;
    script += "+30 quit\n";
    std::string output;
    ASSERT_EQ(e2e::run_vant(work, script, &output, "ARENA"), 0) << output;
    Image before, alert;
    ASSERT_TRUE(e2e::read_png(work / "before.png", &before));
    ASSERT_TRUE(e2e::read_png(work / "alert.png", &alert));
    EXPECT_GT(differing(before, alert, 200, 375, 440, 398), 200) << "INTRUDER ALERT";

    const Save earlier(work / "OLD_ONES" / "ZULSAVE1.SAV"),
        save(work / "OLD_ONES" / "ZULSAVE0.SAV");
    ASSERT_EQ(earlier.bytes.size(), 995612u) << output;
    ASSERT_EQ(save.bytes.size(), 995612u) << output;
    EXPECT_EQ(save.state<int32_t>(0x138), 13);
    int lost = 0;
    for (int d = 0; d < 18; ++d) {
        EXPECT_LE(save.deck_device(d), earlier.deck_device(d)) << d;
        lost += earlier.deck_device(d) - save.deck_device(d);
    }
    EXPECT_GT(lost, 0) << "devices stolen";
    EXPECT_GT(save.state<int32_t>(0x23C), 0) << "the player lives";
    fs::remove_all(work);
}

} // namespace
