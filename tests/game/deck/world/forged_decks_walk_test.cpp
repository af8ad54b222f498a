// Every deck the forge writes, walked from its start by the game's own rules: a body crosses
// from segment to segment where the level test and the footprint let it, doors open at a
// touch, the sides it crosses run their scripts, keys are picked up where they lie and tried
// again at their doors, lifts carry it up. Whatever a player needs there must come within
// reach: the rooms that hold monsters and items, every pod, and a pad that leads on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/deck/actors/monster_kinds.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/world/deck_scripts.h"
#include "tests/game/deck/tiny_deck.h"
#include "tools/forge/deck_compiler.h"
#include "tools/forge/deck_step.h"

namespace {

constexpr int32_t kEyeToFeet = 60;
constexpr int32_t kLiftTopBelowCeiling = 100 + kEyeToFeet; // the feet where a lift stops
constexpr int32_t kReachHeight = 70;                       // an item's height from the eye
constexpr int32_t kScreenOpcode = 29;                      // opens an overlay screen

bool is_pad(uint16_t type) {
    return type >= 8 && type <= 10;
}

// What the walk found on one deck.
struct Walk {
    std::vector<std::set<int32_t>> feet_at; // per segment: the foot heights a body stood at
    std::vector<bool> probed;               // segments the use probe reaches from there
    std::set<int> screens;                  // overlay screens of consoles in reach
    std::set<uint16_t> room_types;          // of the sectors stood in
    std::vector<std::string> faults;

    bool reached(int32_t segment) const {
        return segment >= 0 && !feet_at[size_t(segment)].empty();
    }
};

class DeckWalker {
  public:
    // From the deck's start, or (with `from`) from a place a body stood at, with the keys of
    // that walk in hand.
    Walk walk(const Walk* from = nullptr, int32_t segment = -1, int32_t feet = 0) {
        const uint32_t segments = g_deck_map_header.segment_count;
        result_.feet_at.assign(segments, {});
        result_.probed.assign(segments, false);
        if (from == nullptr) std::fill(std::begin(g_door_keys), std::end(g_door_keys), 0);
        if (from != nullptr)
            add({segment, feet}, nullptr);
        else if (!place_start())
            return result_;
        // Keys and scripts change what can be reached: walk again until nothing changes.
        for (int pass = 0; pass < 64; ++pass) {
            changed_ = false;
            const uint64_t before = deck_state();
            std::vector<Place> queue;
            for (uint32_t s = 0; s < segments; ++s)
                for (int32_t feet : result_.feet_at[s]) queue.push_back({int32_t(s), feet});
            for (size_t k = 0; k < queue.size(); ++k) step_from(queue[k], queue);
            pick_up_keys();
            if (!changed_ && deck_state() == before) break;
        }
        return result_;
    }

  private:
    struct Place {
        int32_t segment, feet;
    };

    bool place_start() {
        const MapStart* start = map_start();
        const SegmentHit hit = find_segment(start->x, start->y, -1);
        if (hit.index < 0) return fault("the start lies in no segment");
        const int32_t sector = segment_sector(map_segment(hit.index));
        const LevelTest level = test_level(sector, start->eye_height + kEyeToFeet);
        if (!level.ok) return fault("the start's room has no room to stand");
        g_player_x = start->x;
        g_player_y = start->y;
        if (!settle_footprint(hit.index, level.floor, level.floor))
            return fault("the start lies in a wall");
        const MapSector* room = map_sector(sector);
        if (is_pad(room->room_type)) return fault("the start lies on a pad");
        if (room->health_change > 0) return fault("the start hurts");
        add({hit.index, level.floor}, nullptr);
        return true;
    }

    bool fault(const std::string& what) {
        result_.faults.push_back(what);
        return false;
    }

    void add(Place p, std::vector<Place>* queue) {
        if (!result_.feet_at[size_t(p.segment)].insert(p.feet).second) return;
        changed_ = true;
        result_.room_types.insert(map_sector(segment_sector(map_segment(p.segment)))->room_type);
        if (queue) queue->push_back(p);
    }

