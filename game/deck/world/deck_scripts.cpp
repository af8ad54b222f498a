/*
 * Runs deck scripts: lists of command indices, each naming a 16-bit opcode with its operands
 * behind it. The script runner walks the list and hands over one command at a time, which changes
 * the loaded map's sectors and sides in place or sets the player's globals, and can end the script
 * early. Sides are looked up by their pair of points, so records that share an edge change
 * together. The map must already be relocated, as tables and commands are read through addresses.
 */
#include "game/deck/world/deck_scripts.h"

#include <algorithm>
#include <cstring>

#include "game/deck/player/player_control.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/sector_animation.h"
#include "game/deck/world/sector_world.h"
#include "game/platform/sound.h"

// After a teleport these hold the target position, after a push the distance moved;
// g_push_is_teleport tells which.
int32_t g_push_x = 0;
int32_t g_push_y = 0;
int32_t g_push_is_teleport = 0;

namespace {

// Children nest no deeper than this; the loader refuses a sector among its own children.
constexpr int kMaxChildDepth = 32;
constexpr uint8_t kSwitchTexture = 0x45; // 'E'
constexpr uint16_t kSwitchColumnBit = 0x20;

// Operands of one command, read in order.
struct Operands {
    // Moves past each operand as it is read, so operands have to be taken in their stored order,
    // one per full expression.
    pc::Linear at;
    uint8_t u8() { return *pc::host(at++); }
    int8_t s8() { return int8_t(u8()); }
    uint16_t u16() {
        const uint16_t v = read_map_u16(at);
        at += 2;
        return v;
    }
    int16_t s16() { return int16_t(u16()); }
    uint32_t u32() {
        const uint32_t v = read_map_u32(at);
        at += 4;
        return v;
    }
};

bool valid_sector(int32_t sector) {
    return sector >= 0 && uint32_t(sector) < g_deck_map_header.sector_count;
}

// Packs the first point into the low half and the second into the high half: points 3 and 5 give
// 0x00050003.
uint32_t side_key(const MapSide* side) {
    return uint32_t(side->first_point) | uint32_t(side->second_point) << 16;
}

// Resumes behind each hit with the count shortened to match: with 10 sides and a hit at 4, the
// next search starts at 5 with 5 left. The action must leave the side's points alone, as they are
// the key.
template <typename Action> void for_each_side_of_edge(uint32_t key, Action action) {
    const int32_t count = int32_t(g_deck_map_header.side_count);
    for (int32_t s = find_side_by_edge(key, 0, count); s >= 0;
         s = find_side_by_edge(key, s + 1, count - s - 1))
        action(map_side(uint32_t(s)));
}

// Sides keep bits 20-31 of bytes 10-13 (flags bits 4-7 and byte 13) when their surfaces change.
void set_side_surfaces(MapSide* side, uint32_t v, uint32_t w) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(side);
    // v fills both texture bytes and the lower origin. The low 20 bits of w then fill the upper
    // origin and flag bits 0-3.
    std::memcpy(bytes + 6, &v, 4);
    uint32_t old;
    std::memcpy(&old, bytes + 10, 4);
    const uint32_t merged = (old & 0xFFF00000u) | (w & 0x000FFFFFu);
    std::memcpy(bytes + 10, &merged, 4);
}

// The list has no count; a negative word or an index beyond the side table ends it.
template <typename Action> void for_each_side_in_list(int32_t sector, Action action) {
    const pc::Linear base = map_sector_address(sector);
    const uint32_t count = g_deck_map_header.side_count;
    for (pc::Linear at = base + map_sector(sector)->side_list_offset;; at += 2) {
        const int16_t side = int16_t(read_map_u16(at));
        if (side < 0 || uint32_t(side) >= count) return;
        action(map_side(uint32_t(side)));
    }
}

// Children start right behind the fixed sector record. An index out of range is skipped here and
// does not end the list, unlike in the side list.
template <typename Action> void for_each_child(int32_t sector, Action action) {
    for (pc::Linear at = map_sector_address(sector) + sizeof(MapSector);; at += 2) {
        const uint16_t child = read_map_u16(at);
        if (child & 0x8000) return;
        if (valid_sector(child)) action(int32_t(child));
    }
}

