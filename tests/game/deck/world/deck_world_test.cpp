/*
 * Checks that a deck map is validated, loaded and walked correctly, first on a corridor built in
 * memory and then on map files in a temporary directory. TestDeck::build() lays out a complete map
 * as bytes; DeckWorld::load() copies it into the map block, has it checked and relocates its
 * header, after which the segment, level, footprint, link and route functions work on it through
 * globals. ForgedDeckLoading adds a game directory and heap on top of the map block, so whole ship
 * and base decks can be loaded and the monster cache followed from one load to the next. The
 * refusal tests start from a map that passes, change a few bytes and look for the expected words
 * in the validator's message.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_loading.h"
#include "game/deck/world/deck_tables.h"
#include "game/deck/world/deck_validator.h"
#include "game/deck/world/monster_links.h"
#include "game/deck/world/sector_world.h"
#include "game/pc/dos.h"
#include "game/platform/heap.h"
#include "game/platform/maths.h"
#include "tests/game/fixture.h"
#include "tests/linked_tree.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first; a negative value keeps its two's complement bits, so -1 becomes FF FF, the mark
// that also ends the child and side lists below.
void put16(Bytes& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}

// A corridor of `rooms` squares of 100 along +x, each its own sector (sector 0 a dummy);
// sector heights are (ceiling, floor) pairs; one script running command 29 with screen 2.
struct TestDeck {
    std::vector<std::pair<int, int>> heights;
    std::vector<int> links; // linked sector per room sector, -1 none
    uint32_t offsets[16];   // where the header's tables went
    // Appends every table in turn and notes its position in h as it goes. Segments, sectors,
    // commands, scripts and monster records vary in place, so each kind gets a table of 32-bit
    // offsets after its records. The numbering is fixed by the loops: room i is segment i and
    // sector i + 1, and its corners come from points 2 * i to 2 * i + 3. Tests rely on these
    // numbers.
    Bytes build() {
        const int n = int(heights.size());
        // Room for the 64-byte header, which is copied in at the end, once the offsets are known.
        Bytes b(64, 0);
        DeckMapHeader h{};
        h.point_count = uint32_t(2 * (n + 1));
        h.point_array = uint32_t(b.size());
        for (int i = 0; i <= n; ++i)
            for (int y : {0, 100}) {
                // Eight bytes per point. Point 2 * i is (100 * i, 0) and 2 * i + 1 is (100 * i,
                // 100).
                put16(b, 100 * i), put16(b, y), put32(b, 0);
            }
        // Two more eight-byte entries follow the points; point_count does not include them.
        for (int k = 0; k < 2; ++k) put32(b, 0), put16(b, k ? 1000 : -1000), put16(b, 1000);
        // Sides: the walls y = 0 and y = 100 of every room, then the openings x = 100 i.
        h.side_array = uint32_t(b.size());
        auto side = [&](int p0, int p1) {
            put16(b, p0), put16(b, p1), put16(b, 0), b.insert(b.end(), {3, 3}), put32(b, 0);
            b.insert(b.end(), {0, 0, 0xFF, 0});
        };
        // The openings take sides 0 to n. Room i then adds its y = 0 wall as side n + 1 + 2 * i
        // and its y = 100 wall as the next one, 3 * n + 1 sides in all. The indices left_side,
        // right_side, top and bottom below depend on this order.
        for (int i = 0; i <= n; ++i) side(2 * i, 2 * i + 1); // x = 100 i
        for (int i = 0; i < n; ++i) side(2 * i + 2, 2 * i), side(2 * i + 1, 2 * i + 3);
        h.side_count = uint32_t(n + 1 + 2 * n);
        h.segment_data = uint32_t(b.size());
        std::vector<uint32_t> segs;
        for (int i = 0; i < n; ++i) {
            segs.push_back(uint32_t(b.size()));
            // Corners wound so that the inside tests non-positive: (0,0) (0,100) (100,100) (100,0).
            const int c[4] = {2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2};
            b.push_back(4 | kSegmentSolidWalls);
            b.push_back(0);
            put16(b, i + 1);
            // Five entries for four corners: k % 4 writes the first corner again at the end, which
            // closes the outline and which the validator demands.
            for (int k = 0; k < 5; ++k) put16(b, c[k % 4]);
            const int left_side = i, right_side = i + 1, top = n + 1 + 2 * i + 1,
                      bottom = n + 1 + 2 * i;
            // One (neighbour, side) pair per edge, in corner order: edge 0 is x = 100 * i, 1 is y
            // = 100, 2 is the +x opening and 3 is y = 0. Neighbour -1 means none. With its 4-byte
            // head and 10 bytes of corners a segment takes 30 bytes, an offset the validator rows
            // use.
            put16(b, i > 0 ? i - 1 : -1), put16(b, left_side);
            put16(b, -1), put16(b, top);
            put16(b, i + 1 < n ? i + 1 : -1), put16(b, right_side);
            put16(b, -1), put16(b, bottom);
        }
        h.segment_count = uint32_t(n);
        h.segment_table = uint32_t(b.size());
        for (uint32_t o : segs) put32(b, o);
        std::vector<uint32_t> secs;
        for (int s = 0; s <= n; ++s) {
            secs.push_back(uint32_t(b.size()));
            MapSector sec{};
            // The 54-byte record and the 2-byte end of its empty child list come first, so the
            // side list starts at 56.
            sec.side_list_offset = 56;
            sec.light.current = 200;
            sec.ceiling = int16_t(s ? heights[size_t(s - 1)].first : -256);
            sec.floor = int16_t(s ? heights[size_t(s - 1)].second : 0);
            // Without an entry, or with -1, linked_sector stays 0 from the initialiser; sector 0
            // is the dummy and thus free to mean no link.
            if (s && links.size() >= size_t(s) && links[size_t(s - 1)] >= 0)
                sec.linked_sector = uint16_t(links[size_t(s - 1)]);
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&sec);
            b.insert(b.end(), p, p + sizeof sec);
            put16(b, 0xFFFF);                          // no children
            put16(b, s ? s - 1 : 0), put16(b, 0xFFFF); // side list
        }
        h.sector_count = uint32_t(n + 1);
        h.sector_table = uint32_t(b.size());
        for (uint32_t o : secs) put32(b, o);
        const uint32_t command = uint32_t(b.size());
        put16(b, 29), put16(b, 2);
        h.command_count = 1;
        h.command_table = uint32_t(b.size());
        put32(b, command);
        const uint32_t script = uint32_t(b.size());
        // Command 0, then the end mark.
        b.insert(b.end(), {0, 0xFF});
        h.script_count = 1;
        h.script_table = uint32_t(b.size());
        put32(b, script);
        std::vector<uint32_t> recs;
        for (int r = 0; r < 3; ++r) {
            recs.push_back(uint32_t(b.size()));
            MonsterRecord m{};
            // Records 0 and 1 stand in the middle of rooms 0 and 1, at x = 50 and 150; record 2 is
            // an empty one, which linking has to pass over.
            m.x = r == 2 ? kEmptyRecord : 50 + 100 * r;
            m.y = 50;
            m.kind = r == 1 ? 0x83 : 4;
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&m);
            b.insert(b.end(), p, p + sizeof m);
        }
        h.monster_count = 3;
        h.monster_table = uint32_t(b.size());
        for (uint32_t o : recs) put32(b, o);
        h.start = uint32_t(b.size());
        put16(b, 50), put16(b, 50), put16(b, -60), put16(b, 2);
        std::memcpy(b.data(), &h, sizeof h);
        // Kept for the validator test, which needs the header's offsets to find the bytes it
        // changes.
        std::memcpy(offsets, &h, sizeof h);
        return b;
    }
};

class DeckWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_memory();
        reset_every_module();
        // Allocated after both resets, since clearing the memory would take the block with it.
        g_map_block = pc::runtime_alloc(kMapBlockSize);
    }
    void load(const Bytes& map) {
        std::memcpy(pc::host(g_map_block, uint32_t(map.size())), map.data(), map.size());
        note_map_file("TEST.ZUL", uint32_t(map.size()));
        // The check reads file offsets, so it has to come before relocation. If it fails, the
        // assertion returns from load() and the header is left as it was.
        ASSERT_EQ(check_map_block(uint32_t(map.size())), "");
        relocate_map_header();
    }
};

TEST_F(DeckWorld, TheValidatorRefusesEachBrokenRule) {
    TestDeck deck{{{-256, 0}, {-256, 0}, {-256, 0}}, {}, {}};
    const Bytes good = deck.build();
    ASSERT_EQ(validate_deck_map(good.data(), uint32_t(good.size())), "");
    const DeckMapHeader h = *reinterpret_cast<const DeckMapHeader*>(deck.offsets);
    // Copies four bytes out by memcpy, as records in the map need not be aligned for a direct
    // 32-bit read.
    auto u32_at = [&](const Bytes& b, uint32_t o) {
        uint32_t v;
        std::memcpy(&v, b.data() + o, 4);
        return v;
    };
    const uint32_t seg0 = u32_at(good, h.segment_table), sec1 = u32_at(good, h.sector_table + 4);
    const uint32_t cmd = u32_at(good, h.command_table), mon0 = u32_at(good, h.monster_table);
    auto le32 = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16),
                                    uint8_t(v >> 24)};
    };
    struct Row {
        const char* rule;
        uint32_t offset;
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    // Each row overwrites a few bytes at one offset and names words the message must contain.
    // Numbers such as seg0 + 22 follow from build(): 14 bytes of head and corners, then 4 bytes
    // per edge, so 22 is the neighbour of edge 2. Likewise seg0 + 30 + 14 is the neighbour of edge
    // 0 in segment 1, which must point back to segment 0. A change to a record's layout moves
    // these offsets.
    const Row rows[] = {
        {"point count", 0, {0xFF, 0x0F}, "points, more than"},
        {"monster count", 16, {0x01, 0x01}, "monster records, more than"},
        {"script count", 20, {65}, "scripts, more than"},
        {"table offset", 40, {0xFF, 0xFF, 0x0F}, "sector table lies outside"},
        {"corner count", seg0, {4 | 0x40 | 0}, ""}, // unchanged: a sanity row
        {"too few corners", seg0, {2}, "has 2 corners"},
        {"sector index", seg0 + 2, {9}, "names sector 9"},
        {"point index", seg0 + 4, {99}, "names point 99"},
        {"first corner repeated", seg0 + 12, {7}, "does not repeat"},
        {"neighbour index", seg0 + 22, {50}, "names neighbour 50"},
        {"neighbour back", seg0 + 30 + 14, {0xFF, 0xFF}, "does not name it back"},
        {"side index", seg0 + 16, {0x70}, "names side"},
        {"child index", sec1 + 54, {0x09, 0x00}, "lists child 9"},
        {"own child", sec1 + 54, {0x01, 0x00}, "among its own children"},
        {"two-level link", sec1 + 42, {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0}, "links sector 9"},
        {"opcode", cmd, {31}, "has opcode 31"},
        {"screen", cmd + 2, {6}, "opens screen 6"},
        {"script command", u32_at(good, h.script_table), {5}, "runs command 5"},
        {"monster kind", mon0 + 40, {20}, "has kind 20"},
        {"segments contiguous", h.segment_table + 4, {0}, "does not follow"},
        {"ordinary room's link", sec1 + 52, {9, 0}, "sector 1 links sector 9"},
        {"monster chain in the file", seg0 + 1, {1}, "segment 0 holds a monster chain"},
        {"record over a table", 60, le32(h.point_array), "point array and the start record"},
        {"record over a record", h.monster_table, le32(mon0 + 48),
         "monster record 0 and monster record 1"},
        {"side list in its sector", sec1, {40, 0}, "sector 1 and the side list of sector 1"},
    };
    for (const Row& row : rows) {
        // A fresh copy for each row, so that one broken rule cannot hide the message of another.
        Bytes bad = good;
        std::copy(row.bytes.begin(), row.bytes.end(), bad.begin() + row.offset);
        const std::string fault = validate_deck_map(bad.data(), uint32_t(bad.size()));
        if (*row.expected == 0) {
            EXPECT_EQ(fault, "") << row.rule;
        } else {
            EXPECT_NE(fault.find(row.expected), std::string::npos) << row.rule << ": " << fault;
        }
    }
    // Forty bytes end inside the 64-byte header, so this must be refused before any table is used.
    EXPECT_NE(validate_deck_map(good.data(), 40), "");
}

TEST_F(DeckWorld, APointOnASharedEdgeBelongsToTheHint) {
    TestDeck deck{{{-256, 0}, {-256, 0}}, {}, {}};
    load(deck.build());
    // x = 100 lies on the edge of both rooms, and the hint decides. A wrong hint or -1 still finds
    // the room for x = 150. At x = 250 the corridor has ended, so the answer is -1, even with a
    // hint beyond the two segments.
    EXPECT_EQ(find_segment(100, 50, 0).index, 0);
    EXPECT_EQ(find_segment(100, 50, 1).index, 1);
    EXPECT_EQ(find_segment(150, 50, 0).index, 1);
    EXPECT_EQ(find_segment(150, 50, -1).index, 1);
    EXPECT_EQ(find_segment(250, 50, 7).index, -1);
}

TEST_F(DeckWorld, LevelTestsStepsOpeningsClosedAndTwoLevelSectors) {
    // Sector 1: ordinary; 2 closed; 3 two-level slab at 0 (top) / 40 (underside), linked to 4.
    TestDeck deck{{{-256, 0}, {0, 0}, {40, -100}, {-300, 200}}, {-1, -1, 4, -1}, {}};
    load(deck.build());
    struct Case {
        int ceiling, floor, feet;
        bool ok;
    };
    // From feet at 0 a step up of 30 passes and 31 fails. With feet at 20, a ceiling at -75 is 95
    // above them and passes, while 94 fails; with feet at 0 the same ceiling is just 75 above and
    // fails too.
    const Case cases[] = {{-256, -30, 0, true}, {-256, -31, 0, false}, {-75, 0, 20, true},
                          {-74, 0, 20, false},  {-75, 0, 0, false},    {0, 0, 0, false}};
    for (const Case& c : cases) {
        map_sector(1)->ceiling = int16_t(c.ceiling);
        map_sector(1)->floor = int16_t(c.floor);
        EXPECT_EQ(test_level(1, c.feet).ok, c.ok) << c.ceiling << " " << c.floor;
    }
    EXPECT_FALSE(test_level(2, 0).ok);
    // On the slab: feet at its top, head well above the underside.
    const LevelTest upper = test_level(3, -100);
    EXPECT_TRUE(upper.ok);
    EXPECT_EQ(upper.floor, -100);
    EXPECT_EQ(upper.sector, 3);
    // Below it: the linked sector's floor.
    const LevelTest lower = test_level(3, 200);
    // Feet at 200 are under the slab's underside at 40, so the answer changes to sector 4 and its
    // floor.
    EXPECT_TRUE(lower.ok);
    EXPECT_EQ(lower.floor, 200);
    EXPECT_EQ(lower.sector, 4);
}

TEST_F(DeckWorld, TheFootprintSlidesAlongAWallAndStandsOnTheHighestFloor) {
    TestDeck deck{{{-256, 0}, {-256, -20}}, {}, {}};
    load(deck.build());
    // Ten units short of the opening at x = 100: the centre is in room 0, but the footprint
    // already touches room 1.
    g_player_x = 90, g_player_y = 50;
    EXPECT_TRUE(settle_footprint(0, 0, 0));
    EXPECT_EQ(g_standing_height, -20 - 60); // the disc reaches the step up
    g_player_x = 50, g_player_y = 10;       // against the wall y = 0, walking into it
    // Side 3 is the y = 0 wall of room 0, as two rooms have three openings, 0 to 2, before the
    // walls. build() leaves directions at 0, so the test supplies this one.
    map_side(3)->direction = 0x3000;        // that wall runs along -x
    g_trig_angle = 0x2100;                  // along -y, a little toward -x
    g_move_step = 80;
    EXPECT_FALSE(settle_footprint(0, 0, 0));
    // A blocked move reports false but prepares the next try: the step is halved, 80 to 40, and
    // the angle becomes the wall's 0x3000 plus 0x80.
    EXPECT_EQ(g_move_step, 40);
    EXPECT_EQ(g_trig_angle, 0x3080); // along the wall, turned away from it
}

TEST_F(DeckWorld, LinksChainRecordsAndTheRouteMapLeadsDownTheCorridor) {
    TestDeck deck{std::vector<std::pair<int, int>>(8, {-256, 0}), {}, {}};
    load(deck.build());
    // The link pool is emptied first, so that record 0 gets link 0 and record 1 gets link 1.
    reset_monster_links();
    link_monsters_to_segments();
    // The unary plus passes a copy of the value, so the macro does not bind a reference to the
    // field itself.
    EXPECT_EQ(+monster_record(0)->segment, 0);
    EXPECT_EQ(+monster_record(1)->segment, 1);
    // The head holds the link's index plus one, leaving 0 for an empty chain: link 0 is stored as
    // 1, and readers subtract one again.
    EXPECT_EQ(+map_segment(0)->chain_head, 1);
    EXPECT_EQ(monster_link(map_segment(1)->chain_head - 1)->record, 1);
    g_player_x = 750, g_player_y = 50, g_player_height = -60, g_current_segment = 7;
    build_route_map();
    EXPECT_EQ(g_route_map[7], 0x77);
    // The low digit is the edge to leave by, and edge 2 is the +x opening in the order build()
    // writes. The player's own segment 7 has 0x77 instead.
    for (int s = 0; s < 7; ++s) EXPECT_EQ(g_route_map[s], 0x70 + 2) << s; // out through +x
    // Sector 5 is segment 4. Closing it makes segments 3 and 4 unreachable, 0xFF, while 5 and 6
    // lie on the player's side and keep their way.
    map_sector(5)->ceiling = map_sector(5)->floor; // a shut door cuts the way
    build_route_map();
    EXPECT_EQ(g_route_map[3], 0xFF);
    EXPECT_EQ(g_route_map[4], 0xFF);
    EXPECT_EQ(g_route_map[5], 0x72);
    EXPECT_EQ(g_route_map[6], 0x72);
}

TEST_F(DeckWorld, TheLinkPoolNeverHandsOutALinkNoChainCanName) {
    reset_monster_links();
    // Links come out in rising order from 0. A segment's chain head is one byte holding link + 1,
    // so a link of 255 or more could not be named; the pool has to answer -1 before that.
    for (int i = 0; i < kUsableMonsterLinks; ++i) EXPECT_EQ(alloc_monster_link(), i);
    EXPECT_EQ(alloc_monster_link(), -1);
    free_monster_link(7);
    // With the pool used up, the freed link is the one left to give.
    EXPECT_EQ(alloc_monster_link(), 7);
}

TEST(DeckPaths, VariantsAndDarknessFollowTheDeckByte) {
    struct Case {
        int type;
        uint8_t byte;
        const char* path;
        int darkness;
    };
    // The byte picks a variant and a darkness for some types: type 0 goes from SCOUT1 at 0 to
    // SCOUT4 with -3 at 255. Type 3 has the same path style without a number and stays at darkness
    // 0 even for 255.
    const Case cases[] = {
        {0, 0, "SPAM\\IMP\\SCOUT1.ZUL", 0},       {0, 255, "SPAM\\IMP\\SCOUT4.ZUL", -3},
        {5, 128, "SPAM\\VARG\\DESTROY4.ZUL", 0},  {3, 255, "SPAM\\IMP\\STARBASE.ZUL", 0},
        {6, 255, "SPAM\\VARG\\ANHILAT6.ZUL", -3}, {14, 9, "SPAM\\DARK\\DARK_3.ZUL", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(build_ship_deck_path(c.type, c.byte), c.darkness) << c.path;
        EXPECT_STREQ(g_deck_path, c.path);
    }
    build_base_deck_path(19);
    EXPECT_STREQ(g_deck_path, "SPAM\\BASE\\P_BASE3.ZUL");
    build_base_deck_path(12);
    EXPECT_STREQ(g_deck_path, "SPAM\\BASE\\BASE7.ZUL");
}

// The forged game directory with stand-in texture sets, in a directory of its own.
class ForgedDeckLoading : public DeckWorld {
  protected:
    void SetUp() override {
        DeckWorld::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        dir_ = std::filesystem::temp_directory_path() / ("decks_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "TEXAS");
        const std::filesystem::path game = VANT_GAMEDIR;
        // A skip ends SetUp() here, but TearDown() still runs and removes the directory made
        // above.
        if (!std::filesystem::exists(game / "MAP.ZUL")) GTEST_SKIP() << "no forged game directory";
        // Copied rather than linked, because a test below damages a deck file in place.
        std::filesystem::copy(game / "SPAM", dir_ / "SPAM",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        // The packs and sprite sets a deck load brings in.
        for (const char* d : {"MONS", "PACS"})
            if (!std::filesystem::exists(dir_ / d)) tests::link_forged(game / d, dir_ / d);
        for (const char* t : {"IMPTEX", "VARGTEX", "PSCUTEX", "PIROTEX", "DARKTEX", "SHAALTEX",
                              "BASETEX", "PBASETEX", "VBASETEX"}) {
            // Each set holds all 70 textures, its name at the start.
            const std::filesystem::path set = dir_ / "TEXAS" / (std::string(t) + ".TEX");
            std::FILE* f = std::fopen(set.c_str(), "wb");
            std::fputs(t, f);
            std::fclose(f);
            // Extends the few bytes of the name to 70 textures of 16384 bytes, the size the loader
            // insists on; the added part reads as zeros.
            std::filesystem::resize_file(set, 70 * 16384);
        }
        pc::set_game_directory(dir_.string());
        // Comes after the map block's allocation in DeckWorld::SetUp(), since the heap takes all
        // the memory that is free.
        ASSERT_NE(heap_init(), 0u);
        // Needs the game directory set above: the cache file MONSDATA.TMP is made there, where a
        // test opens it.
        create_monster_cache_file();
    }
    void TearDown() override {
        pc::reset_dos();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(ForgedDeckLoading, EveryDeckOfTheTablesLoadsAndPlacesThePlayer) {
    for (int t = 0; t < kShipDeckTypes; ++t) {
        load_ship_deck(t);
        EXPECT_GE(g_current_segment, 0) << t;
        // The eye height must follow the floor of the sector found for the start place, 60 above
        // it.
        EXPECT_EQ(g_player_height, map_sector(g_current_sector)->floor - 60) << t;
    }
    for (int b = 0; b < kBaseCount; ++b) {
        // A base is named by its negated number, so base 19 is uint32_t(-19), while a ship is
        // named by the address of its record.
        g_boarding_target = uint32_t(-b);
        load_base_deck(b);
        EXPECT_GE(g_current_segment, 0) << b;
    }
}

TEST_F(ForgedDeckLoading, CacheSlotsKeepABaseAndAShipAndGoingHomeFromDarkDecksKeepsNothing) {
    load_base_deck(19);
    ASSERT_GT(g_deck_map_header.monster_count, 0u);
    // A value to recognise the record by. It lives in the loaded map until the next load writes
    // the deck being left to its slot, under the owner that g_boarding_target names, which is why
    // the target is set before going home.
    monster_record(0)->hit_points = 1234;
    g_boarding_target = uint32_t(-19);
    load_base_deck(0); // home: writes the base's slot
    EXPECT_EQ(g_monsdata_owners[17], 19);
    load_base_deck(19);
    EXPECT_EQ(+monster_record(0)->hit_points, 1234);
    // A slot with a record the monster tick cannot run is left aside: the map's records stay.
    {
        std::fstream cache(dir_ / "MONSDATA.TMP", std::ios::in | std::ios::out | std::ios::binary);
        const int32_t state = 9;
        // Slots are 24576 bytes each, so this is byte 56, the state, of the first record in slot
        // 17. The stream closes at the end of the block, which puts the change in the file before
        // the next load reads it.
        cache.seekp(17 * 24576 + 56);
        cache.write(reinterpret_cast<const char*>(&state), 4);
    }
    load_base_deck(19);
    EXPECT_NE(+monster_record(0)->hit_points, 1234);
    EXPECT_EQ(monster_record(0)->state, 1) << "the map's record, standing";
    // A ship record of the pool owns a ship slot.
    const uint32_t ship = kGameStateAddress + uint32_t(offsetof(GameState, ship_pool)) + 3 * 196;
    g_boarding_target = ship;
    load_ship_deck(0);
    monster_record(0)->hit_points = 77;
    load_base_deck(0);
    EXPECT_EQ(g_monsdata_owners[24], 3);
    g_boarding_target = ship;
    load_ship_deck(0);
    EXPECT_EQ(+monster_record(0)->hit_points, 77);
    // The owner table is copied while the dark deck is loaded and compared after going home; equal
    // bytes mean that leaving claimed no slot.
    for (uint32_t dark : {13u, 14u}) {
        g_boarding_target = dark;
        load_ship_deck(int(dark));
        const int32_t owners[25] = {};
        std::memcpy(const_cast<int32_t*>(owners), g_monsdata_owners, sizeof owners);
        load_base_deck(0);
        EXPECT_EQ(std::memcmp(owners, g_monsdata_owners, sizeof owners), 0) << dark;
    }
}

TEST_F(ForgedDeckLoading, ABadMapGivesItsMessageInsteadOfACrash) {
    // Opened with r+b to change bytes in place; w would empty the file and test a different
    // failure.
    std::FILE* f = std::fopen((dir_ / "SPAM" / "IMP" / "STARBASE.ZUL").c_str(), "r+b");
    std::fseek(f, 8, SEEK_SET);
    std::fputc(0xFF, f); // segment count far beyond the file
    std::fputc(0x70, f);
    std::fclose(f);
    EXPECT_THROW(load_ship_deck(3), ExitGameSignal);
    // A texture set without all 70 textures is refused too.
    std::filesystem::resize_file(dir_ / "TEXAS" / "VARGTEX.TEX", 69 * 16384);
    EXPECT_THROW(load_ship_deck(4), ExitGameSignal);
}

} // namespace

namespace {

TEST(SegmentWalk, EdgesAreTestedWith16BitDifferencesWhateverThePlace) {
    // A place off the 16-bit map is tested as the place it wraps to.
    const int32_t places[][2] = {{INT32_MIN, 5}, {INT32_MAX, -5}, {0x10000 + 50, 10},
                                 {50, -0x10010}, {-32768, 32767}, {0x7FFF0000, INT32_MIN}};
    // The second edge is so long that its own differences wrap: 30000 - -30000 = 60000 becomes
    // -5536 in 16 bits.
    const int16_t edges[][4] = {{0, 0, 100, 0}, {-30000, 30000, 30000, -30000}};
    for (const auto& p : places)
        for (const auto& e : edges)
            EXPECT_EQ(inside_edge(e[0], e[1], e[2], e[3], p[0], p[1]),
                      inside_edge(e[0], e[1], e[2], e[3], int16_t(p[0]), int16_t(p[1])))
                << p[0] << ", " << p[1];
}

} // namespace

namespace {

TEST_F(ForgedDeckLoading, ARecordOffTheSixteenBitMapIsRefusedByName) {
    std::ifstream in(dir_ / "SPAM" / "IMP" / "CRUISER1.ZUL", std::ios::binary);
    const std::vector<uint8_t> forged((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(validate_deck_map(forged.data(), uint32_t(forged.size())), "");
    DeckMapHeader h;
    std::memcpy(&h, forged.data(), sizeof h);
    ASSERT_GT(h.monster_count, 3u);
    // Gives the file offset of record i by reading entry i of the monster table.
    const auto record = [&](uint32_t i) {
        uint32_t at;
        std::memcpy(&at, forged.data() + h.monster_table + 4 * i, 4);
        return at;
    };
    // point_in_segment met these places when the records were linked to their segments.
    const struct {
        // The second value is the subtle one: 0x10000 + 200 would wrap to an ordinary 200 in
        // 16-bit arithmetic, so the validator has to look at all 32 bits. -32769 is one below the
        // lowest 16-bit value.
        uint32_t record, field;
        int32_t value;
    } spoils[] = {{1, offsetof(MonsterRecord, x), INT32_MIN},
                  {2, offsetof(MonsterRecord, y), 0x10000 + 200},
                  {3, offsetof(MonsterRecord, x), -32769}};
    for (const auto& s : spoils) {
        std::vector<uint8_t> bytes = forged;
        std::memcpy(bytes.data() + record(s.record) + s.field, &s.value, 4);
        EXPECT_NE(validate_deck_map(bytes.data(), uint32_t(bytes.size())).find("stands at"),
                  std::string::npos)
            << s.record << " " << s.value;
    }
}

} // namespace

namespace {

// The player's own ship, each time with one index pointed past what it names: a walk over
// such a map once read a sector record outside the PC's memory.
TEST_F(ForgedDeckLoading, AMutatedOwnShipMapIsRefusedByName) {
    const std::filesystem::path game = VANT_GAMEDIR;
    std::ifstream in(game / "MAP.ZUL", std::ios::binary);
    const std::vector<uint8_t> forged((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(validate_deck_map(forged.data(), uint32_t(forged.size())), "");
    DeckMapHeader h;
    std::memcpy(&h, forged.data(), sizeof h);
    const auto word = [&](uint32_t at) {
        uint32_t v;
        std::memcpy(&v, forged.data() + at, 4);
        return v;
    };
    const uint32_t sector0 = word(h.sector_table), sector1 = word(h.sector_table + 4);
    const uint32_t segment0 = word(h.segment_table), segment1 = word(h.segment_table + 4);
    // Masked because the same byte carries flags above the corner count; the unmasked value would
    // put the neighbour offset far off.
    const int corners1 = forged[segment1] & kSegmentCornerMask;
    // Each entry replaces one 16-bit word. The neighbour words start at 6 + 2 * corners1: 4 bytes
    // of head, then the corners with the first one repeated. The first child index comes right
    // after the MapSector record, and sector_count itself is the smallest index that names no
    // sector.
    const struct {
        const char* what;
        uint32_t at;
        uint16_t value;
        const char* named;
    } spoils[] = {
        {"linked sector", sector0 + uint32_t(offsetof(MapSector, linked_sector)), 0x7FFF,
         "links sector"},
        {"segment's sector", segment0 + 2, uint16_t(h.sector_count + 5), "names sector"},
        {"neighbour", segment1 + 6 + 2 * uint32_t(corners1), 0x7000, "names neighbour"},
        {"corner", segment0 + 6, 0xFFF0, "names point"},
        {"side list", sector1, 0xFFFF, "side list"},
        {"side's point", h.side_array, 0x7FFF, "names a point beyond"},
        {"child", sector0 + uint32_t(sizeof(MapSector)), uint16_t(h.sector_count), "child"},
    };
    for (const auto& s : spoils) {
        std::vector<uint8_t> bytes = forged;
        std::memcpy(bytes.data() + s.at, &s.value, 2);
        const std::string fault = validate_deck_map(bytes.data(), uint32_t(bytes.size()));
        EXPECT_NE(fault.find(s.named), std::string::npos) << s.what << ": \"" << fault << "\"";
    }
    // At start-up the game names the file and ends before anything walks the map.
    pc::reset_memory(); // the fixture's heap holds every free byte
    reset_every_module();
    std::vector<uint8_t> bytes = forged;
    std::memcpy(bytes.data() + spoils[0].at, &spoils[0].value, 2);
    // SetUp() brings no MAP.ZUL into dir_, so this makes a new file and leaves the forged original
    // alone. The stream is a temporary and closes at the end of the statement, so the file is
    // complete before start-up reads it.
    std::ofstream(dir_ / "MAP.ZUL", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    char name[] = "vant";
    char* argv[] = {name, nullptr};
    // The end of the program arrives as a ProcessEnd exception, so returning normally from
    // load_start_files() counts as a failure.
    try {
        load_start_files(1, argv);
        ADD_FAILURE() << "the damaged map was taken";
    } catch (const ProcessEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
}

} // namespace