    // What scripts change: heights, room types, sides' flags and triggers.
    static uint64_t deck_state() {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        for (uint32_t i = 0; i < g_deck_map_header.sector_count; ++i) {
            const MapSector* s = map_sector(int32_t(i));
            mix(uint16_t(s->ceiling)), mix(uint16_t(s->floor)), mix(s->room_type);
        }
        for (uint32_t i = 0; i < g_deck_map_header.side_count; ++i)
            mix(map_side(i)->surface_flags), mix(map_side(i)->trigger);
        return h;
    }

    void touch(int32_t sector) {
        const MapSector* s = map_sector(sector);
        if (s->room_type != kRoomDoor || s->ceiling != s->floor) return;
        open_door_on_touch(sector);
        open_touched_doors();
    }

    // A door touched opens all the way before it shuts again: the body passes meanwhile.
    void open_touched_doors() {
        for (uint32_t i = 0; i < g_deck_map_header.sector_count; ++i) {
            MapSector* s = map_sector(int32_t(i));
            SectorMotion& m = s->ceiling_motion;
            if (!(s->flags & kSectorAnimated) || m.mode == 0 || (m.mode & 0x80)) continue;
            int16_t ceiling = s->ceiling, most_open = s->ceiling;
            SectorMotion run = m;
            for (int frame = 0; frame < 600; ++frame) {
                if (run.delay != 0) {
                    --run.delay;
                    continue;
                }
                animate_motion(&run, &ceiling);
                most_open = std::min(most_open, ceiling);
            }
            s->ceiling = most_open;
            m.mode |= 0x80;
        }
    }

    // The side word of the edge of `into` that leads back to `from`, as the crossing reads it.
    static uint16_t side_into(int32_t into, int32_t from) {
        const MapSegment* seg = map_segment(into);
        for (int e = 0; e < segment_corner_count(seg); ++e)
            if (segment_edge(seg, e)->neighbour == from) return segment_edge(seg, e)->side;
        return kNoSide;
    }

    static bool script_opens_a_screen(uint8_t trigger, std::set<int>* screens) {
        const uint32_t script = trigger & kTriggerScriptMask;
        bool opens = false;
        for (pc::Linear at = read_map_u32(g_deck_map_header.script_table + 4 * script);; ++at) {
            const int8_t index = int8_t(*pc::host(at));
            if (index < 0) return opens;
            const pc::Linear command =
                read_map_u32(g_deck_map_header.command_table + 4 * uint32_t(index));
            if (read_map_u16(command) == kScreenOpcode) {
                screens->insert(read_map_u16(command + 2));
                opens = true;
            }
        }
    }

    // Crossing into `into` at `feet`: its trigger fires; false when the side stops the body.
    // A script that moves the player (a teleport, a push) adds where it put him.
    bool cross_side(int32_t into, int32_t from, int32_t feet, std::vector<Place>& queue) {
        const uint16_t word = side_into(into, from);
        if (word == kNoSide || (word & kSideOpenWall)) return true;
        MapSide* side = map_side(word & 0x7FFF);
        if (side->surface_flags & kSideImpassable) return false;
        const uint8_t trigger = side->trigger;
        if (trigger & kTriggerDisabled) return true;
        if (script_opens_a_screen(trigger, &result_.screens)) return true;
        if (trigger & kTriggerOnce) side->trigger |= kTriggerDisabled;
        const MapSegment* seg = map_segment(into);
        const int n = segment_corner_count(seg);
        int32_t x = 0, y = 0;
        for (int c = 0; c < n; ++c) {
            x += map_point(segment_corner(seg, c))->x;
            y += map_point(segment_corner(seg, c))->y;
        }
        g_player_x = x /= n;
        g_player_y = y /= n;
        g_player_height = feet - kEyeToFeet;
        g_current_segment = into;
        g_current_segment_ptr = map_segment_address(into);
        g_current_sector = segment_sector(seg);
        run_deck_script(trigger);
        open_touched_doors();
        if ((g_player_x != x || g_player_y != y) && g_current_segment >= 0)
            add({g_current_segment, g_player_height + kEyeToFeet}, &queue);
        return true;
    }