// Shifts the sector and its nested children. The motion values a and b move by the same amount, so
// they keep their distance from the floor and ceiling. The depth limit bounds the recursion.
void move_sector_by(int32_t sector, int16_t d, int depth) {
    if (depth < kMaxChildDepth)
        for_each_child(sector, [&](int32_t child) { move_sector_by(child, d, depth + 1); });
    MapSector* s = map_sector(sector);
    s->ceiling = int16_t(s->ceiling + d);
    s->floor = int16_t(s->floor + d);
    s->ceiling_motion.a = int16_t(s->ceiling_motion.a + d);
    s->ceiling_motion.b = int16_t(s->ceiling_motion.b + d);
    s->floor_motion.a = int16_t(s->floor_motion.a + d);
    s->floor_motion.b = int16_t(s->floor_motion.b + d);
}

// Clamps before narrowing to a byte: 250 + 10 gives 255, where a plain cast would wrap to 4.
uint8_t clamp_light(int32_t v) {
    return uint8_t(std::clamp(v, 0, 255));
}

void shift_light_by(int32_t sector, int8_t d, int depth) {
    if (depth < kMaxChildDepth)
        for_each_child(sector, [&](int32_t child) { shift_light_by(child, d, depth + 1); });
    SectorLight& l = map_sector(sector)->light;
    // Both pairs end up equal: a takes the new current level and c the new b, so the former a and
    // c are lost.
    l.current = l.a = clamp_light(l.current + d);
    l.b = l.c = clamp_light(l.b + d);
}

void read_motion(Operands& o, SectorMotion* motion) {
    std::memcpy(motion, pc::host(o.at, sizeof *motion), sizeof *motion);
    o.at += sizeof *motion;
}

bool is_script_door(int32_t sector) {
    const uint16_t type = map_sector(sector)->room_type;
    return type >= 4 && type <= 7;
}

// Puts the player at (x, y) on the floor there; false (and the player back) when the point
// lies in no segment.
bool relocate_player(int32_t x, int32_t y, int32_t feet_below_eye) {
    const int32_t old_x = g_player_x, old_y = g_player_y;
    // The segment search takes no arguments, so the new position has to be in the globals before
    // the call.
    g_player_x = x;
    g_player_y = y;
    const SegmentHit hit = find_player_segment();
    if (hit.index < 0) {
        g_player_x = old_x;
        g_player_y = old_y;
        return false;
    }
    g_current_segment = hit.index;
    g_current_segment_ptr = hit.address;
    g_current_sector = segment_sector(map_segment(hit.index));
    // Heights grow downward: the old eye height plus feet_below_eye gives the feet, which pick the
    // level. The eye then goes 60 above that floor, so a floor of 200 gives 140.
    const LevelTest level = test_level(g_current_sector, g_player_height + feet_below_eye);
    g_player_height = level.floor - 60;
    return true;
}

