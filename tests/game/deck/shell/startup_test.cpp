#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/pc/ail.h"
#include "game/pc/cdrom.h"
#include "game/pc/headless/headless_backend.h"
#include "game/pc/input_script.h"
#include "game/pc/keyboard.h"
#include "game/pc/machine.h"
#include "game/pc/memory.h"
#include "game/pc/video.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/sound.h"
#include "game/space/campaign/fleet.h"
#include "game/space/campaign/ships.h"
#include "tests/game/fixture.h"

namespace {

namespace fs = std::filesystem;

// The start-up files as the forge writes them, linked into the test's own directory.
class Startup : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        link_game_files();
    }

    void link_game_files() {
        const fs::path game = VANT_GAMEDIR;
        // Tests write their own galaxy; without the disc the opening has no clip, so the deck
        // comes up at a fixed tick.
        tests::link_forged(game, dir_, [&](const fs::path& p) {
            return p == game / "vant" || p == game / "quorhub" || p == game / "DISC" ||
                   (p.parent_path() == game / "PACS" && p.stem() == "STARS");
        });
    }

    // A soundfont the music driver finds; with nobody listening it is never loaded.
    void use_music() {
        const fs::path soundfont = dir_ / "GM.SF2";
        pc::PcConfig config = small_pc();
        config.sound.soundfont = soundfont.string();
        reset(config);
        link_game_files();
        std::ofstream(soundfont) << "sf2";
    }

    int run(std::vector<std::string> args, std::vector<pc::ScriptEvent> script = {},
            uint64_t max_ticks = 5000) {
        backend_ = std::make_unique<pc::HeadlessBackend>(std::move(script), max_ticks);
        pc::set_backend(backend_.get());
        pc::set_quit_handler([] {
            if (g_exit_armed) exit_game();
        });
        std::vector<char*> argv;
        args.insert(args.begin(), "vant");
        for (std::string& a : args) argv.push_back(a.data());
        int status = game_main(int(argv.size()), argv.data());
        pc::set_backend(nullptr);
        return status;
    }

    static pc::ScriptEvent at(uint64_t tick, pc::InputEvent e) { return {tick, std::move(e)}; }
    static pc::InputEvent quit() { return pc::InputEvent(pc::InputEvent::Kind::Quit); }
    static pc::InputEvent scan(uint8_t code) {
        pc::InputEvent e(pc::InputEvent::Kind::ScanCode);
        e.code = code;
        return e;
    }
    const std::string& said() { return pc::console_transcript(); }

    std::unique_ptr<pc::HeadlessBackend> backend_;
};

TEST_F(Startup, MissingMapNamesThePathAsBuiltFromTheArguments) {
    struct Case {
        std::vector<std::string> args;
        const char* map;
        const char* textures;
    } cases[] = {
        {{"DECK1"}, "SPAM\\DECK1.ZUL", "TEXAS\\TEMPTEX.TEX"},
        {{"DECK1", "T1"}, "SPAM\\DECK1.ZUL", "TEXAS\\T1.TEX"},
        {{"ABCDEFGHIJ", "ABCDEFGHI"}, "SPAM\\ABCDEFGHIJ.ZUL", "TEXAS\\ABCDEFGHI.TEX"},
    };
    for (const Case& c : cases) {
        reset(small_pc());
        link_game_files();
        EXPECT_EQ(run(c.args), 0);
        EXPECT_EQ(said(), std::string("\nMap file ") + c.map + " not found.\n");
        EXPECT_STREQ(g_texture_name_buffer, c.textures);
    }
}

TEST_F(Startup, UnusableArgumentsEndWithStatusOneBeforeAnythingElse) {
    for (std::vector<std::string> args : {std::vector<std::string>{"ABCDEFGHIJK"},
                                          {"..\\X"},
                                          {"A/B"},
                                          {"MAP", "ABCDEFGHIJ"},
                                          {"MAP", ".."}}) {
        pc::console_clear_transcript();
        EXPECT_EQ(run(args), 1) << args.back();
        EXPECT_NE(said().find("cannot be used"), std::string::npos) << said();
        EXPECT_EQ(said().find("not found"), std::string::npos);
    }
}

