/*
 * Forges every deck into a temporary directory, reads the files back and checks the raw bytes
 * against the game's tables and its validator. The ForgedDecks tests share that one directory,
 * filled before the first of them and removed after the last, and they only read from it. A
 * MapView over a file's bytes follows the header to the tables, and their offsets to sectors,
 * segments, commands and monsters. The remaining tests need no files: they look into the
 * hand-written sources, compile small decks in memory, or parse a deck's text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "game/deck/world/deck_tables.h"
#include "game/deck/world/deck_validator.h"
#include "tools/forge/deck_compiler.h"
#include "tools/forge/deck_step.h"
#include "tools/forge/texture_sets.h"

namespace {

using forge::Bytes;

// Reads a compiled map the way the game walks it, by file offsets.
struct MapView {
    // A reference, not a copy: the bytes must outlive the view.
    const Bytes& b;
    // Copies the value out because offsets need not suit the type's alignment. The offset isn't
    // checked against the size, so it must come from a well-formed map.
    template <typename T> T at(uint32_t offset) const {
        T v;
        std::memcpy(&v, b.data() + offset, sizeof v);
        return v;
    }
    DeckMapHeader header() const { return at<DeckMapHeader>(0); }
    // Tables hold 32-bit file offsets, so reaching a record takes two reads. Points differ: they
    // lie in one array, 8 bytes apart, and need no table.
    uint32_t entry(uint32_t table, uint32_t i) const { return at<uint32_t>(table + 4 * i); }
    MapSector sector(uint32_t i) const { return at<MapSector>(entry(header().sector_table, i)); }
    MapPoint point(uint32_t i) const { return at<MapPoint>(header().point_array + 8 * i); }
    // Returns the first segment that has the point on the inner side of all its edges, or -1 if
    // none has. This works because segments are convex. A point on a shared edge counts as inside
    // both, so the lower number wins.
    int segment_of(int x, int y) const {
        const DeckMapHeader h = header();
        for (uint32_t s = 0; s < h.segment_count; ++s) {
            const uint32_t o = entry(h.segment_table, s);
            const int n = at<uint8_t>(o) & 7;
            bool inside = true;
            for (int e = 0; e < n && inside; ++e) {
                // Corner indices start at byte 4 and take two bytes. Edge e runs from corner e to
                // e + 1, so the list holds n + 1 entries, one more than there are edges.
                const MapPoint a = point(at<uint16_t>(o + 4 + 2 * e));
                const MapPoint c = point(at<uint16_t>(o + 6 + 2 * e));
                // The sign of the cross product tells the side. For an edge from (0,0) to (100,0),
                // the point (50,-10) gives 100 * -10 = -1000 and is inside, while (50,10) gives
                // 1000 and is outside.
                inside = int64_t(c.x - a.x) * (y - a.y) - int64_t(c.y - a.y) * (x - a.x) <= 0;
            }
            if (inside) return int(s);
        }
        return -1;
    }
    std::set<int> room_types() const {
        std::set<int> types;
        for (uint32_t s = 0; s < header().sector_count; ++s) types.insert(sector(s).room_type);
        return types;
    }
};

// A file that can't be opened yields empty bytes instead of an error, which is why tests assert
// that a deck is not empty before reading its header.
Bytes read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ForgedDecks : public ::testing::Test {
  protected:
    // Runs once for the whole suite, since forging all decks for each test would repeat the same
    // work. The process id in the name keeps test processes running side by side out of each
    // other's files.
    static void SetUpTestSuite() {
        dir_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                         ("deck_forge_" + std::to_string(::getpid())));
        forge::forge_decks(forge::Output(*dir_));
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*dir_);
        delete dir_;
    }
    // Takes the path as the game writes it, with backslashes, and lets Output turn it into the
    // host path.
    static Bytes deck(const std::string& dos_path) {
        return read_file(forge::Output(*dir_).host_path(dos_path));
    }
    static std::filesystem::path* dir_;
};
std::filesystem::path* ForgedDecks::dir_ = nullptr;

// Every deck the game's tables name.
std::set<std::string> deck_paths() {
    std::set<std::string> paths{"MAP.ZUL"};
    for (int t = 0; t < kShipDeckTypes; ++t) {
        const int n = g_ship_deck_variants[t];
        // A type with n variants gives files numbered 1 to n. With n = 0 the max still allows one
        // pass, and the name then carries no number, as in TOWER.ZUL.
        for (int v = 1; v <= std::max(n, 1); ++v)
            paths.insert(std::string("SPAM\\") + g_ship_deck_dirs[t] +
                         (n ? std::to_string(v) : "") + ".ZUL");
    }
    for (const BaseDeck& b : g_base_decks) paths.insert(std::string("SPAM\\") + b.map + ".ZUL");
    return paths;
}

TEST_F(ForgedDecks, EveryDeckTheTablesNameExistsAndPassesTheValidator) {
    for (const std::string& p : deck_paths()) {
        const Bytes b = deck(p);
        ASSERT_FALSE(b.empty()) << p;
        EXPECT_EQ(validate_deck_map(b.data(), uint32_t(b.size())), "") << p;
        const MapView m{b};
        const MapStart start = m.at<MapStart>(m.header().start);
        // The start point must lie in some segment.
        EXPECT_GE(m.segment_of(start.x, start.y), 0) << p;
        // Both paths of the own ship need a room of type 8; the other decks need one of type 10.
        const bool own_ship = p == "MAP.ZUL" || p == "SPAM\\BASE\\PL4.ZUL";
        EXPECT_TRUE(m.room_types().count(own_ship ? 8 : 10)) << p;
    }
}

// The plan viewer exports the outline its first three points span, and reads the start
// directly behind the header.
TEST_F(ForgedDecks, EveryDeckBeginsWithItsBoundingCornersAndItsStart) {
    for (const std::string& p : deck_paths()) {
        const Bytes b = deck(p);
        ASSERT_FALSE(b.empty()) << p;
        const MapView m{b};
        const DeckMapHeader h = m.header();
        ASSERT_GE(h.point_count, 3u) << p;
        // The limits start inverted, so the first point sets all four.
        int low_x = INT_MAX, low_y = INT_MAX, high_x = INT_MIN, high_y = INT_MIN;
        for (uint32_t i = 0; i < h.point_count; ++i) {
            const MapPoint q = m.point(i);
            low_x = std::min<int>(low_x, q.x), high_x = std::max<int>(high_x, q.x);
            low_y = std::min<int>(low_y, q.y), high_y = std::max<int>(high_y, q.y);
        }
        const MapPoint p0 = m.point(0), p1 = m.point(1), p2 = m.point(2);
        // Points 0 and 1 must span the full width and points 1 and 2 the full height, in either
        // direction. For a deck of 500 by 400 from the origin, (0,0), (500,0), (500,400) passes.
        EXPECT_EQ(std::abs(p1.x - p0.x), high_x - low_x) << p;
        EXPECT_EQ(std::min(p0.x, p1.x), low_x) << p;
        EXPECT_EQ(std::abs(p1.y - p2.y), high_y - low_y) << p;
        EXPECT_EQ(std::min(p1.y, p2.y), low_y) << p;
        EXPECT_EQ(h.start, sizeof(DeckMapHeader)) << p;
    }
}

TEST_F(ForgedDecks, TheHomeBaseIsTheOwnShip) {
    EXPECT_EQ(deck("SPAM\\BASE\\PL4.ZUL"), deck("MAP.ZUL"));
}

TEST_F(ForgedDecks, TheOwnShipHoldsSpawnPointsPodsConsolesAndNoMonsters) {
    const Bytes b = deck("MAP.ZUL");
    const MapView m{b};
    const DeckMapHeader h = m.header();
    EXPECT_GE(m.segment_of(0, 0), 0);
    for (const IntruderSpawnPoint& s : g_intruder_spawn_points)
        EXPECT_GE(m.segment_of(s.x, s.y), 0) << s.x << "," << s.y;
    const std::set<int> types = m.room_types();
    // Room types from 16 up come in 18 groups of four numbers, of which parts 0 to 2 must be
    // present here. Group 17 needs 84, 85 and 86.
    for (int group = 0; group < 18; ++group)
        for (int part = 0; part < 3; ++part) EXPECT_TRUE(types.count(16 + 4 * group + part));
    for (uint32_t s = 0; s < h.sector_count; ++s) {
        const MapSector sec = m.sector(s);
        // As 16 is a multiple of four, the low two bits of the type are the part. Parts 0 and 1
        // must link to part 2 of their own group: type 21 expects 21 - 1 + 2 = 22.
        if (sec.room_type >= 16 && ((sec.room_type - 16) & 3) < 2) {
            // Has to stop the test, because the next check uses the link as a sector index.
            ASSERT_LT(sec.linked_sector, h.sector_count);
            EXPECT_EQ(m.sector(sec.linked_sector).room_type,
                      sec.room_type - (sec.room_type & 3) + 2);
        }
    }
    EXPECT_TRUE(types.count(1) && types.count(2) && types.count(3));
    std::set<int> screens;
    for (uint32_t c = 0; c < h.command_count; ++c) {
        const uint32_t o = m.entry(h.command_table, c);
        // The opcode fills the command's first two bytes and the screen number the next two. The
        // set must match exactly, so a missing screen fails as much as an extra one.
        if (m.at<uint16_t>(o) == 29) screens.insert(m.at<uint16_t>(o + 2));
    }
    EXPECT_EQ(screens, (std::set<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_GT(h.monster_count, 16u);
    // An unused monster record is known by its first field, so the slots exist but must all be
    // empty.
    for (uint32_t r = 0; r < h.monster_count; ++r)
        EXPECT_EQ(m.at<int32_t>(m.entry(h.monster_table, r)), kEmptyRecord);
}

// A player tells the own ship's consoles apart by their captions: each console's walls are
// the captioned texture of the screen its trigger's script opens.
TEST(OwnShipDeck, EachConsoleIsCaptionedWithTheScreenItOpens) {
    // Points into the decks vector below, which therefore has to stay alive and unchanged while
    // own is in use.
    const forge::DeckSource* own = nullptr;
    const std::vector<forge::DeckSource> decks = forge::hand_written_decks();
    for (const forge::DeckSource& d : decks)
        if (d.path == "MAP.ZUL") own = &d;
    ASSERT_NE(own, nullptr);
    // Ties a script's name to the screen it opens, taken from the last operand of its opcode 29
    // command. Triggers know their script by name, so this map leads from trigger to screen.
    std::map<std::string, int> screen_of_script;
    for (const forge::DeckScript& s : own->scripts)
        for (const forge::DeckCommand& c : s.commands)
            if (c.opcode == 29 && !c.operands.empty())
                screen_of_script[s.name] = std::stoi(c.operands.back());
    std::set<int> captioned;
    for (const forge::DeckTrigger& t : own->triggers) {
        if (!screen_of_script.count(t.script)) continue;
        const int screen = screen_of_script[t.script];
        for (const forge::DeckRoom& r : own->rooms)
            if (r.name == t.room_a || r.name == t.room_b) {
                // A trigger names two rooms, and the one that isn't a console keeps its ordinary
                // walls. Searching backwards from position 0 makes rfind a test for the prefix.
                if (r.name.rfind("console", 0) != 0) continue;
                // The caption textures must follow one another in screen order, as screen 3
                // expects the first one's number plus 3.
                EXPECT_EQ(r.wall_texture, forge::kTexConsoleGalaxyMap + screen) << r.name;
                captioned.insert(screen);
            }
    }
    EXPECT_EQ(captioned, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ForgedDecks, ShipDecksCarryPodsMonstersAndTheDarkPadsLeadOn) {
    for (const char* p :
         {"SPAM\\IMP\\SCOUT1.ZUL", "SPAM\\VARG\\TOWER.ZUL", "SPAM\\DARK\\DARK_2.ZUL"}) {
        const Bytes b = deck(p);
        const MapView m{b};
        const std::set<int> types = m.room_types();
        for (int group = 0; group < 18; ++group) EXPECT_TRUE(types.count(16 + 4 * group)) << p;
        int monsters = 0;
        for (uint32_t r = 0; r < m.header().monster_count; ++r) {
            const MonsterRecord rec = m.at<MonsterRecord>(m.entry(m.header().monster_table, r));
            // Counts records that are in use and have a kind below 0x80; things of kind 0x80 and
            // up don't count as monsters.
            monsters += rec.x != kEmptyRecord && rec.kind < 0x80;
        }
        EXPECT_GT(monsters, 0) << p;
    }
    for (const char* p :
         {"SPAM\\DARK\\DARK_1.ZUL", "SPAM\\DARK\\DARK_2.ZUL", "SPAM\\DARK\\DARK_3.ZUL"})
        EXPECT_TRUE(MapView{deck(p)}.room_types().count(9)) << p;
}

// The pod's faces are on the block and its column only: the walls behind them (no room on
// the other side) keep the alcove's wall, so an emptied alcove shows no pod.
TEST_F(ForgedDecks, APodsFacesAreOnItsBlockAndColumnNotOnTheWallBehind) {
    for (const char* p : {"MAP.ZUL", "SPAM\\IMP\\SCOUT1.ZUL", "SPAM\\VARG\\TOWER.ZUL"}) {
        const Bytes b = deck(p);
        const MapView m{b};
        const DeckMapHeader h = m.header();
        int faces = 0, behind = 0;
        for (uint32_t s = 0; s < h.segment_count; ++s) {
            const uint32_t o = m.entry(h.segment_table, s);
            const int n = m.at<uint8_t>(o) & 7;
            // The low ten bits hold the sector number; the bits above them must be masked off
            // before it is used as an index.
            const MapSector sec = m.sector(m.at<uint16_t>(o + 2) & 0x3FF);
            // Keeps parts 0 and 1 of the 18 groups. The range ends at 87 because 16 + 18 * 4 - 1 =
            // 87.
            if (sec.room_type < 16 || sec.room_type > 87 || ((sec.room_type - 16) & 3) > 1)
                continue;
            const int own = ((sec.room_type - 16) & 3) == 0 ? 34 : 35;
            for (int e = 0; e < n; ++e) {
                // Edges follow the n + 1 corner indices, so they begin at 4 + 2 * (n + 1) = 6 +
                // 2n, four bytes apart. With four corners the first edge is at byte 14.
                const MapEdge edge = m.at<MapEdge>(o + 6 + 2 * uint32_t(n) + 4 * uint32_t(e));
                if (edge.side == 0xFFFF) continue;
                // The top bit of the side number is not part of the index, so it is cleared. The
                // test for 0xFFFF, an edge without a side, must come before this.
                const MapSide side = m.at<MapSide>(h.side_array + 16 * (edge.side & 0x7FFFu));
                // A negative neighbour means there is no room beyond, so this is the wall behind
                // the pod and must show texture 32, not the pod's 34 or 35.
                if (edge.neighbour < 0) {
                    EXPECT_EQ(side.lower_texture, 32) << p << " segment " << s;
                    ++behind;
                } else if (side.lower_texture == own) {
                    ++faces;
                }
            }
        }
        // Totals over the whole map: 36 is one wall behind for each of two parts in 18 groups, and
        // the 54 below is three faces per group.
        EXPECT_GE(behind, 36) << p;
        EXPECT_GE(faces, 18 * 3) << p;
    }
}

TEST(DeckCompiler, SplitsAConcaveRoomAndJoinsNeighboursAcrossTJunctions) {
    forge::DeckSource d;
    d.path = "T.ZUL";
    d.start_x = 50;
    d.start_y = 50;
    // An L-shaped hall and a small room touching half of its east side.
    forge::DeckRoom hall;
    hall.name = "hall";
    hall.polygon = {{0, 0}, {400, 0}, {400, 100}, {100, 100}, {100, 400}, {0, 400}};
    forge::DeckRoom side;
    side.name = "side";
    // Touches the hall's east side from y = 0 to 50, while that side runs on to 100. The corner
    // (400,50) thus falls in the middle of a hall edge, which makes the T-junction.
    side.polygon = {{400, 0}, {500, 0}, {500, 50}, {400, 50}};
    d.rooms = {hall, side};
    const Bytes b = forge::compile_deck(d);
    ASSERT_EQ(validate_deck_map(b.data(), uint32_t(b.size())), "");
    const MapView m{b};
    EXPECT_GE(m.header().segment_count, 3u);
    // The two probes lie on either side of the shared line x = 400, well clear of it, so neither
    // can be claimed by both rooms.
    const int in_hall = m.segment_of(390, 25), in_side = m.segment_of(450, 25);
    ASSERT_GE(in_hall, 0);
    ASSERT_GE(in_side, 0);
    EXPECT_LT(m.segment_of(200, 200), 0); // the notch of the L
    // The side room's west edge names the hall segment as its neighbour.
    const uint32_t o = m.entry(m.header().segment_table, uint32_t(in_side));
    const int n = m.at<uint8_t>(o) & 7;
    bool names_hall = false;
    // An edge's first two bytes are its neighbour, read as signed. A wall's negative number can't
    // match in_hall, which is known to be 0 or more.
    for (int e = 0; e < n; ++e) names_hall |= m.at<int16_t>(o + 6 + 2 * n + 4 * e) == in_hall;
    EXPECT_TRUE(names_hall);
    // The deck's bounding corner (500, 400) is no room's corner: point 2 holds it and no
    // segment names it.
    EXPECT_EQ(m.point(2).x, 500);
    EXPECT_EQ(m.point(2).y, 400);
    for (uint32_t s = 0; s < m.header().segment_count; ++s) {
        const uint32_t at = m.entry(m.header().segment_table, s);
        // Runs to n inclusive to cover the entry that closes the outline.
        for (int c = 0; c <= (m.at<uint8_t>(at) & 7); ++c)
            EXPECT_NE(m.at<uint16_t>(at + 4 + 2 * uint32_t(c)), 2) << "segment " << s;
    }
}

TEST(DeckCompiler, RefusesDecksThatBreakTheFormat) {
    forge::DeckRoom room;
    room.name = "r";
    room.polygon = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    struct Case {
        const char* what;
        void (*spoil)(forge::DeckSource&);
    };
    // Each case spoils a square deck in one way. The values sit just past a limit where there is
    // one: screens end at 5, so 6 must fail.
    const Case cases[] = {
        {"x = 16383", [](forge::DeckSource& d) { d.rooms[0].polygon[1].first = 16383; }},
        {"y beyond the range", [](forge::DeckSource& d) { d.rooms[0].polygon[2].second = 16384; }},
        {"start outside", [](forge::DeckSource& d) { d.start_x = 500; }},
        {"overlapping rooms",
         [](forge::DeckSource& d) { d.rooms.push_back(d.rooms[0]), d.rooms[1].name = "s"; }},
        {"opcode 31",
         [](forge::DeckSource& d) {
             d.scripts.push_back({"s", {{31, {}}}});
         }},
        {"screen 6",
         [](forge::DeckSource& d) {
             d.scripts.push_back({"s", {{29, {"6"}}}});
         }},
        {"too many records", [](forge::DeckSource& d) { d.spare_records = 257; }},
    };
    for (const Case& c : cases) {
        // Built afresh for each case, so that one case's damage can't make the next one throw.
        forge::DeckSource d;
        d.path = "T.ZUL";
        d.start_x = d.start_y = 50;
        d.rooms = {room};
        c.spoil(d);
        // The exception has to be a runtime_error; another type fails the case too.
        EXPECT_THROW(forge::compile_deck(d), std::runtime_error) << c.what;
    }
}

TEST(DeckCompiler, ParsesTheTextForm) {
    // A statement takes one line, and "do" adds to the script named before it. Room "a" stands on
    // both sides of its trigger, and the thing's kind is given in hexadecimal.
    const forge::DeckSource d =
        forge::parse_deck_source("deck SPAM\\X.ZUL\nstart 10 10 2\nroom a floor 0 ceiling -200 "
                                 "type 8 poly 0 0 64 0 64 64 0 64\n"
                                 "script go\ndo 29 3\ntrigger a a go once\nthing 0x80 20 20\n",
                                 "x.deck");
    EXPECT_EQ(d.path, "SPAM\\X.ZUL");
    ASSERT_EQ(d.rooms.size(), 1u);
    EXPECT_EQ(d.rooms[0].room_type, 8);
    ASSERT_EQ(d.scripts.size(), 1u);
    EXPECT_EQ(d.scripts[0].commands[0].opcode, 29);
    EXPECT_TRUE(d.triggers[0].once);
    EXPECT_EQ(d.things[0].kind, 0x80);
    // The outline has three numbers, so its second corner lacks a y, and the parser must throw
    // instead of dropping it.
    EXPECT_THROW(forge::parse_deck_source("deck A\nroom a poly 0 0 1\n", "bad.deck"),
                 std::runtime_error);
}

} // namespace