// One command; false when the script ends here.
bool run_command(pc::Linear command) {
    Operands o{command + 2};
    const uint16_t opcode = read_map_u16(command);
    if (opcode <= 11) {
        // Opcodes 0 to 11 share a sector index as their first operand. A bad index skips the
        // command, and the script goes on.
        const int32_t sector = o.u16();
        if (!valid_sector(sector)) return true;
        MapSector* s = map_sector(sector);
        switch (opcode) {
        case 0:
            read_motion(o, &s->ceiling_motion);
            s->flags |= kSectorAnimated;
            // Mode 0 puts the ceiling at a immediately; for other modes the height is left as it
            // is here.
            if (s->ceiling_motion.mode == 0) s->ceiling = s->ceiling_motion.a;
            if (is_script_door(sector)) play_sector_effect(22, sector);
            break;
        case 1:
            read_motion(o, &s->floor_motion);
            if (s->floor_motion.mode == 0) s->floor = s->floor_motion.a;
            if (is_script_door(sector)) play_sector_effect(22, sector);
            break;
        case 2:
            std::memcpy(&s->light, pc::host(o.at, sizeof s->light), sizeof s->light);
            break;
        case 3:
            s->ceiling_texture = o.u16();
            s->ceiling_u = o.u8(), s->ceiling_v = o.u8();
            s->ceiling_u_scroll = o.u8(), s->ceiling_v_scroll = o.u8();
            break;
        case 4:
            s->floor_texture = o.u16();
            s->floor_u = o.u8(), s->floor_v = o.u8();
            s->floor_u_scroll = o.u8(), s->floor_v_scroll = o.u8();
            break;
        case 5: {
            const uint32_t v = o.u32(), w = o.u32();
            // Going through the edge key also reaches sides outside this sector's list, such as a
            // record with the same two points in reverse order.
            for_each_side_in_list(sector, [&](const MapSide* listed) {
                for_each_side_of_edge(side_key(listed),
                                      [&](MapSide* side) { set_side_surfaces(side, v, w); });
            });
            break;
        }
        case 6:
            // The low byte is taken as signed, so 0x00FB means -5.
            s->health_change = int8_t(o.u16() & 0xFF);
            break;
        case 7:
            s->room_type = o.u16();
            break;
        case 8: {
            const int16_t h = o.s16();
            // The ceiling must move first, while the old floor is still known, to keep the room's
            // height. With floor 100, ceiling 40 and h 80, the ceiling becomes 20.
            s->ceiling = int16_t(s->ceiling + (h - s->floor));
            s->floor = h;
            break;
        }
        case 9:
            move_sector_by(sector, o.s16(), 0);
            break;
        case 10:
            s->light.current = o.u8();
            break;
        case 11:
            shift_light_by(sector, o.s8(), 0);
            break;
        }
        return true;
    }
    switch (opcode) {
    case 12: {
        const uint32_t key = o.u32(), v = o.u32(), w = o.u32();
        for_each_side_of_edge(key, [&](MapSide* side) {
            // The low byte of v is the lower texture. The switch value leaves the texture alone
            // and flips one origin bit instead, so 0x10 becomes 0x30 and the next run brings it
            // back; w is then unused.
            if ((v & 0xFF) == kSwitchTexture) {
                side->lower_origin ^= kSwitchColumnBit;
                play_sound_effect(16);
            } else {
                set_side_surfaces(side, v, w);
            }
        });
        break;
    }
    case 13: {
        const uint32_t key = o.u32();
        const uint16_t v = o.u16();
        for_each_side_of_edge(key, [&](MapSide* side) {
            uint16_t word = uint16_t(side->surface_flags | side->spare_13 << 8);
            // Replaces just the bits that set_side_surfaces preserves. Flags 0x25 with spare 0 and
            // v 0x0143 give 0x0145: flags 0x45, spare 0x01.
            word = uint16_t((word & 0x000F) | (v & 0xFFF0));
            side->surface_flags = uint8_t(word);
            side->spare_13 = uint8_t(word >> 8);
        });
        break;
    }
    case 14: {
        play_sound_effect(19);
        const int32_t x = o.s16(), y = o.s16();
        // A target outside the map leaves the player and the push values unchanged, and the script
        // still continues.
        if (!relocate_player(x, y, 59)) return true;
        g_push_x = x;
        g_push_y = y;
        g_push_is_teleport = 1;
        break;
    }
    case 15:
        // The operand counts eighths of a turn in a 14-bit angle: 3 gives 0x1800, and 9 wraps to
        // 0x0800, the same as 1.
        g_player_angle = (int32_t(o.u16()) * 0x800) & 0x3FFF;
        break;
    case 16:
        g_health_change = g_health;
        break;
    case 17:
        g_health_change = -100;
        break;
    case 18:
        g_fall_speed = -int32_t(o.u16());
        g_fall_offset = 0;
        // Subtracting raises the player, since heights grow downward.
        g_player_height -= 32;
        break;
    case 20: {
        const uint32_t key = o.u32();
        const uint16_t v = o.u16();
        for_each_side_of_edge(key, [&](MapSide* side) {
            // The whole trigger byte is replaced, script number and both flag bits together: 0x43
            // means script 3, once.
            side->trigger = uint8_t(v);
            side->spare_15 = uint8_t(v >> 8);
        });
        break;
    }
    case 21:
    case 22:
    case 23:
    case 24:
        // These four change the flag bits and keep the script number. From 0xC5, opcode 21 gives
        // 0x45, 22 gives 0x05, 23 gives 0x45 and 24 leaves 0xC5.
        for_each_side_of_edge(o.u32(), [&](MapSide* side) {
            uint8_t& t = side->trigger;
            if (opcode == 21) t = uint8_t((t & kTriggerScriptMask) | kTriggerOnce);
            if (opcode == 22) t = uint8_t(t & kTriggerScriptMask);
            if (opcode == 23) t = uint8_t(t & ~kTriggerDisabled);
            if (opcode == 24) t = uint8_t(t | kTriggerDisabled);
        });
        break;
    case 28: {
        const uint16_t key = o.u16(), wanted_absent = o.u16();
        const bool held = key < kDoorKeyCount && g_door_keys[key] != 0;
        // The script goes on if the key is held and the second operand is 0, or if it is not held
        // and the operand is nonzero. Otherwise it ends after the sound. A key number of 8 or more
        // counts as not held.
        if (held == (wanted_absent == 0)) return true;
        play_sound_effect(20);
        return false;
    }
    case 29: {
        const uint16_t screen = o.u16();
        play_sound_effect(17);
        // An unknown screen number opens nothing, but both sounds still play and movement is still
        // stopped.
        if (screen < kOverlayScreenCount) g_overlay_screens[screen]();
        play_sound_effect(18);
        g_move_stopped = 1;
        break;
    }
    case 30: {
        play_sound_effect(19);
        const int32_t dx = o.s16(), dy = o.s16();
        g_push_x = dx;
        g_push_y = dy;
        g_push_is_teleport = 0;
        // The player is moved here already; a push that would end outside every segment is
        // recorded as zero.
        if (!relocate_player(g_player_x + dx, g_player_y + dy, 60)) g_push_x = g_push_y = 0;
        break;
    }
    default:
        break; // 19 and 25-27 do nothing
    }
    return true;
}

} // namespace

