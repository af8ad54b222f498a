/*
 * Each check here returns the first fault as text and an empty string when it finds none, so
 * callers stop at the first non-empty result. check_campaign_state takes the galaxy table first,
 * then the plain values, then the ship pool. That order matters, because the later steps rely on
 * the star count and the ships fields the first one has vetted. PoolWalk keeps one mark per record
 * across the free list and the ship lists, and the marks show when a record turns up in two
 * places.
 */
#include "game/space/campaign/campaign_check.h"

#include <cstring>
#include <vector>

#include "game/deck/shell/game_state.h"
#include "game/deck/world/deck_tables.h"
#include "game/deck/world/deck_validator.h"
#include "game/deck/world/monster_cache.h"
#include "game/space/campaign/fleet.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ships.h"

namespace {

constexpr uint8_t kOwners = 4;
constexpr uint8_t kMostStrength = 15;
constexpr uint16_t kNoBase = 0xFFFF;
constexpr int kShipTypes = 16;
constexpr int kWeapons = 4;
constexpr int kBehaviours = 4;
constexpr uint8_t kHeadings = 64;
constexpr uint8_t kMostDeviceLevel = 8;
constexpr int kPanelStates = 5;
constexpr int kStasisPieces = 6;
constexpr int32_t kNovaPieces = 0x0F;
constexpr int32_t kCargoSlots = 12;

using deck_validation::fault;

// "system 12 (Vega)"; the name only once it is known to end.
std::string system_label(uint32_t index, const StarSystem& s) {
    std::string label = "system " + std::to_string(index);
    if (strnlen(s.name, sizeof s.name) == sizeof s.name) return label;
    const std::string name = star_name(s);
    // A name of nothing but blanks comes back empty from star_name, and the label then stays at
    // the bare number.
    return name.empty() ? label : label + " (" + name + ")";
}

// The list form holds any seven types; the generated form only the list head it names.
std::string check_ships_field(uint32_t ships, bool with_ship_lists) {
    // These values lead to no record in the pool, so they pass whether or not ship lists are
    // allowed.
    if (ships == kShipsRavaged || ships == kShipsEmptyGenerated || !is_generated_form(ships))
        return "";
    if (!with_ship_lists) return fault("ships 0x%08X, a list of ship records", ships);
    // The low byte must be 0xFF and the upper sixteen bits zero, which leaves only bits 8 to 15
    // free to vary: 0x000005FF passes, 0x000105FF does not.
    if ((ships & 0xFFFF00FFu) != 0xFF) return fault("ships 0x%08X", ships);
    return "";
}

std::string check_system(uint32_t i, const StarSystem& s, int64_t count, bool with_ship_lists) {
    // The end of the name is tested first and reported by number alone; the later faults quote the
    // name through the label.
    if (strnlen(s.name, sizeof s.name) == sizeof s.name)
        return fault("system %u has no end to its name", i);
    const std::string label = system_label(i, s);
    auto bad = [&label](const std::string& what) { return label + " has " + what; };
    // The low four bits must be clear: 0x30 passes, 0x35 is a fault.
    if (s.star_class & 0x0F) return bad(fault("class 0x%02X, not a multiple of 16", s.star_class));
    if (s.strength > kMostStrength) return bad(fault("strength %u", s.strength));
    if (s.base_number != kNoBase && s.base_number >= kBaseCount)
        return bad(fault("base number %u", s.base_number));
    if (s.owner >= kOwners) return bad(fault("owner %u", s.owner));
    // An unused slot holds kNoLink and is let through before the comparison. Otherwise the link
    // must lie below the count of this very table: with 50 systems, 49 is the last good value.
    for (int k = 0; k < 4; ++k)
        if (s.links[k] != kNoLink && s.links[k] >= count)
            return bad(fault("link %d to system %u of %lld", k, s.links[k],
                             static_cast<long long>(count)));
    if (s.course_next != kNoLink && s.course_next >= count)
        return bad(
            fault("course to system %u of %lld", s.course_next, static_cast<long long>(count)));
    if (std::string f = check_ships_field(s.ships, with_ship_lists); !f.empty()) return bad(f);
    return "";
}

// Steps four bytes at a time, the size of a DeviceSlot, and reads only the first byte of each. The
// mask drops the damage and hacked bits, so 0x98 counts as level 8 and passes, while 0x09 is a
// fault.
bool valid_level_bits(const uint8_t* slots, int count) {
    for (int i = 0; i < count; ++i)
        if ((slots[4 * i] & kLevelBits) > kMostDeviceLevel) return false;
    return true;
}

// Walks the pool's free list and every list, marking records; a record met twice, a
// loop, an index beyond what was handed out or a field out of its range is a fault.
class PoolWalk {
  public:
    // A mark of zero means the record has not been met. The marks cover the whole pool, but both
    // walks test an index only against the high water, so that value must be known to lie within
    // the pool before a walk starts.
    PoolWalk(const GameState& s, int32_t shift)
        : s_(s), pool_(reinterpret_cast<const ShipRecord*>(s.ship_pool)), shift_(shift),
          marks_(kShipPoolSize, 0) {}