    // A body's disc fits through the shared edge somewhere along it.
    static bool footprint_fits(int32_t into, int e, int32_t floor, int32_t feet) {
        const MapSegment* seg = map_segment(into);
        const MapPoint* a = map_point(segment_corner(seg, e));
        const MapPoint* b = map_point(segment_corner(seg, e + 1));
        const int32_t length = std::max(std::abs(b->x - a->x), std::abs(b->y - a->y));
        const int samples = std::max(1, length / 16);
        for (int k = 0; k < samples; ++k) {
            g_player_x = a->x + (b->x - a->x) * (2 * k + 1) / (2 * samples);
            g_player_y = a->y + (b->y - a->y) * (2 * k + 1) / (2 * samples);
            const SegmentHit hit = find_segment(g_player_x, g_player_y, into);
            if (hit.index >= 0 && settle_footprint(hit.index, floor, feet)) return true;
        }
        return false;
    }

    void step_from(Place p, std::vector<Place>& queue) {
        const MapSegment* seg = map_segment(p.segment);
        const int32_t from_sector = segment_sector(seg);
        for (int e = 0; e < segment_corner_count(seg); ++e) {
            const int32_t into = segment_edge(seg, e)->neighbour;
            if (into < 0) continue;
            const int32_t sector = segment_sector(map_segment(into));
            touch(sector);
            result_.probed[size_t(into)] = true; // the use probe crosses what walls hide
            if (!cross_side(into, p.segment, p.feet, queue)) continue;
            const LevelTest level = test_level(sector, p.feet);
            if (!level.ok) continue;
            if (sector != from_sector) {
                const MapSegment* in = map_segment(into);
                int back = -1;
                for (int j = 0; j < segment_corner_count(in) && back < 0; ++j)
                    if (segment_edge(in, j)->neighbour == p.segment) back = j;
                const bool fits = back >= 0 && footprint_fits(into, back, level.floor, p.feet);
                open_touched_doors(); // the footprint touches doors too
                if (!fits) continue;
            }
            const MapSector* room = map_sector(level.sector);
            // A lift up holds a body where it steps on and carries it higher: it never drops.
            const int32_t on =
                room->room_type == kRoomLiftUp ? std::min(p.feet, level.floor) : level.floor;
            add({into, on}, &queue);
            const int32_t top = room->ceiling + kLiftTopBelowCeiling;
            if (room->room_type == kRoomLiftUp)
                for (int32_t feet = on - 10; feet > top; feet -= 10) add({into, feet}, &queue);
            if (room->room_type == kRoomLiftUp && top < on) add({into, top}, &queue);
        }
    }

    void pick_up_keys() {
        for (uint32_t i = 0; i < g_deck_map_header.monster_count; ++i) {
            const MonsterRecord* r = monster_record(i);
            if (r->x == kEmptyRecord || r->kind < kItemKindFirst || r->kind > kKeyKindLast)
                continue;
            if (!in_reach(*r) || g_door_keys[r->kind & 7]) continue;
            g_door_keys[r->kind & 7] = 1;
            changed_ = true;
        }
    }

  public:
    bool in_reach(const MonsterRecord& r) const {
        const SegmentHit hit = find_segment(r.x, r.y, -1);
        if (!result_.reached(hit.index)) return false;
        for (int32_t feet : result_.feet_at[size_t(hit.index)])
            if (std::abs(r.height - (feet - kEyeToFeet)) < kReachHeight) return true;
        return false;
    }