void mark_view_moved() {
    g_last_view[3] = -1;
}

// The sound comes from the first point of the sector's first listed side; a sector with an empty
// side list stays silent.
void play_sector_effect(int effect, int32_t sector) {
    const MapSector* s = map_sector(sector);
    const int16_t side = int16_t(read_map_u16(map_sector_address(sector) + s->side_list_offset));
    if (side < 0 || uint32_t(side) >= g_deck_map_header.side_count) return;
    const MapPoint* p = map_point(map_side(uint32_t(side))->first_point & 0x7FFF);
    play_sound_effect_at(effect, p->x, p->y);
}

// Returns the first side in the range whose points match the key in either order, or -1. Key
// 0x00050003 also matches a side stored as 0x00030005.
int32_t find_side_by_edge(uint32_t key, int32_t start, int32_t count) {
    const uint32_t swapped = key >> 16 | key << 16;
    // The sum is taken in 64 bits so that a large count cannot overflow before it is cut to the
    // side count.
    const int32_t end = std::min(int64_t(start) + count, int64_t(g_deck_map_header.side_count));
    for (int32_t s = std::max(start, 0); s < end; ++s) {
        const uint32_t k = side_key(map_side(uint32_t(s)));
        if (k == key || k == swapped) return s;
    }
    return -1;
}

void run_deck_script(uint8_t trigger) {
    mark_view_moved();
    // Only the script number is used; the once and disabled bits have no effect here.
    const uint32_t script = trigger & kTriggerScriptMask;
    if (script >= g_deck_map_header.script_count) return;
    for (pc::Linear at = read_map_u32(g_deck_map_header.script_table + 4 * script);; ++at) {
        const int8_t index = int8_t(*pc::host(at));
        // Command indices use 7 bits, so a byte with bit 7 set, such as 0xFF, reads as negative
        // and ends the script.
        if (index < 0) return;
        // An unknown command or opcode is passed over, and the loop still steps on to the next
        // byte.
        if (uint32_t(index) >= g_deck_map_header.command_count) continue;
        const pc::Linear command =
            read_map_u32(g_deck_map_header.command_table + 4 * uint32_t(index));
        if (read_map_u16(command) > kLastOpcode) continue;
        if (!run_command(command)) return;
    }
}

void reset_deck_scripts() {
    g_push_x = g_push_y = g_push_is_teleport = 0;
}
