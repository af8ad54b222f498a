// A screen as the player sees it, from the forged files: a pack background, text and a
// number in the real fonts, an icon and a ship picture, presented into video memory with the
// pointer on top, written as a PNG beside the game directory (pictures/pack_screen.png).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>

#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/pc/png_writer.h"
#include "game/pc/video.h"
#include "game/platform/files.h"
#include "game/platform/heap.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "tests/game/fixture.h"
#include "tools/forge/palette.h"

namespace {

namespace fs = std::filesystem;

// SetUp readies the game for drawing: directory, real-mode module, video mode, back buffer, fonts,
// then the heap. Memory taken directly, such as the back buffer, has to be taken before heap_init,
// which claims the rest.
class PackPicture : public GameTest {
  protected:
    // A text in the game's memory, where the message line's addresses point.
    static pc::Linear game_text(const char* text) {
        // The extra byte carries the terminating zero: "Target locked:" has 14 characters and
        // takes 15 bytes.
        const uint32_t n = uint32_t(std::strlen(text) + 1);
        const pc::Linear at = pc::runtime_alloc(n);
        std::memcpy(pc::host(at, n), text, n);
        return at;
    }
    void SetUp() override {
        GameTest::SetUp();
        // One pack file stands for the whole forged set; when it is absent the skip returns from
        // SetUp at once and the test body does not run.
        if (!fs::exists(fs::path(VANT_GAMEDIR) / "PACS" / "COMBASCR.PAC"))
            GTEST_SKIP() << "no forged game directory";
        pc::set_game_directory(VANT_GAMEDIR);
        load_real_mode_module();
        ASSERT_EQ(detect_vesa(), kCardVesa + 1);
        set_graphics_mode();
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        // The fonts come first, as at start-up: the heap takes what is left.
        g_font_large = read_file_alloc("PACS\\F_12X22.PRF");
        g_font_medium = read_file_alloc("PACS\\F_7X12.PRF");
        g_font_small = read_file_alloc("PACS\\F_SMALL.PRF");
        ASSERT_NE(g_font_small, 0u);
        ASSERT_NE(heap_init(), 0u);
        g_view_layout.width = 640;
    }
};

TEST_F(PackPicture, CombatScreenWithTextIconAndPointer) {
    load_space_assets();
    const HeapHandle screen = *pack_slot(kCombatScreenSlot);
    // The mask keeps only the size bits of the heap entry's field, which then bounds the packed
    // input.
    ASSERT_GT(unpack_picture(heap_pointer(screen), heap_entry(screen)->size & kHeapSizeMask,
                             back_buffer(), kBackBufferBytes),
              0);
    uint8_t* bb = back_buffer();
    // Sampled at row 2, column 2 before anything is drawn over the background, so the presented
    // page can be compared with it; later drawing must leave this pixel alone.
    const uint8_t corner = bb[2 * 640 + 2];

    g_message_line = {game_text("Target locked:"), game_text("Imperial Cruiser"), 40};
    draw_timed_message();
    g_font = g_font_medium;
    // The test later counts this ink in rows 380 to 394, columns 20 to 139, to find the number, so
    // nothing else drawn there may use it.
    g_text_colour = 0x5F;
    g_text_background = 0;
    g_text_window = {0, 0, 20, 440, 0, 480};
    draw_text("Energy", bb + 360 * 640 + 20);
    draw_number(1234567, bb + 380 * 640 + 20);
    g_font = g_font_small;
    g_text_colour = 0x3D;
    // The sentence is too long for the 160 columns from 470 to 630, so drawing it must wrap and
    // move text_y below its starting row, 296.
    g_text_window = {470, 296, 470, 630, 296, 340};
    draw_text_at_cursor("Shields, weapons and the drive answer to the sliders above.");
    EXPECT_GT(g_text_window.text_y, 296) << "wrapped inside its window";
    // The icon and image calls take an offset into the frame, not a pointer: 460 * 640 + 180 is
    // row 460, column 180.
    draw_icon_transparent(20 + 14, 460 * 640 + 180);
    draw_icon_transparent(132 + 4, 200 * 640 + 200);
    draw_image_transparent(5, *pack_slot(kAllShipsSlot), 120 * 640 + 160);

    input_block().draw_page = 0; // the frame goes to page 0, then page 0 is shown
    present_screen();
    input_block().draw_page = 5;
    input_block().pointer_x = 230;
    input_block().pointer_y = 205;
    // Drawn after the frame is presented, because presenting later would cover the pointer with
    // the back buffer's pixels.
    draw_pointer();

    const uint8_t* page = pc::video_memory();
    EXPECT_EQ(page[2 * 640 + 2], corner) << "the background";
    EXPECT_EQ(page[205 * 640 + 230], 0xD3) << "the pointer's hot spot";
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 640; ++x) ink += page[y * 640 + x] == 0x20 + 3 + 12;
    EXPECT_GT(ink, 100) << "the message line in the large font";
    ink = 0;
    for (int y = 380; y < 395; ++y)
        for (int x = 20; x < 140; ++x) ink += page[y * 640 + x] == 0x5F;
    EXPECT_GT(ink, 30) << "the number";

    std::array<uint8_t, 768> dac;
    // A VGA DAC holds six bits per component, so the 8-bit palette values lose their low two bits:
    // 255 becomes 63 and 43 becomes 10.
    for (size_t i = 0; i < 768; ++i) dac[i] = uint8_t(forge::game_palette()[i] >> 2);
    const fs::path out = fs::path(VANT_GAMEDIR).parent_path() / "pictures" / "pack_screen.png";
    // The return value is left unchecked because it is also false when the directory already
    // exists.
    fs::create_directories(out.parent_path());
    EXPECT_TRUE(pc::write_indexed_png(out.string(), page, 640, 480, dac.data()));
}

TEST_F(PackPicture, EveryPackListLoadsFromTheForgedFiles) {
    for (const auto* list :
         {g_space_pack_list, g_teleport_pack_list, g_cargo_pack_list, g_deck_pack_list}) {
        load_pack_list(list);
        // A pack list is an array of pointers closed by a null entry, so a list without one would
        // run this loop past its end.
        for (const auto* p = list; *p; ++p)
            EXPECT_NE(*pack_slot((*p)->slot), 0u) << pack_file_name(**p);
        release_pack_list(list);
    }
    g_deck_ship_type = 14;
    g_current_system = 0;
    for (uint8_t owner = 0; owner < 4; ++owner) {
        // This entry is the one input that changes between the four passes, so each pass asks
        // select_race_assets for the bank of another owner.
        g_game_state.star_systems[24] = owner;
        select_race_assets();
        EXPECT_NE(g_objects_bank(), 0u) << g_object_files[g_objects_index];
    }
}

} // namespace