TEST_F(Startup, NoArgumentsReadsMapZulAndAQuitEndsWithTheThanks) {
    ASSERT_TRUE(fs::exists(dir_ / "MAP.ZUL"));
    EXPECT_EQ(run({}, {at(900, quit())}), 0);
    EXPECT_EQ(said(), "\nThanks for playing Quor Vant.\n");
    EXPECT_STREQ(g_map_path, "MAP.ZUL");
    EXPECT_GT(g_frame_counter, 50u) << "the main loop ran";
    // The exit block undid the set-up.
    EXPECT_EQ(pc::dpmi_get_protected_mode_vector(9), nullptr);
    EXPECT_EQ(pc::bios_get_video_mode(), 3);
    EXPECT_EQ(g_heap_memory_handle, 0u);
    EXPECT_FALSE(input_block_loaded()) << "the module's memory was given back";
    EXPECT_FALSE(fs::exists(dir_ / "MONSDATA.TMP"));
}

// The title has the first music track; the deck has the disc alone; the exit block stops the
// disc and unlocks its door, and the sound system is shut down after the game has left.
TEST_F(Startup, TheTitleHasItsMusicTheDeckTheDiscAndTheWayOutStopsBoth) {
    use_music();
    pc::cdrom_insert_disc(pc::make_disc(200, {3000, 3000}));
    struct Seen {
        bool title_looked = false, title_music = false;
        bool deck_looked = false, deck_music = true, deck_disc = false, deck_door = false;
    };
    static Seen seen;
    seen = Seen{};
    int watcher = pc::timer_register([](uint32_t) {
        const uint64_t now = pc::machine_ticks();
        if (now >= 200 && !seen.title_looked) {
            seen.title_looked = true;
            seen.title_music = g_music_sequence != 0 && g_music_track == 0 &&
                               pc::AIL_sequence_status(g_music_sequence) == pc::kSoundPlaying;
        }
        if (now >= 1500 && !seen.deck_looked) {
            seen.deck_looked = true;
            seen.deck_music = g_music_sequence != 0;
            seen.deck_disc = pc::cdrom_state().playing;
            seen.deck_door = pc::cdrom_state().door_locked;
        }
    });
    pc::timer_start(watcher);
    EXPECT_EQ(run({}, {at(1600, quit())}), 0);
    ASSERT_TRUE(seen.deck_looked);
    EXPECT_TRUE(seen.title_music);
    EXPECT_FALSE(seen.deck_music) << "the deck plays the disc only";
    EXPECT_TRUE(seen.deck_disc);
    EXPECT_TRUE(seen.deck_door);
    EXPECT_FALSE(pc::cdrom_state().playing);
    EXPECT_FALSE(pc::cdrom_state().door_locked);
    EXPECT_EQ(pc::AIL_allocate_sequence_handle(g_midi_driver), 0u) << "shut down";
}

TEST_F(Startup, MissingOrDamagedSineTable) {
    fs::remove(dir_ / "PACS/DUM_SINE.BIN");
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(said(), "\n'PACS\\DUM_SINE.BIN' not found.\n");
    pc::console_clear_transcript();
    write_file("PACS/DUM_SINE.BIN", std::vector<uint8_t>(17213, 0));
    EXPECT_EQ(run({}), 1);
    EXPECT_NE(said().find("damaged"), std::string::npos);
}

TEST_F(Startup, AShortTextureSetIsRefusedByName) {
    fs::remove(dir_ / "TEXAS" / "TEMPTEX.TEX");
    write_file("TEXAS/TEMPTEX.TEX", std::vector<uint8_t>(16384, 7));
    run({}, {at(500, quit())});
    EXPECT_NE(said().find("The file 'TEXAS\\TEMPTEX.TEX' is damaged: 16384 bytes, fewer than "
                          "the 1146880 of 70 textures."),
              std::string::npos)
        << said();
}

TEST_F(Startup, MissingFontOrNoMemoryForIt) {
    fs::remove(dir_ / "PACS/F_7X12.PRF");
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(said(), "\nFailed to load file 'PACS\\F_7X12.PRF'.\n");
    // Room for the sound bank but not for a font.
    pc::PcConfig config = small_pc();
    config.memory.extended = 425984 + 4096;
    reset(config);
    link_game_files();
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(said(), "\nFailed to load file 'PACS\\F_12X22.PRF'.\nTry to free more memory.\n");
}

