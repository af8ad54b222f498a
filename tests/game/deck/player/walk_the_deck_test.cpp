// The game run headless from an input script on the forged player's ship: the player walks
// from the start through a door, uses a console, rides the lift up to the gallery, and the
// view is captured there.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/deck/player/hud.h"
#include "game/deck/player/player_control.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/deck_scripts.h"
#include "game/deck/world/sector_animation.h"
#include "game/deck/world/sector_world.h"
#include "game/pc/headless/headless_backend.h"
#include "game/pc/input_script.h"
#include "game/pc/machine.h"
#include "tests/game/fixture.h"

namespace {

namespace fs = std::filesystem;

// Turns are mouse motion: 8 angle units a mickey, 512 mickeys a quarter turn.
const char* const kWalk = R"(
# from the start (0, 300), facing +y: east along the hall to x = 760
560 mouse move 512 0
+1 key down W
+111 key up W
# north to the door between the halls C3 and B3, open it with the use key, walk through
+30 mouse move 512 0
+1 key down W
+42 key up W
+30 key SPACE
+40 key down W
+45 key up W
+10 capture door.png
# back south through it, then west along the console wall and use the console
+90 mouse move 1024 0
+1 key SPACE
+40 key down W
+150 key up W
+30 mouse move -512 0
+1 key down W
+62 key up W
+30 mouse move 512 0
+30 key SPACE
# the console opens the automap; Esc closes it
+20 key ESC
# north again, east across the hall onto the lift, up it and onto the gallery
+30 mouse move 1024 0
+1 key down W
+64 key up W
+30 mouse move -512 0
+1 key down W
+168 key up W
+240 key down W
+45 key up W
+30 capture gallery.png
+1 quit
)";

class WalkTheDeck : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        const fs::path game = VANT_GAMEDIR;
        // Without the disc the opening has no clip, so the deck comes up at a fixed tick.
        tests::link_forged(game, dir_, [&](const fs::path& p) {
            return p == game / "vant" || p == game / "quorhub" || p == game / "DISC";
        });
        pc::set_capture_dir(dir_.string());
        // What a fresh process starts with.
        reset_player_control();
        reset_hud();
        g_fall_speed = g_fall_offset = 0;
        g_placing_player = 0;
        g_push_x = g_push_y = g_push_is_teleport = 0;
    }
};

int32_t sector_at(int32_t x, int32_t y) {
    const SegmentHit hit = find_segment(x, y, -1);
    return hit.index < 0 ? -1 : segment_sector(map_segment(hit.index));
}

// The side of the edge between the console alcove and the hall C3.
MapSide* console_side() {
    const SegmentHit alcove = find_segment(340, 690, -1);
    const int32_t hall = sector_at(340, 600);
    const MapSegment* s = map_segment(alcove.index);
    for (int e = 0; e < segment_corner_count(s); ++e) {
        const MapEdge* edge = segment_edge(s, e);
        if (edge->neighbour >= 0 && segment_sector(map_segment(edge->neighbour)) == hall)
            return map_side(edge->side & 0x7FFF);
    }
    return nullptr;
}

struct Trace {
    int32_t x, y, eye, sector;
};
std::vector<Trace> g_trace;

TEST_F(WalkTheDeck, ThroughADoorToAConsoleAndUpTheLift) {
    std::vector<pc::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(pc::parse_input_script(kWalk, &events, &error)) << error;
    pc::HeadlessBackend backend(std::move(events), 5000);
    pc::set_backend(&backend);
    pc::set_quit_handler([] {
        if (g_exit_armed) exit_game();
    });
    g_trace.clear();
    const int watcher = pc::timer_register([](uint32_t) {
        if (pc::machine_ticks() % 10 == 0)
            g_trace.push_back({g_player_x, g_player_y, g_player_height, g_current_sector});
    });
    pc::timer_start(watcher);
    char name[] = "vant";
    char* argv[] = {name};
    EXPECT_EQ(game_main(1, argv), 0);
    pc::set_backend(nullptr);
    if (getenv("WALK_TRACE"))
        for (size_t i = 0; i < g_trace.size(); ++i)
            std::printf("%zu: %d %d %d s%d\n", i * 10, g_trace[i].x, g_trace[i].y, g_trace[i].eye,
                        g_trace[i].sector);
    // On the gallery, standing on its floor 240 up.
    const int32_t gallery = sector_at(1800, 300);
    EXPECT_EQ(g_current_sector, gallery);
    EXPECT_GT(g_player_x, 1560 + 16);
    EXPECT_EQ(g_player_height, -240 - 60);
    // The door opened twice and has shut again by itself.
    const MapSector* door = map_sector(sector_at(760, -56));
    EXPECT_EQ(door->ceiling, door->floor);
    EXPECT_TRUE(door->ceiling_motion.mode & 0x80);
    // The console's script flipped its switch.
    EXPECT_EQ(console_side()->lower_origin & 0x20, 0x20);
    for (const char* capture : {"door.png", "gallery.png"}) {
        EXPECT_TRUE(fs::exists(dir_ / capture)) << capture;
        if (const char* keep = getenv("WALK_KEEP"))
            fs::copy_file(dir_ / capture, fs::path(keep) / capture,
                          fs::copy_options::overwrite_existing);
    }
}

} // namespace