    // Has to run before the first call of list(), which recognises a free record only by the mark
    // left here.
    std::string free_list() {
        int32_t index = s_.ship_free_head;
        while (index != -1) {
            if (index < 0 || index >= s_.ship_high_water)
                return fault("the free list names record %d of %d", index, s_.ship_high_water);
            // With the free list walked first, a mark already set can only come from this same
            // walk. It also bounds the loop, since no record is passed twice.
            if (marks_[size_t(index)]) return "the free list runs in a loop";
            marks_[size_t(index)] = kFree;
            // In a free record map_x is no position but the index of the next free record, and -1
            // ends the list.
            index = pool_[index].map_x;
        }
        return "";
    }

    // A first index of -1 is an empty list and no fault. The step to the next record runs only
    // after the current index has passed the tests below, so an index out of range is never
    // followed.
    std::string list(int32_t first, const char* whose) {
        for (int32_t index = first; index != -1; index = pool_[index].next) {
            if (index < 0 || index >= s_.ship_high_water)
                return fault("%s names record %d of %d", whose, index, s_.ship_high_water);
            if (marks_[size_t(index)] == kFree)
                return fault("%s names record %d, which is free", whose, index);
            // The marks outlive a single call, so this catches both a list that loops and a record
            // that an earlier list already holds.
            if (marks_[size_t(index)]) return fault("%s meets record %d twice", whose, index);
            marks_[size_t(index)] = kListed;
            if (std::string f = ship(pool_[index], index); !f.empty())
                return fault("%s: ", whose) + f;
        }
        return "";
    }

    // A reference once moved: none (below 100) or a record of the pool.
    bool names_ship_or_nothing(uint32_t value) const {
        // The comparison is signed, so negative values count as no ship, as 0 or 99 do; from 100
        // on the value must resolve to a record. The shift is added in unsigned arithmetic, where
        // a negative one wraps round and still gives the right sum.
        return int32_t(value) < kFirstShipReference ||
               ship_record_index(value + uint32_t(shift_)) >= 0;
    }

  private:
    static constexpr uint8_t kFree = 1, kListed = 2;

    std::string ship(const ShipRecord& r, int32_t index) const {
        // A record carries its own place in the pool, and the two must agree.
        if (r.own_index != index) return fault("record %d holds index %d", index, r.own_index);
        if (r.type < 0 || r.type >= kShipTypes)
            return fault("record %d has type %d", index, r.type);
        if (r.disguise_type < 0 || r.disguise_type >= kShipTypes)
            return fault("record %d has disguise %d", index, r.disguise_type);
        if (r.weapon < 0 || r.weapon >= kWeapons)
            return fault("record %d has weapon %d", index, r.weapon);
        if (r.behaviour < 0 || r.behaviour >= kBehaviours)
            return fault("record %d has behaviour %d", index, r.behaviour);
        // The heading is unsigned, so the upper bound alone is enough: 0 to 63 pass.
        if (r.heading >= kHeadings) return fault("record %d has heading %u", index, r.heading);
        if (r.charge_cursor >= kChargedDevices)
            return fault("record %d has charge cursor %u", index, r.charge_cursor);
        if (r.hacked_device >= kDeviceCount || r.jammed_device >= kDeviceCount)
            return fault("record %d holds device %u", index,
                         r.hacked_device >= kDeviceCount ? r.hacked_device : r.jammed_device);
        // The packed slots lie back to back, which lets the byte walk start at the first slot's
        // level and reach the others.
        if (!valid_level_bits(&r.devices[0].level_damage_hacked, kDeviceCount))
            return fault("record %d has a device above level 8", index);
        // These fields still hold values from before the move, so they are only tested with the
        // shift and never read through.
        for (uint32_t reference : {r.target, r.source, r.hack_victim, r.jam_victim})
            if (!names_ship_or_nothing(reference))
                return fault("record %d names no ship record", index);
        return "";
    }