TEST_F(Startup, StarTableIsReadOnlyWhenItsCountMatchesItsSize) {
    std::vector<uint8_t> stars(4 + 2 * 44, 0);
    stars[0] = 2;
    stars[4 + 44 + 40] = 'Q';
    write_file("PACS/STARS.DAT", stars);
    run({}, {at(500, quit())});
    EXPECT_EQ(said(), "\nThanks for playing Quor Vant.\n");
    EXPECT_EQ(g_star_count, 2);
    EXPECT_EQ(g_game_state.star_systems[44 + 40], 'Q');
    stars[0] = 3;
    write_file("PACS/STARS.DAT", stars);
    reset(small_pc());
    link_game_files();
    write_file("PACS/STARS.DAT", stars);
    run({}, {at(500, quit())});
    EXPECT_EQ(g_star_count, 0);
    EXPECT_NE(said().find("'PACS\\STARS.DAT' is damaged"), std::string::npos);
    // A count that fits but a record out of its ranges: refused, naming system and field.
    stars[0] = 2;
    stars[4 + 44 + 14] = 60; // system 1's base number
    reset(small_pc());
    link_game_files();
    write_file("PACS/STARS.DAT", stars);
    run({}, {at(500, quit())});
    EXPECT_EQ(g_star_count, 0);
    EXPECT_NE(said().find("'PACS\\STARS.DAT' is damaged: system 1 has base number 60"),
              std::string::npos)
        << said();
}

TEST_F(Startup, NoMouseAndNoVesaModeChooseTheirClosingLines) {
    pc::PcConfig config = small_pc();
    config.mouse_present = false;
    reset(config);
    link_game_files();
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(said(), "\nQuor Vant requires a mouse driver.\n"
                      "Please refer to your computer's documentation to install one.\n");
    config = small_pc();
    config.video.mode_101_listed = false;
    reset(config);
    link_game_files();
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(said(), "\nQuor Vant requires a driver for SVGA of version 1.2 or greater.\n"
                      "Please refer to your graphic card's documentation to install one.\n");
}

TEST_F(Startup, TooLittleBaseMemoryWaitsForAnyKey) {
    // What the module leaves: one paragraph short of the back buffer.
    pc::PcConfig config = small_pc();
    config.memory.free_conventional = (19471 + 1171) * 16;
    reset(config);
    link_game_files();
    EXPECT_EQ(run({}, {at(40, scan(0x1E)), at(41, scan(0x9E)), at(4000, quit())}), 0);
    EXPECT_EQ(said(), "\nQuor Vant requires a certain amount of free base ram.\n"
                      "You need to free at least another 16 bytes.\n"
                      "Press SPACE to return to your operating system.\n"
                      "\nThanks for playing Quor Vant.\n");
    EXPECT_LT(pc::machine_ticks(), 4000u) << "the key ended the wait";
    config.memory.free_conventional = (19472 + 1171) * 16;
    reset(config);
    link_game_files();
    EXPECT_EQ(run({}, {at(450, quit())}), 0);
    EXPECT_EQ(said(), "\nThanks for playing Quor Vant.\n");
}

TEST_F(Startup, JoystickQuestionTakesOnlyItsKeys) {
    pc::PcConfig config = small_pc();
    config.joystick_present = true;
    reset(config);
    link_game_files();
    // "x" and "q" are ignored, "n" declines.
    run({}, {at(3, scan(0x2D)), at(4, scan(0xAD)), at(5, scan(0x10)), at(6, scan(0x90)),
             at(7, scan(0x31)), at(8, scan(0xB1)), at(600, quit())});
    EXPECT_EQ(said(), "\nJoystick capability detected...\n"
                      "Do you wish to use joystick control? (Y/N)\n"
                      "\nJoystick declined.\n"
                      "\nThanks for playing Quor Vant.\n");
    EXPECT_EQ(g_joystick_off, 1);
}

