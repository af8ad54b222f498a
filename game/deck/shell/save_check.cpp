/*
 * Looks for the first fault in a save image without changing the image or the running game. The
 * checks go from the outside in: size, deck map, then the state's single values, the campaign, the
 * player's place and the monster chains. Later checks lean on earlier ones, since segment and
 * monster numbers are looked up in the map that has just been validated. Each check returns a
 * text, an empty one meaning no fault, and the first fault ends the work. Ship references are
 * addresses from the saving game, so they are tested after a shift to the present pool.
 */
#include "game/deck/shell/save_check.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/deck/actors/intruders.h"
#include "game/deck/player/spells.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/save_games.h"
#include "game/deck/world/deck_tables.h"
#include "game/deck/world/deck_validator.h"
#include "game/deck/world/monster_cache.h"
#include "game/deck/world/monster_links.h"
#include "game/space/campaign/campaign_check.h"

namespace {

using deck_validation::check_running_monster;
using deck_validation::fault;
using deck_validation::MapBytes;

constexpr pc::Linear kShipPoolAddress =
    kGameStateAddress + pc::Linear(offsetof(GameState, ship_pool));
constexpr int32_t kDeckTypes = 16;
constexpr int32_t kDarkest = -3;
constexpr uint8_t kMostDeviceLevel = 8;
// Bounds both the count, which may be 24, and the chosen entry, which may be at most 23.
constexpr int kSpellListBytes = 24;
constexpr int32_t kMostHealth = 101; // a new game starts above the 100 the HUD holds to
constexpr int32_t kMostCounter = 0xFFFFFF;
// The value run_main_loop_pass loads; a longer wait there needs the same change here, or saves
// made during it are refused.
constexpr int32_t kRoomCountdown = 40;
constexpr uint32_t kLinkPoolBytes = kMonsterLinkCount * sizeof(MonsterLink);

// The map block of a save: its records reached through the file offsets of its tables.
struct SavedMap {
    MapBytes m;
    DeckMapHeader h;