    const GameState& s_;
    const ShipRecord* pool_;
    int32_t shift_;
    std::vector<uint8_t> marks_;
};

// Expects the galaxy table to have passed already, because the loop over the systems trusts
// star_count.
std::string check_pool(const GameState& s, int32_t shift) {
    // A high water equal to the pool size is allowed: every record has then been handed out at
    // some time.
    if (s.ship_high_water < 0 || s.ship_high_water > kShipPoolSize)
        return fault("the ship pool's high water is %d", s.ship_high_water);
    PoolWalk walk(s, shift);
    if (std::string f = walk.free_list(); !f.empty()) return f;
    // The walk's own test also passes values that name nothing, so the lower bound is tested
    // apart: the player must have a ship.
    if (int32_t(s.player_ship) < kFirstShipReference || !walk.names_ship_or_nothing(s.player_ship))
        return "the player's ship is not a ship record";
    const int32_t player = ship_record_index(s.player_ship + uint32_t(shift));
    if (std::string f = walk.list(player, "the player's list"); !f.empty()) return f;
    // The current system's field is the list as it was on arrival; the player's list is
    // what it holds now.
    const StarSystem* systems = reinterpret_cast<const StarSystem*>(s.star_systems);
    for (int32_t i = 0; i < s.star_count; ++i) {
        const uint32_t ships = systems[i].ships;
        if (i == s.current_system || ships == kShipsRavaged || !is_generated_form(ships)) continue;
        const std::string whose = system_label(uint32_t(i), systems[i]) + "'s list";
        if (std::string f = walk.list(generated_first_index(ships), whose.c_str()); !f.empty())
            return f;
    }
    for (uint32_t reference : {s.player_target, s.ew_target, s.ew_victims[0], s.ew_victims[1]})
        if (!walk.names_ship_or_nothing(reference)) return "a ship reference names no ship record";
    // An owner of -1 passes as none. Other owners are held against the whole pool here, not
    // against the high water.
    for (int slot = kFirstShipSlot; slot < kCacheSlotCount; ++slot)
        if (s.monsdata_owners[slot] < -1 || s.monsdata_owners[slot] >= kShipPoolSize)
            return fault("monster cache slot %d is owned by record %d", slot,
                         s.monsdata_owners[slot]);
    return "";
}

// A system index of the state: -1 for none where `none` allows it, else inside the table.
bool system_index(int32_t value, int32_t count, bool none) {
    // With a count of 0 no index is in range, so only -1 can pass, and only where none is allowed.
    return (none && value == -1) || (value >= 0 && value < count);
}

std::string check_space_values(const GameState& s) {
    const int32_t count = s.star_count;
    struct Index {
        const char* what;
        int32_t value;
        bool none;
    };
    // With an empty galaxy the game stays in system 0, which names no record.
    const bool current_ok =
        system_index(s.current_system, count, false) || (count == 0 && s.current_system == 0);
    if (!current_ok) return fault("the current system is %d of %d", s.current_system, count);
    for (const Index& x : {Index{"the galaxy map's cursor", s.star_cursor, true},
                           Index{"the course's target", s.course_target, true},
                           Index{"the Dark Beings' system", s.dark_beings_system, true}})
        if (!system_index(x.value, count, x.none))
            return fault("%s is system %d of %d", x.what, x.value, count);
    // The list has one entry more than there are targets, hence the inclusive bound. An entry may
    // be a system, -1 for one already dealt with, or the end mark.
    for (int i = 0; i <= kFleetTargetCount; ++i) {
        const int32_t t = s.fleet_targets[i];
        if (t != kFleetEndMark && !system_index(t, count, true))
            return fault("fleet target %d is system %d of %d", i, t, count);
    }
    if (s.stasis_pieces < 0 || s.stasis_pieces > kStasisPieces)
        return fault("%d Stasis pieces", s.stasis_pieces);
    // Bits above the lowest four are a fault: 0x0F passes, 0x10 does not. A negative value has its
    // top bit set and fails too.
    if (s.nova_bomb_pieces & ~kNovaPieces)
        return fault("Nova Bomb pieces 0x%X", unsigned(s.nova_bomb_pieces));
    const int32_t t = s.time_compression;
    if (t != 1 && t != 2 && t != 4 && t != 8 && t != 16) return fault("time compression %d", t);
    // The selection may equal the count, one past the last ship: with 3 ships, -1 to 3 pass.
    if (s.teleport_ship_count < 0 || s.teleport_ship_count >= kShipPoolSize ||
        s.teleport_selection < -1 || s.teleport_selection > s.teleport_ship_count)
        return fault("teleport entry %d of %d", s.teleport_selection, s.teleport_ship_count);
    if (s.target_index < -1 || s.target_index >= kShipPoolSize) // -1: no target
        return fault("target position %d", s.target_index);
    for (int e = 0; e < 2; ++e)
        if (s.ew_panel_states[e] >= kPanelStates || s.ew_devices[e] >= kDeviceCount)
            return fault("warfare panel %d in state %u with device %u", e, s.ew_panel_states[e],
                         s.ew_devices[e]);
    // The jam table takes 4 levels at the most.
    if (s.jam_reduction > 4) return fault("a jam of %u levels", s.jam_reduction);
    int32_t shown_type;
    // Copying the four bytes reads the number without asking anything of the field's type or
    // alignment.
    std::memcpy(&shown_type, s.system_view_values, 4);
    if (shown_type < 0 || shown_type > 15) return fault("warfare shows ship type %d", shown_type);
    if (s.map_distance < -100 || s.map_distance > 600 || s.map_height < -100 || s.map_height > 100)
        return fault("galaxy map view at distance %d, height %d", s.map_distance, s.map_height);
    // The view's angles turn by small steps without a mask: far from overflowing in any game.
    constexpr int32_t kMostViewAngle = 1 << 30;
    if (s.map_yaw < -kMostViewAngle || s.map_yaw > kMostViewAngle ||
        s.map_pitch < -kMostViewAngle || s.map_pitch > kMostViewAngle)
        return fault("galaxy map view turned %d, tilted %d", s.map_yaw, s.map_pitch);
    // A slot holds a device number or -1; the levels of the pods are tested separately below.
    for (int i = 0; i < kCargoSlots; ++i)
        if (s.cargo_items[i] < -1 || s.cargo_items[i] >= kDeviceCount)
            return fault("cargo slot %d holds item %d", i, s.cargo_items[i]);
    if (!valid_level_bits(s.cargo_slots, kCargoSlots)) return "a cargo pod above level 8";
    return "";
}

} // namespace

// The count comes as a signed 64-bit number, so a negative or oversized one is refused here,
// before the loop turns it into an unsigned 32-bit bound.
std::string check_galaxy_table(int64_t count, const StarSystem* systems, bool with_ship_lists) {
    if (count < 0 || count > kMaxStarSystems)
        return fault("%lld star systems, more than %d", static_cast<long long>(count),
                     kMaxStarSystems);
    for (uint32_t i = 0; i < uint32_t(count); ++i)
        if (std::string f = check_system(i, systems[i], count, with_ship_lists); !f.empty())
            return f;
    return "";
}

std::string check_campaign_state(const GameState& s, int32_t shift) {
    const StarSystem* systems = reinterpret_cast<const StarSystem*>(s.star_systems);
    // Ships exist in a saved game, so the systems may hold lists here; whether those lists are
    // sound is left to check_pool.
    if (std::string f = check_galaxy_table(s.star_count, systems, true); !f.empty())
        return "its galaxy: " + f;
    if (std::string f = check_space_values(s); !f.empty()) return f;
    return check_pool(s, shift);
}