  private:
    Walk result_;
    bool changed_ = false;
};

bool own_ship(const std::string& path) {
    return path == "MAP.ZUL" || path == "SPAM\\BASE\\PL4.ZUL";
}
bool dark_ship(const std::string& path) {
    return path.rfind("SPAM\\DARK\\DARK_", 0) == 0 && path != "SPAM\\DARK\\DARK_4.ZUL";
}

// Everything that keeps the deck now in the map block from being played, as the walk finds it.
std::vector<std::string> playability_faults(const std::string& path) {
    DeckWalker walker;
    const Walk w = walker.walk();
    std::vector<std::string> faults = w.faults;
    if (!faults.empty()) return faults;
    auto at = [](const MonsterRecord* r) {
        return " of kind " + std::to_string(r->kind) + " at " + std::to_string(r->x) + "," +
               std::to_string(r->y);
    };
    // Whatever stands on the deck can be met, and every item collected.
    for (uint32_t i = 0; i < g_deck_map_header.monster_count; ++i) {
        const MonsterRecord* r = monster_record(i);
        if (r->x == kEmptyRecord) continue;
        if (r->kind < kItemKindFirst && !w.reached(find_segment(r->x, r->y, -1).index))
            faults.push_back("monster" + at(r) + " out of reach");
        if (r->kind >= kItemKindFirst && !walker.in_reach(*r))
            faults.push_back("item" + at(r) + " out of reach");
    }
    // Every pod room's pedestal within the use probe's reach.
    std::set<int> groups, pods_in_reach;
    for (uint32_t s = 0; s < g_deck_map_header.segment_count; ++s) {
        const uint16_t type = map_sector(segment_sector(map_segment(int32_t(s))))->room_type;
        if (type < kRoomPodFirst || type > kRoomPodLast || ((type - kRoomPodFirst) & 3) != 0)
            continue;
        groups.insert((type - kRoomPodFirst) / 4);
        if (w.probed[s] || w.reached(int32_t(s))) pods_in_reach.insert((type - 16) / 4);
    }
    for (int g : groups)
        if (!pods_in_reach.count(g))
            faults.push_back("pod room " + std::to_string(g) + " out of reach");
    if (path.rfind("SPAM\\BASE", 0) != 0 && groups.size() != 18)
        faults.push_back(std::to_string(groups.size()) + " pod rooms on a ship");
    // A way on: the own ship boards and opens every screen, the Dark Beings' decks lead to
    // the next, every other deck beams home; and from wherever an item lies, the way on is
    // still open (a raised hall must not keep the body that went up for it).
    const uint16_t way_on = own_ship(path) ? 8 : dark_ship(path) ? 9 : 10;
    for (uint32_t i = 0; i < g_deck_map_header.monster_count; ++i) {
        const MonsterRecord* r = monster_record(i);
        if (r->x == kEmptyRecord || r->kind < kItemKindFirst || !walker.in_reach(*r)) continue;
        const int32_t segment = find_segment(r->x, r->y, -1).index;
        for (int32_t feet : w.feet_at[size_t(segment)]) {
            if (std::abs(r->height - (feet - kEyeToFeet)) >= kReachHeight) continue;
            DeckWalker back;
            if (!back.walk(&w, segment, feet).room_types.count(way_on))
                faults.push_back("no way back from the item" + at(r));
            break;
        }
    }
    if (own_ship(path)) {
        if (!w.room_types.count(8)) faults.push_back("no boarding pad in reach");
        for (int screen = 0; screen < kOverlayScreenCount; ++screen)
            if (!w.screens.count(screen))
                faults.push_back("no console of screen " + std::to_string(screen) + " in reach");
    } else if (dark_ship(path)) {
        if (!w.room_types.count(9)) faults.push_back("no pad to the next deck in reach");
    } else if (!w.room_types.count(10)) {
        faults.push_back("no pad home in reach");
    }
    return faults;
}

class DeckWalk : public tiny::DeckTest {
  protected:
    void load_forged(const forge::ForgedDeck& deck) {
        ASSERT_LE(deck.map.size(), kMapBlockSize);
        std::memcpy(pc::host(g_map_block, uint32_t(deck.map.size())), deck.map.data(),
                    deck.map.size());
        note_map_file(deck.path.c_str(), uint32_t(deck.map.size()));
        ASSERT_EQ(check_map_block(uint32_t(deck.map.size())), "") << deck.path;
        relocate_map_header();
        reset_sector_world();
    }
    std::vector<std::string> faults_of(const forge::DeckSource& deck) {
        load_forged({deck.path, forge::compile_deck(deck)});
        return playability_faults(deck.path);
    }
};

TEST_F(DeckWalk, EveryForgedDeckIsPlayableFromItsStart) {
    const std::vector<forge::ForgedDeck> decks = forge::forged_deck_maps();
    ASSERT_GT(decks.size(), 60u);
    for (const forge::ForgedDeck& deck : decks) {
        load_forged(deck);
        for (const std::string& f : playability_faults(deck.path))
            ADD_FAILURE() << deck.path << ": " << f;
    }
}

// A small base: a tall hall with the start, a door to a second hall with the pad home and a
// monster, and a lift up to a raised gallery with a bonus-energy cell.
forge::DeckSource small_base() {
    forge::DeckSource d;
    d.path = "SPAM\\BASE\\T.ZUL";
    d.start_x = 100, d.start_y = 100;
    auto room = [&](const std::string& name, int x0, int y0, int x1, int y1) -> forge::DeckRoom& {
        forge::DeckRoom r;
        r.name = name;
        r.polygon = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        d.rooms.push_back(r);
        return d.rooms.back();
    };
    room("hall", 0, 0, 400, 400).ceiling = -480;
    forge::DeckRoom& door = room("door", 400, 150, 416, 250);
    door.floor = door.ceiling = 0, door.room_type = 1;
    room("far", 416, 0, 816, 400);
    room("pad", 816, 150, 944, 278).room_type = 10;
    forge::DeckRoom& lift = room("lift", 150, 400, 250, 500);
    lift.room_type = 2, lift.ceiling = -480;
    forge::DeckRoom& gallery = room("gallery", 100, 500, 300, 700);
    gallery.floor = -200, gallery.ceiling = -456;
    d.things = {{8, 600, 200, 0, 0, 0}, {0xAA, 200, 600, 0, 0, 0}};
    return d;
}

// The small base's door opened only by a script with the blue key, which lies at (key_x, 300).
void lock_the_door(forge::DeckSource& d, int key_x) {
    d.rooms[1].room_type = 4;
    d.scripts.push_back(
        {"unlock",
         {{28, {"2", "0"}}, {0, {"door", "-128", "-128", "0", "0", "0", "0", "0", "0"}}}});
    d.triggers.push_back({"hall", "door", "unlock", false});
    d.things.push_back({0x82, key_x, 300, 0, 0, 0});
}

TEST_F(DeckWalk, ASoundSmallBaseHasNoFaults) {
    EXPECT_EQ(faults_of(small_base()), std::vector<std::string>{});
}

TEST_F(DeckWalk, FindsWhatKeepsADeckFromBeingPlayed) {
    struct Case {
        const char* fault;
        void (*spoil)(forge::DeckSource&);
    };
    const Case cases[] = {
        {"the start lies in a wall", [](forge::DeckSource& d) { d.start_x = 4; }},
        {"the start lies on a pad", [](forge::DeckSource& d) { d.start_x = 880, d.start_y = 200; }},
        {"item of kind 170 at 200,600 out of reach", // no lift: a step of 200
         [](forge::DeckSource& d) { d.rooms[4].room_type = 0; }},
        {"monster of kind 8 at 600,200 out of reach", // a door too narrow for a body
         [](forge::DeckSource& d) {
             d.rooms[1].polygon = {{400, 190}, {416, 190}, {416, 214}, {400, 214}};
         }},
        {"no way back from the item of kind 170 at 200,600", // the lift's body cannot leave it
         [](forge::DeckSource& d) { d.rooms[0].ceiling = -256; }},
        {"no pad home in reach",
         [](forge::DeckSource& d) {
             lock_the_door(d, 700); // its key beyond it
         }},
    };
    for (const Case& c : cases) {
        forge::DeckSource d = small_base();
        c.spoil(d);
        const std::vector<std::string> faults = faults_of(d);
        EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end())
            << c.fault << " not among " << testing::PrintToString(faults);
    }
}

TEST_F(DeckWalk, AKeyBeforeItsDoorOpensIt) {
    forge::DeckSource d = small_base();
    lock_the_door(d, 300);
    EXPECT_EQ(faults_of(d), std::vector<std::string>{});
}

} // namespace