TEST_F(Startup, DeathShowsTheDefeatScreenForItsTimeAndStartsANewGame) {
    use_music();
    static uint64_t died_at = 0;
    static uint64_t new_game_at = 0;
    static int stage = 0;
    static bool lament = false, music_in_new_game = true;
    static std::vector<uint8_t> gover;
    died_at = new_game_at = 0;
    stage = 0;
    lament = false;
    music_in_new_game = true;
    {
        std::ifstream f(dir_ / "SOUNDS" / "GOVER.XMI", std::ios::binary);
        gover.assign(std::istreambuf_iterator<char>(f), {});
    }
    ASSERT_FALSE(gover.empty());
    // A watcher on the PC's clock kills the player in the main loop and notes the new game.
    int watcher = pc::timer_register([](uint32_t) {
        uint64_t now = pc::machine_ticks();
        if (stage == 0 && now >= 700) {
            stage = 1;
            g_health = 0;
            g_energy = 3;
            died_at = now;
        } else if (stage == 1 && g_energy == 500) {
            stage = 2;
            new_game_at = now;
            music_in_new_game = g_music_sequence != 0;
        } else if (stage == 1 && g_music_sequence != 0 && !lament) {
            lament = std::memcmp(pc::host(g_music_image, uint32_t(gover.size())), gover.data(),
                                 gover.size()) == 0 &&
                     pc::AIL_sequence_status(g_music_sequence) == pc::kSoundPlaying;
        }
    });
    pc::timer_start(watcher);
    // The new game opens the options screen; Esc goes back to the deck.
    EXPECT_EQ(run({}, {at(1600, scan(0x01)), at(1601, scan(0x81)), at(2500, quit())}), 0);
    EXPECT_EQ(said(), "\nThanks for playing Quor Vant.\n");
    ASSERT_EQ(stage, 2);
    EXPECT_GE(new_game_at - died_at, 450u) << "the defeat screen waits 450 ticks without a key";
    EXPECT_TRUE(lament) << "the defeat screen plays its own track";
    EXPECT_FALSE(music_in_new_game) << "and the new game stops it";
    // The new game's 101 with a pending point of damage shows 100 from its first frame.
    EXPECT_EQ(g_health, 100);
    EXPECT_EQ(g_health_change, 0);
    EXPECT_EQ(g_deck_ship_type, 13);
    EXPECT_EQ(g_boarding_target, 0u);
}

// Each road into a new game, taken from where a player takes it: the deck (death, and the
// enemy's last pad), the galaxy map (the fleet's last step) and in-system flight (The Black
// Ship's shot with nothing left to steal). The new game's deck must run in the deck's mode:
// in another, boarders would take the ship's devices instead of the deck's.
// On the way the player hears the defeat's lament, or after a victory the opening's music.
TEST_F(Startup, EveryRoadIntoANewGameStartsItsDeckInTheDecksMode) {
    enum Road { DeathOnTheDeck, Victory, FleetAtTheEnd, DeathInSpace };
    static Road road;
    static int stage;
    static int32_t mode_when_taken;
    static std::map<std::string, std::vector<uint8_t>> tracks;
    static std::string last_heard;
    // From the start to the galaxy map's console (the pointer parked at its corner), and on
    // from the map to the FLIGHT button.
    const std::string to_the_map = "452 key ESC\n480 mouse move -512 0\n"
                                   "+1 key down W\n+272 key up W\n+30 mouse move 512 0\n"
                                   "+1 key down W\n+60 key up W\n+25 key SPACE\n"
                                   "+100 mouse move -600 -600\n";
    const std::string click = "+5 mouse down left\n+4 mouse up left\n";
    // Esc leaves the new game's options screen, a key the victory's last picture.
    const struct {
        Road road;
        const char* name;
        std::string script;
    } cases[] = {
        {DeathOnTheDeck, "death on the deck", "2000 key ESC\n2400 quit\n"},
        {Victory, "victory", "1400 key Z\n1900 key ESC\n2400 quit\n"},
        {FleetAtTheEnd, "fleet at the end of its list", to_the_map + "2400 key ESC\n2800 quit\n"},
        {DeathInSpace, "death in space",
         to_the_map + "+20 mouse move 44 196\n" + click + "2400 key ESC\n2800 quit\n"},
    };
    // The forged galaxy, with The Black Ship listed in the start system.
    std::ifstream f(fs::path(VANT_GAMEDIR) / "PACS" / "STARS.DAT", std::ios::binary);
    std::vector<uint8_t> stars((std::istreambuf_iterator<char>(f)), {});
    ASSERT_GT(stars.size(), 4u + 95 * 44);
    stars[4 + 94 * 44 + 16] = 0xC1;
    // The watcher takes the road once its place is reached, and marks the energy the new
    // game sets again.
    const pc::TimerCallback watch = [](uint32_t) {
        ShipRecord* player = player_ship();
        if (stage == 0) {
            const bool there = road == DeathOnTheDeck || road == Victory
                                   ? pc::machine_ticks() >= 700
                                   : g_game_mode == (road == FleetAtTheEnd ? 1 : 2);
            if (!there) return;
            stage = 1;
            mode_when_taken = g_game_mode;
            g_energy = 3;
            if (road == DeathOnTheDeck) g_health = 0;
            if (road == Victory) {
                map_sector(g_current_sector)->room_type = 9;
                g_boarding_target = 14;
            }
            if (road == FleetAtTheEnd) {
                for (int i = 0; i < kFleetTargetCount; ++i) g_fleet_targets[i] = -1;
                g_fleet_countdown = 0;
            }
        }
        if (stage == 1 && road == DeathInSpace && g_game_mode == 2 && player != nullptr) {
            for (DeviceSlot& d : player->devices) d.level_damage_hacked = 0;
            if (ShipRecord* black = ship_by_index(player->next); black != nullptr) {
                black->map_x = player->map_x;
                black->map_y = player->map_y;
                black->weapon_charge = 0xFF;
            }
        }
        // The last track heard before the new game: the defeat's lament or the victory's.
        if (stage == 1 && g_music_sequence != 0)
            for (const auto& [name, bytes] : tracks)
                if (std::memcmp(pc::host(g_music_image, uint32_t(bytes.size())), bytes.data(),
                                bytes.size()) == 0)
                    last_heard = name;
        if (stage == 1 && g_energy == 500) stage = 2;
    };
    for (const char* name : {"GOVER", "INTRO"}) {
        std::ifstream t(fs::path(VANT_GAMEDIR) / "SOUNDS" / (std::string(name) + ".XMI"),
                        std::ios::binary);
        tracks[name].assign(std::istreambuf_iterator<char>(t), {});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use_music();
        last_heard.clear();
        write_file("PACS/STARS.DAT", stars);
        std::vector<pc::ScriptEvent> events;
        std::string error;
        ASSERT_TRUE(pc::parse_input_script(c.script, &events, &error)) << error;
        road = c.road;
        stage = 0;
        mode_when_taken = -1;
        pc::timer_start(pc::timer_register(watch));
        EXPECT_EQ(run({}, std::move(events), 4000), 0);
        EXPECT_EQ(said(), "\nThanks for playing Quor Vant.\n");
        EXPECT_EQ(stage, 2) << "the road was taken and a new game began";
        EXPECT_EQ(mode_when_taken, c.road == FleetAtTheEnd ? 1 : c.road == DeathInSpace ? 2 : 0);
        EXPECT_EQ(g_game_mode, 0) << "the new game's deck";
        EXPECT_EQ(g_health, 100) << "its passes ran";
        EXPECT_EQ(g_deck_ship_type, 13);
        EXPECT_EQ(last_heard, c.road == Victory ? "INTRO" : "GOVER");
    }
}

