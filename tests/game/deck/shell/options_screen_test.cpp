// The options screen: its buttons, the ranking and thumbnails of the slots, selecting and
// deselecting, the sliders, the difficulty lock, the glows, and the loop with its quit box.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "game/deck/player/hands.h"
#include "game/deck/shell/startup.h"
#include "game/pc/cdrom.h"
#include "game/platform/cd_audio.h"
#include "game/platform/sound.h"
#include "tests/game/deck/shell/options_fixture.h"

namespace {

using options_test::OptionsTest;

class OptionsScreen : public OptionsTest {
  protected:
    // A save file whose header and thumbnail are given, dated `age` hours ago.
    void put_save(int slot, SaveHeader header, uint8_t thumbnail, int age) {
        std::vector<uint8_t> file(kSaveFileBytes, 0);
        std::memcpy(file.data(), &header, 4);
        std::memset(file.data() + 4, thumbnail, kThumbnailBytes);
        write_bytes(slot_file(slot), file);
        const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(age);
        std::filesystem::last_write_time(slot_file(slot), when);
    }
};

TEST_F(OptionsScreen, ClicksFindTheirButtonsFromTheLastDown) {
    const struct {
        uint16_t x, y;
        int32_t button;
    } table[] = {{24, 20, 0},    {363, 127, 1},  {100, 200, 2},  {196, 463, 7},  {450, 300, 8},
                 {603, 355, 9},  {408, 431, 10}, {520, 400, 11}, {404, 140, 12}, {612, 160, 13},
                 {440, 239, 14}, {565, 283, 15}, {392, 440, 16}, {617, 259, 17}, {569, 263, 18},
                 {380, 10, -1},  {192, 20, -1},  {502, 150, -1}};
    for (const auto& t : table)
        EXPECT_EQ(find_hit_rectangle(g_options_buttons, kOptionsButtonCount - 1, t.x, t.y),
                  t.button)
            << t.x << "," << t.y;
}

TEST_F(OptionsScreen, SlotsRankFromTheNewestAndShowTheirThumbnails) {
    draw_options_screen();
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(g_slot_colours[slot], 0x98) << slot;
    EXPECT_EQ(pixel(24, 20), 0x98) << "an empty slot is framed in 0x98";
    put_save(6, {13, 0, 0, 0}, 0x11, 5);
    put_save(1, {14, 0, 0, 0}, 0x22, 1);
    put_save(4, {13, 0, 0, 0}, 0x33, 3);
    put_save(7, {13, 0, 0, 0}, 0x44, 3); // as old as slot 4: the lower slot ranks newer
    draw_options_screen();
    EXPECT_EQ(g_slot_colours[1], 0x4F);
    EXPECT_EQ(g_slot_colours[4], 0x4C);
    EXPECT_EQ(g_slot_colours[7], 0x4B);
    EXPECT_EQ(g_slot_colours[6], 0x4A);
    EXPECT_EQ(g_slot_colours[0], 0x98);
    EXPECT_EQ(pixel(196, 20), 0x4F);
    // Thumbnails land at their slots' places.
    EXPECT_EQ(pixel(200, 24), 0x22);
    EXPECT_EQ(pixel(200 + 159, 24 + 99), 0x22);
    EXPECT_EQ(pixel(200, 360), 0x44);
    EXPECT_NE(pixel(28, 24), 0x22) << "slot 0 has no file";
}

TEST_F(OptionsScreen, SelectingASlotAgainShowsTheCurrentGame) {
    g_deck_ship_type = 13;
    put_save(3, {14, 0, 2, 3}, 0x10, 1);
    draw_options_screen();
    select_save_slot(3);
    EXPECT_EQ(g_selected_slot, 3);
    EXPECT_EQ(g_save_header.deck_ship_type, 14) << "the slot's header";
    EXPECT_EQ(pixel(196, 132), 0x3F);
    EXPECT_EQ(pixel(424, 24), 0x00) << "the current thumbnail is not highlighted";
    select_save_slot(3);
    EXPECT_EQ(g_selected_slot, -1);
    EXPECT_EQ(g_save_header.deck_ship_type, 13) << "the current game's";
    EXPECT_EQ(pixel(196, 132), g_slot_colours[3]);
    EXPECT_EQ(pixel(424, 24), 0x7C);
    // An empty slot selected shows the current game too; the previous slot loses its frame.
    select_save_slot(3);
    select_save_slot(5);
    EXPECT_EQ(g_selected_slot, 5);
    EXPECT_EQ(g_save_header.deck_ship_type, 13);
    EXPECT_EQ(pixel(196, 132), g_slot_colours[3]);
    EXPECT_EQ(pixel(196, 244), 0x3F);
}

// Each click applies both sliders: the music and effects at half their value, the disc at
// the music's whole value.
TEST_F(OptionsScreen, TheSlidersMapTheirClicksTo0To255AndSetTheVolumes) {
    pc::cdrom_insert_disc(pc::make_disc(200, {600}));
    init_cd_audio();
    ASSERT_NE(g_cd_drive, 0u);
    const struct {
        uint16_t x;
        int32_t value;
    } table[] = {{476, 0}, {516, 128}, {556, 255}, {440, 0}, {565, 255}, {486, 32}};
    int32_t effects = g_effects_slider;
    for (const auto& t : table) {
        set_volume_slider(5, {t.x, 245});
        EXPECT_EQ(g_music_volume, t.value) << t.x;
        EXPECT_EQ(g_midi_volume, t.value / 2) << t.x;
        EXPECT_EQ(g_effects_volume, effects / 2) << t.x;
        EXPECT_EQ(pc::cdrom_state().volume[0], t.value) << t.x;
        EXPECT_EQ(pc::cdrom_state().volume[1], t.value) << t.x;
        set_volume_slider(6, {t.x, 270});
        effects = t.value;
        EXPECT_EQ(g_effects_slider, t.value) << t.x;
        EXPECT_EQ(g_effects_volume, t.value / 2) << t.x;
        EXPECT_EQ(g_midi_volume, t.value / 2) << t.x;
    }
}

TEST_F(OptionsScreen, TheFirstJumpLocksTheDifficultyAndItsLights) {
    set_difficulty(1);
    EXPECT_EQ(g_difficulty, 1);
    set_difficulty(0);
    EXPECT_EQ(g_difficulty, 0);
    g_difficulty = 0x81;
    set_difficulty(0);
    EXPECT_EQ(g_difficulty, 0x81);
    draw_options_screen();
    for (int i = 0; i < 20; ++i) animate_option_lights();
    EXPECT_EQ(g_option_glows.difficulty0, 0);
    EXPECT_EQ(g_option_glows.difficulty1, 8) << "the locked value stays lit";
}

TEST_F(OptionsScreen, GlowsStepOncePerCallTowardTheirTargets) {
    put_save(0, {13, 0, 0, 0}, 0x10, 1);
    draw_options_screen();
    const uint8_t face = pixel(430, 150);
    ASSERT_EQ(face & 0xF0, 0x20) << "the Load face is of the glowing row";
    animate_option_lights();
    EXPECT_EQ(g_option_glows.load, 0) << "nothing selected";
    EXPECT_EQ(g_option_glows.save, 0);
    select_save_slot(1); // empty: Save glows, Load does not
    for (int i = 0; i < 3; ++i) animate_option_lights();
    EXPECT_EQ(g_option_glows.save, 3);
    EXPECT_EQ(g_option_glows.load, 0);
    select_save_slot(0);
    for (int i = 0; i < 10; ++i) animate_option_lights();
    EXPECT_EQ(g_option_glows.load, 5);
    EXPECT_EQ(pixel(430, 150), face + 5);
    select_save_slot(0); // deselected: both fade again
    animate_option_lights();
    EXPECT_EQ(g_option_glows.load, 4);
    EXPECT_EQ(g_option_glows.save, 4);
    // The quit light follows the pointer.
    input_block().pointer_x = 500;
    input_block().pointer_y = 450;
    EXPECT_TRUE(animate_quit_light());
    input_block().pointer_y = 300;
    EXPECT_TRUE(animate_quit_light());
    EXPECT_FALSE(animate_quit_light());
}

TEST_F(OptionsScreen, TheScreenTakesAThumbnailAndLeavesOnEscWithTheNewMode) {
    g_current_sector = -1; // no view to render: the thumbnail is the cleared view
    g_display_mode = 0;
    click(520, 300); // display mode 1
    press(0x01);
    run_options_screen();
    EXPECT_EQ(g_display_mode, 1);
    EXPECT_EQ(g_thumbnail, 0u) << "freed on leaving";
    EXPECT_EQ(g_hand_positions[0], -1);
    EXPECT_EQ(g_hand_ready[1], 1);
    EXPECT_TRUE(options_test::g_actions.empty());
}

TEST_F(OptionsScreen, QuitAsksAndOnlyYesLeavesTheGame) {
    g_current_sector = -1;
    draw_options_screen();
    click(500, 450); // between no and yes: ignored
    press(0x1C);     // any key cancels
    ask_quit();
    EXPECT_TRUE(options_test::g_actions.empty());
    click(300, 450); // left of the box: ignored
    click(420, 450); // no
    ask_quit();
    click(600, 450); // yes
    EXPECT_THROW(ask_quit(), ExitGameSignal);
}

} // namespace
