/*
 * Puts items around the player, calls collect_pickups once for each frame and checks what was
 * taken, what the player gained and what the message line says. A taken item's record becomes
 * empty, while one that is refused or out of reach stays. Energy, keys and pieces are globals that
 * a test sets before the call. The message line keeps its last text, so a test that expects
 * silence clears it first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/deck/actors/monsters.h"
#include "game/deck/actors/pickups.h"
#include "game/deck/world/monster_links.h"
#include "game/platform/heap.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "tests/game/deck/tiny_deck.h"

namespace {

struct Item {
    int32_t kind;
    int x, y, height;
};

class Pickups : public tiny::DeckTest {
  protected:
    void SetUp() override {
        DeckTest::SetUp();
        g_deck_ship_type = 0;
        g_message_line = {};
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        // Filled with one value so that a pixel the pickup code did not draw can be told from one
        // it did.
        std::memset(back_buffer(), 0x93, kBackBufferBytes);
        g_hud_dirty = 0;
    }
    // Player at (100, 100) with his eye at -60; the items as given.
    void build(const std::vector<Item>& items) {
        tiny::Deck deck;
        deck.rooms.push_back(tiny::room(400, -256, 0));
        for (const Item& i : items) deck.things.push_back({i.x, i.y, i.height});
        load(deck);
        // Kinds are set before init_monsters, which sets up each record by its kind.
        for (size_t i = 0; i < items.size(); ++i) monster_record(uint32_t(i))->kind = items[i].kind;
        reset_monster_links();
        init_monsters();
        link_monsters_to_segments();
    }
    static std::string text(uint32_t address) {
        return address ? reinterpret_cast<const char*>(pc::host(address, 1)) : "";
    }
    std::string message() const {
        std::string m = text(g_message_line.message_text);
        if (g_message_line.message_text2) m += " " + text(g_message_line.message_text2);
        return m;
    }
    bool gone(uint32_t i) const { return monster_record(i)->x == kEmptyRecord; }
};

TEST_F(Pickups, OneItemAFrameInTableOrderWithinReach) {
    // Out of reach: 70 in height, 50 across; within: 69 and 49.
    build({{0xAA, 100, 150, -60},
           {0xAB, 100, 100, 10},
           {0xAC, 149, 100, -60},
           {0xAD, 100, 51, -129},
           {0xAE, 100, 100, -60}});
    g_energy = 100;
    collect_pickups();
    EXPECT_EQ(std::vector<bool>({gone(0), gone(1), gone(2), gone(3), gone(4)}),
              std::vector<bool>({false, false, true, false, false}));
    collect_pickups();
    EXPECT_TRUE(gone(3));
    EXPECT_FALSE(gone(4));
    collect_pickups();
    EXPECT_TRUE(gone(4));
    EXPECT_FALSE(gone(0));
    EXPECT_FALSE(gone(1));
    // The three items taken bring 3000 together on top of the 100.
    EXPECT_EQ(g_energy, 3100);
    EXPECT_EQ(message(), "Bonus Energy transmitted from Revev homeworld.");
    EXPECT_EQ(g_message_line.message_frames, 200u);
    EXPECT_EQ(map_segment(0)->chain_head != 0, true); // the two left are still linked
}

TEST_F(Pickups, EnergyIsCappedAt9999) {
    build({{0xB8, 100, 100, -60}});
    g_energy = 9500;
    collect_pickups();
    EXPECT_EQ(g_energy, 9999);
}

TEST_F(Pickups, AKeyLightsItsIndicator) {
    build({{0x8D, 100, 100, -60}}); // colour 5: gold
    collect_pickups();
    EXPECT_EQ(g_door_keys[5], 1);
    EXPECT_EQ(message(), "Gold door key found.");
    // Pixels are found as row * 640 + column. The indicator reaches from column 619, row 451 to at
    // least column 631, row 455, and row 456 is already outside it.
    EXPECT_EQ(back_buffer()[451 * 640 + 619], 0x77 + 3);
    EXPECT_EQ(back_buffer()[455 * 640 + 631], 0x77 + 3);
    EXPECT_EQ(back_buffer()[456 * 640 + 619], 0x93);
    EXPECT_EQ(back_buffer()[441 * 640 + 8], 0x93); // red is not held
    EXPECT_EQ(g_hud_dirty, 0xFFFFFFFFu);
}

TEST_F(Pickups, StasisPiecesCountUpAndASeventhVanishesSilently) {
    build({{0xA3, 100, 100, -60}, {0xA0, 100, 100, -60}});
    g_stasis_pieces = 0;
    collect_pickups();
    EXPECT_EQ(message(), "Hyperspace link formed to Appolonea.");
    EXPECT_EQ(g_stasis_pieces, 1);
    // Six is the full set: the next piece is still removed from the deck, but the count stays and
    // no message is given.
    g_stasis_pieces = 6;
    g_message_line = {};
    collect_pickups();
    EXPECT_TRUE(gone(1));
    EXPECT_EQ(g_stasis_pieces, 6);
    EXPECT_EQ(g_message_line.message_text, 0u);
}

TEST_F(Pickups, NovaPieces) {
    g_nova_bomb_pieces = 0b0111;
    // Piece 0xA9 is bit 3, the one missing from 0b0111, so taking it gives 15. Only one item goes
    // in a call, which leaves record 1 for the loop below.
    build({{0xA9, 100, 100, -60}, {0xA6, 100, 100, -60}});
    collect_pickups();
    EXPECT_EQ(g_nova_bomb_pieces, 15);
    EXPECT_EQ(message(), "Nova Bomb completed!");
    // Complete: the piece stays and says so every frame.
    for (int frame = 0; frame < 2; ++frame) {
        g_message_line = {};
        collect_pickups();
        EXPECT_FALSE(gone(1));
        EXPECT_EQ(message(), "Nova Bomb already complete!");
    }
    // A refused piece must also stay linked in its room, not just keep its position.
    EXPECT_EQ(monster_record(1)->segment, 0);
}

} // namespace