    // In a save the table entries are offsets from the map's start, as make_map_relative leaves
    // them, so they index the bytes directly. i must be below the table's count.
    uint32_t segment(uint32_t i) const { return m.u32(h.segment_table + 4 * i); }
    const MapSegment head(uint32_t i) const { return m.record<MapSegment>(segment(i)); }
    MonsterRecord monster(uint32_t i) const {
        return m.record<MonsterRecord>(m.u32(h.monster_table + 4 * i));
    }
    // Whether (x, y) lies in segment i, by the test the game walks segments with.
    bool holds(uint32_t i, int32_t x, int32_t y) const {
        // Tests the edges from corner k to k + 1 and stops at the first with the point outside.
        // With 4 corners the last edge asks for corner 4, which has to come out as corner 0 to
        // close the shape.
        const uint32_t at = segment(i);
        const int n = head(i).shape & kSegmentCornerMask;
        for (int k = 0; k < n; ++k) {
            const MapPoint a =
                m.record<MapPoint>(h.point_array + 8u * deck_validation::corner(m, at, k));
            const MapPoint b =
                m.record<MapPoint>(h.point_array + 8u * deck_validation::corner(m, at, k + 1));
            if (!inside_edge(a.x, a.y, b.x, b.y, x, y)) return false;
        }
        return true;
    }
};

// Values below kFirstShipReference, negatives included, are no references and pass. Others must
// hit a pool record once shifted: a record 0x100 bytes into the saved pool is looked up 0x100
// bytes into the present one.
bool names_ship_or_nothing(uint32_t value, int32_t shift) {
    return int32_t(value) < kFirstShipReference || ship_record_index(value + uint32_t(shift)) >= 0;
}

// The deck's target for the boarding pads: none (0), the Dark Beings' decks, a planetary
// base by its negated number, or a ship.
bool valid_boarding_target(uint32_t target, int32_t shift) {
    const int32_t value = int32_t(target);
    if (value == 0 || value == 12 || value == 13 || value == 14) return true;
    // Accepts -1 down to -(kBaseCount - 1).
    if (value < 0) return value > -kBaseCount;
    // The first test is needed because names_ship_or_nothing lets small values through; a target
    // of 5 would otherwise pass.
    return value >= kFirstShipReference && names_ship_or_nothing(target, shift);
}

std::string check_deck_values(const GameState& s, int32_t shift) {
    if (s.deck_ship_type < 0 || s.deck_ship_type >= kDeckTypes)
        return fault("deck type %d", s.deck_ship_type);
    // The save holds a texture number in this field, not an address, and texture_address gives 0
    // for a number it does not know.
    if (texture_address(int32_t(s.texture_file_name)) == 0)
        return fault("texture number %d, which names no texture set", int32_t(s.texture_file_name));
    if (s.deck_darkness < kDarkest || s.deck_darkness > 0)
        return fault("deck darkness %d", s.deck_darkness);
    if (!valid_boarding_target(s.boarding_target, shift))
        return fault("boarding target %d", int32_t(s.boarding_target));
    if (s.spell_list_count < 0 || s.spell_list_count > kSpellListBytes)
        return fault("%d spells in the list", s.spell_list_count);
    // Relies on the count test above to stay inside the list. Entries beyond the count are not
    // looked at.
    for (int i = 0; i < s.spell_list_count; ++i)
        if (s.spell_list[i] >= kSpellCount + kCombispellSlots)
            return fault("spell %u in the list", s.spell_list[i]);
    if (s.spell_list_selection < 0 || s.spell_list_selection >= kSpellListBytes)
        return fault("spell list entry %d chosen", s.spell_list_selection);
    // Only the low byte is tested, because a new game stores 0xFFFFFF0D for spell 13 and the whole
    // value would be refused.
    for (uint32_t hand : s.hand_spells)
        if ((hand & 0xFF) >= uint32_t(kSpellCount)) return fault("spell %u in hand", hand & 0xFF);
    for (int d = 0; d < 18; ++d)
        if ((s.deck_devices[4 * d] & kLevelBits) > kMostDeviceLevel)
            return fault("deck device %d above level 8", d);
    // -1 is allowed beside the base numbers 0 to kBaseCount - 1.
    for (int slot = 0; slot < kFirstShipSlot; ++slot)
        if (s.monsdata_owners[slot] < -1 || s.monsdata_owners[slot] >= kBaseCount)
            return fault("monster cache slot %d owned by base %d", slot, s.monsdata_owners[slot]);
    // The player's counters and heights, in the ranges play keeps them: loops add to them,
    // the HUD and the gauges index pictures with them.
    const struct {
        const char* what;
        int32_t value, least, most;
    } ranges[] = {{"health", s.health, 0, kMostHealth},
                  {"health change", s.health_change, -kMostCounter, kMostCounter},
                  {"energy", s.energy, 0, kMostCounter},
                  {"eye height", s.player_height, INT16_MIN, INT16_MAX},
                  {"feet height", s.feet_height, INT16_MIN, INT16_MAX},
                  {"standing height", s.standing_height, INT16_MIN, INT16_MAX},
                  {"eye to feet", s.eye_to_feet, INT16_MIN, INT16_MAX},
                  {"step", s.move_step, INT16_MIN, INT16_MAX},
                  {"drift", s.drift_x, INT16_MIN, INT16_MAX},
                  {"drift", s.drift_y, INT16_MIN, INT16_MAX},
                  {"room countdown", s.room_countdown, 0, kRoomCountdown},
                  {"spell timer", s.spell_timers[0], 0, UINT16_MAX},
                  {"spell timer", s.spell_timers[1], 0, UINT16_MAX},
                  {"spell timer", s.spell_timers[2], 0, UINT16_MAX},
                  {"spell timer", s.spell_timers[3], 0, UINT16_MAX}};
    // Both ends belong to the range. The 16-bit limits keep sums such as eye height plus eye to
    // feet well inside 32 bits.
    for (const auto& r : ranges)
        if (r.value < r.least || r.value > r.most) return fault("%s %d", r.what, r.value);
    if (s.player_angle < 0 || s.player_angle > deck_validation::kMostRecordAngle)
        return fault("the player facing %d", s.player_angle);
    // A spawn point's place and direction become an intruder's; its target indexes the timers.
    const IntruderSpawn* spawns = reinterpret_cast<const IntruderSpawn*>(s.intruder_spawns);
    for (int i = 0; i < kIntruderSpawnCount; ++i) {
        const IntruderSpawn& p = spawns[i];
        // A value that changes when cut to 16 bits does not fit: 40000 turns into -25536 and is
        // refused, while -5 stays -5.
        if (p.x != int16_t(p.x) || p.y != int16_t(p.y) || p.direction < 0 || p.direction > 0xFFFF ||
            (p.target & 0x1F) > kTargetNone)
            return fault("intruder spawn point %d at %d, %d facing %d for target %u", i, p.x, p.y,
                         p.direction, p.target & 0x1F);
    }
    return "";
}

// The saved segment, sector and position have to agree with one another, and a state with no
// segment (-1) is refused too.
std::string check_place(const GameState& s, const SavedMap& map) {
    if (s.current_segment < 0 || s.current_segment >= int64_t(map.h.segment_count))
        return fault("the player in segment %d of %u", s.current_segment, map.h.segment_count);
    const uint32_t segment = uint32_t(s.current_segment);
    if (s.current_sector != (map.head(segment).sector_word & kSectorIndexMask))
        return fault("the player in sector %d, not the sector of his segment", s.current_sector);
    if (s.player_x != int16_t(s.player_x) || s.player_y != int16_t(s.player_y) ||
        !map.holds(segment, s.player_x, s.player_y))
        return fault("the player at %d, %d, outside his segment", s.player_x, s.player_y);
    return "";
}

// The records stand where they say, and the links chain each segment's records: every link
// handed out, met once, naming a record that stands in that segment.
std::string check_monsters(const GameState& s, const SavedMap& map) {
    for (uint32_t i = 0; i < map.h.monster_count; ++i) {
        const MonsterRecord r = map.monster(i);
        if (std::string f = check_running_monster(r); !f.empty())
            return fault("monster record %u has ", i) + f;
        // A record that is empty or in no segment has no position to test; its other fields have
        // been checked by now.
        if (r.x == kEmptyRecord || r.segment == -1) continue;
        if (r.segment < 0 || r.segment >= int64_t(map.h.segment_count))
            return fault("monster record %u in segment %d of %u", i, r.segment,
                         map.h.segment_count);
        if (!map.holds(uint32_t(r.segment), r.x, r.y))
            return fault("monster record %u outside its segment %d", i, r.segment);
    }
    // The free link has to lie below the high-water mark, or be -1 for an empty free list. The
    // high-water mark is bounded first, because the walks below use it as their limit.
    if (s.link_high_water < 0 || s.link_high_water > kUsableMonsterLinks || s.free_link < -1 ||
        s.free_link >= s.link_high_water)
        return fault("monster links %d free of %d", s.free_link, s.link_high_water);
    const MonsterLink* links = reinterpret_cast<const MonsterLink*>(s.monster_links);
    // Shared by the free list and the segment chains, so a link that is both free and in use is
    // found, as is one in two chains. It also stops the walk of a looping chain.
    std::vector<bool> met(kMonsterLinkCount, false);
    // In a free link the record field holds the index of the next free link, with -1 at the end.
    for (int32_t index = s.free_link; index != -1; index = links[index].record) {
        if (index < 0 || index >= s.link_high_water || met[size_t(index)])
            return fault("the free monster links run to link %d", index);
        met[size_t(index)] = true;
    }
    for (uint32_t segment = 0; segment < map.h.segment_count; ++segment) {
        // The head is stored as index plus one: 0 gives -1, an empty chain, and 5 starts at link
        // 4.
        int32_t index = int32_t(map.head(segment).chain_head) - 1;
        while (index != -1) {
            if (index >= s.link_high_water || met[size_t(index)])
                return fault("segment %u chains link %d again or beyond %d", segment, index,
                             s.link_high_water);
            met[size_t(index)] = true;
            const MonsterLink& link = links[index];
            // The range test has to come first, because the next test looks the record up.
            if (link.record < 0 || uint32_t(link.record) >= map.h.monster_count)
                return fault("a monster link names record %d of %u", link.record,
                             map.h.monster_count);
            if (map.monster(uint32_t(link.record)).segment != int32_t(segment))
                return fault("monster record %d chained in segment %u stands elsewhere",
                             link.record, segment);
            if (link.next == kEndOfChain) break;
            // next is a byte offset into the link pool, so three link sizes stand for link 3. An
            // offset between two links or beyond the pool is refused before the division would
            // round it to a wrong link.
            if (link.next % sizeof(MonsterLink) != 0 || link.next >= kLinkPoolBytes)
                return fault("a monster link points to %u, outside the link pool", link.next);
            index = int32_t(link.next / sizeof(MonsterLink));
        }
    }
    return "";
}

} // namespace

// The size test comes before any byte is read, so read_save_file can pass an empty buffer along
// with a wrong size.
std::string check_save_image(const uint8_t* image, uint32_t size) {
    if (size != kSaveFileBytes) return fault("it holds %u bytes, not %u", size, kSaveFileBytes);
    const uint8_t* bytes = image + kSaveMapOffset;
    if (std::string f = validate_deck_map(bytes, kMapBlockSize, true); !f.empty())
        return "its deck map: " + f;
    const SavedMap map{{bytes, kMapBlockSize},
                       MapBytes{bytes, kMapBlockSize}.record<DeckMapHeader>(0)};
    const GameState& s = *reinterpret_cast<const GameState*>(image + kSaveStateOffset);
    // The cast gives a signed distance, negative when the saved pool lay at a higher address than
    // the present one.
    const int32_t shift = int32_t(kShipPoolAddress - s.saved_pool_address);
    std::string f = check_deck_values(s, shift);
    if (f.empty()) f = check_campaign_state(s, shift);
    if (f.empty()) f = check_place(s, map);
    if (f.empty()) f = check_monsters(s, map);
    if (!f.empty()) return "its game state: " + f;
    return "";
}