TEST_F(Startup, TheNewGameFadesTheDefeatPicturesPaletteThoughItsBlockWasFreed) {
    static int stage = 0;
    static bool reused = false;
    static std::array<uint8_t, 768> shown{}, first_step{};
    stage = 0;
    reused = false;
    // The watcher kills the player, then hands the defeat picture's freed block to someone
    // else who fills it, as music loading while the defeat screen waits would, and notes the
    // palette of the fade's first step.
    int watcher = pc::timer_register([](uint32_t) {
        const uint8_t* dac = pc::dac_palette();
        if (stage == 0 && pc::machine_ticks() >= 700) {
            g_health = 0;
            stage = 1;
        } else if (stage == 1 && g_picture_block != 0 &&
                   (heap_entry(g_picture_block)->size & kHeapFree)) {
            std::copy(dac, dac + 768, shown.begin());
            const uint32_t size = heap_entry(g_picture_block)->size & kHeapSizeMask;
            const uint8_t* freed = heap_pointer(g_picture_block);
            const HeapHandle other = heap_alloc(size);
            reused = other != 0 && heap_pointer(other) == freed;
            if (other != 0) std::memset(heap_pointer(other), 0xFC, size);
            stage = 2;
        } else if (stage == 2 && !std::equal(shown.begin(), shown.end(), dac)) {
            std::copy(dac, dac + 768, first_step.begin());
            stage = 3;
        }
    });
    pc::timer_start(watcher);
    EXPECT_EQ(run({}, {at(1600, scan(0x01)), at(1601, scan(0x81)), at(2500, quit())}), 0);
    ASSERT_EQ(stage, 3);
    ASSERT_TRUE(reused);
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(first_step[size_t(i)], shown[size_t(i)] > 4 ? shown[size_t(i)] - 4 : 0) << i;
}

TEST_F(Startup, AMissingTitlePictureIsNamedAfterTheScreenIsBack) {
    fs::remove(dir_ / "PACS/GAMEIN.PAC");
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(said(), "\nFailed to load file 'PACS\\GAMEIN.PAC'.\n"
                      "\nThanks for playing Quor Vant.\n");
}

} // namespace
