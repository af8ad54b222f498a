/*
 * Runs the deck's records: each tick update_monsters goes through the table, and record_turn
 * advances the record's animation, then by its flags flies it as a shot, lets it think or bobs it
 * as an item. Monsters follow the route map, strike when close and fire by placing a shot in a
 * free slot of the same table; a shot that bursts turns into a blast in its own slot. The
 * segments' chains hold record indices, and relink_monster takes the index from g_monster_index,
 * so that global must name the record being moved. init_monsters has to prepare the records before
 * the first tick.
 */
#include "game/deck/actors/monsters.h"

#include <algorithm>

#include "game/deck/actors/intruders.h"
#include "game/deck/actors/monster_kinds.h"
#include "game/deck/player/player_control.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/monster_links.h"
#include "game/deck/world/sector_world.h"
#include "game/platform/maths.h"
#include "game/platform/sound.h"

uint32_t g_animation_phase = 0;
int32_t g_monster_index = 0;
// Stays -1 when a spawn finds no segment for the place or no free slot.
int32_t g_spawned_record = -1;
int32_t g_half_tick = 0;

namespace {

// remove_record puts a record at this x to have relink_monster take it out of its chain, which
// relies on no segment lying there.
constexpr int32_t kUnlinking = 0x3FFF;
// Shares the level byte with bit 0, which tells the upper level from the lower.
constexpr uint8_t kFiredMark = 0x02;
constexpr int32_t kOwnShip = 13;

// Quarter-unit remainders of a projectile's flight within one tick.
int32_t g_flight_x = 0, g_flight_height = 0, g_flight_y = 0;

// Only Moved lets a flight go on: after Blast the slot holds a blast, and after Removed it is
// free.
enum class Step { Moved, Blast, Removed };

// The map's count is capped at the table size. It includes free slots, so loops have to skip
// records whose x is kEmptyRecord.
uint32_t record_count() {
    return std::min<uint32_t>(g_deck_map_header.monster_count, kMaxMonsterRecords);
}

// The per-kind monster tables hold 20 entries; other kinds read entry 0 as the kind tables do.
int kind_index(int32_t kind) {
    return kind >= 0 && kind < kMonsterKindCount ? kind : 0;
}

int32_t angle_to_player(const MonsterRecord* r) {
    return int32_t(compute_vector_angle(g_player_x - r->x, g_player_y - r->y));
}

// Works in 64 bits so that large distances do not overflow. Callers compare with squared radii,
// such as 1600 for 40 units.
int64_t squared_distance_to(const MonsterRecord* r, int32_t x, int32_t y) {
    const int64_t dx = int64_t(x) - r->x, dy = int64_t(y) - r->y;
    return dx * dx + dy * dy;
}

int32_t height_gap(int32_t a, int32_t b) {
    return a > b ? a - b : b - a;
}

// The upper word of the 64-bit product, rounded half up by the highest discarded bit.
int32_t upper_word(int64_t a, int32_t b) {
    // A product of 1.5 * 2^32 gives 2 and one of -1.5 * 2^32 gives -1, so halves go up for both
    // signs.
    const int64_t product = a * b;
    return int32_t((product >> 32) + ((product >> 31) & 1));
}

void sin_cos(int32_t angle) {
    g_trig_angle = angle;
    compute_sin_cos();
}

void remove_record(MonsterRecord* r) {
    // The record must leave its chain before the slot is marked free, or the chain would still
    // name a slot that a new shot can take. g_monster_index has to be this record's index.
    r->x = kUnlinking;
    relink_monster(r);
    r->x = kEmptyRecord;
}

// Only an intruder the count holds lowers it: a monster of the deck's own map does not.
void count_down_intruders(const MonsterRecord* r) {
    if (is_counted_intruder(r)) count_lost_intruder(true);
}

// chain_head is a link index plus 1, with 0 for an empty chain, while a link's next is an address.
// A record that is not in the chain changes nothing.
void unlink_record(MapSegment* segment, int32_t record) {
    if (segment->chain_head == 0) return;
    int32_t index = segment->chain_head - 1;
    MonsterLink* head = monster_link(index);
    if (head->record == record) {
        segment->chain_head =
            head->next == kEndOfChain
                ? 0
                : uint8_t(monster_link_index(pc::at<MonsterLink>(head->next)) + 1);
        free_monster_link(index);
        return;
    }
    MonsterLink* previous = head;
    // The step limit ends the search even if the links form a loop.
    for (int steps = 0; previous->next != kEndOfChain && steps < kMonsterLinkCount; ++steps) {
        MonsterLink* link = pc::at<MonsterLink>(previous->next);
        if (link->record == record) {
            previous->next = link->next;
            free_monster_link(monster_link_index(link));
            return;
        }
        previous = link;
    }
}

// A new link as the chain's only one, or right after its head (the head stays).
void link_record(MapSegment* segment, int32_t record) {
    const int32_t index = alloc_monster_link();
    // Without a free link the record stays out of the chain, though its segment field is still
    // set.
    if (index < 0) return;
    MonsterLink* link = monster_link(index);
    link->record = record;
    if (segment->chain_head == 0) {
        // next is not written here, so alloc_monster_link has to hand out links that already end a
        // chain.
        segment->chain_head = uint8_t(index + 1);
        return;
    }
    MonsterLink* head = monster_link(segment->chain_head - 1);
    link->next = head->next;
    head->next = pc::linear_of(link);
}

LevelTest record_floor(const MonsterRecord* r) {
    // Off the map the record's own height serves as the floor, so callers that drop it to the
    // floor leave it where it is.
    if (r->segment < 0) return {false, r->height, -1};
    return test_record_level(r);
}

// The low nibble of a route byte serves the lower level and the high one the upper. Bit 3 of a
// nibble means no way to the player; the bits below it name the side to leave by.
uint8_t route_nibble(uint8_t byte, bool upper) {
    return upper ? uint8_t(byte >> 4) : uint8_t(byte & 15);
}

void explode_projectile(MonsterRecord* p) {
    p->speed = 0;
    const int32_t index = p->kind >= kProjectileKindFirst && p->kind <= kProjectileKindLast
                              ? p->kind - kProjectileKindFirst
                              : 0;
    // Projectile 2 reads 17 here, so it becomes kind 0xB9 + 17 = 0xCA, blast 3, with sound 10.
    const int blast = g_projectile_blasts[index];
    p->kind = kProjectileKindFirst + blast;
    play_sound_effect_at(g_blast_sounds[blast - 14], p->x, p->y);
    take_kind(p, blast_kind(blast - 14));
    p->state = 0;
    p->frame = 0;
}

// Whether the sector encloses a flying height (heights grow downward).
bool sector_encloses(int32_t sector, int32_t height) {
    const MapSector* s = map_sector(sector);
    if (s->ceiling < s->floor) return s->ceiling < height && height < s->floor;
    if (s->ceiling == s->floor) return false;
    const MapSector* l = linked_sector(s);
    // With the ceiling below the floor, the sector has two open spaces with a slab between them.
    // Given floor 100 and ceiling 200 here, and ceiling 0 and floor 300 in the linked sector,
    // heights 50 and 250 are enclosed but 150 is not.
    if (height < s->floor) return int32_t(l->ceiling) < height;
    return s->ceiling < height && height < int32_t(l->floor);
}

Step step_projectile(MonsterRecord* p) {
    sin_cos(p->heading);
    // The step is worked out in quarter units, and what does not fill a whole unit is carried
    // over. A steady 10 moves 2 units and keeps 2, then 12 moves 3 and keeps 0.
    const int32_t dx = upper_word(4 * int64_t(p->speed), g_trig_sin) + g_flight_x;
    const int32_t dy = upper_word(4 * int64_t(p->speed), g_trig_cos) + g_flight_y;
    const int32_t x = p->x + (dx >> 2), y = p->y + (dy >> 2);
    g_flight_x = dx & 3;
    g_flight_y = dy & 3;
    const SegmentHit hit = find_segment(x, y, p->segment);
    if (hit.index < 0) {
        // The new place has not been stored yet, so the blast appears at the last place on the
        // map.
        explode_projectile(p);
        return Step::Blast;
    }
    const int32_t old_x = p->x, old_y = p->y, old_height = p->height;
    p->x = x;
    p->y = y;
    if (p->run != 0 && p->rise != 0) {
        // Climbs by rise over run, again in quarters. Speed 40, rise -30 and run 200 give -6: the
        // height changes by -2 and 2 is kept, then -4 changes it by -1. The test above avoids
        // dividing by a run of 0.
        const int32_t dh = int32_t(int64_t(p->speed) * p->rise / p->run) + g_flight_height;
        p->height += dh >> 2;
        g_flight_height = dh & 3;
    }
    // Floor and ceiling are tested only when the shot enters another segment.
    if (hit.index == p->segment) return Step::Moved;
    if (!sector_encloses(segment_sector(map_segment(hit.index)), p->height)) {
        // The step is undone so that the blast lies in front of the obstacle; the record is still
        // linked to its old segment.
        p->x = old_x;
        p->y = old_y;
        p->height = old_height;
        explode_projectile(p);
        return Step::Blast;
    }
    relink_monster(p);
    // relink_monster has already taken the shot out of its chain, so marking the slot free is
    // enough.
    if (p->segment < 0) {
        p->x = kEmptyRecord;
        return Step::Removed;
    }
    return Step::Moved;
}

bool shot_hits_player(MonsterRecord* p) {
    if (squared_distance_to(p, g_player_x, g_player_y) >= 1600 ||
        height_gap(p->height, g_player_height) >= 80)
        return false;
    const bool molten = g_spell_timers[0] != 0, deflect = g_spell_timers[3] != 0;
    int32_t damage = molten ? 0 : p->hit_points;
    // Either spell turns back shots of other kinds than 0xB9: they reverse, lose their shooter and
    // from then on hit monsters. Returning false keeps them flying.
    if ((molten || deflect) && p->kind != kProjectileKindFirst) {
        p->heading = (p->heading + 0x2000) & 0x3FFF;
        p->shooter = -1;
        p->rise = -p->rise;
        // Cuts the timer to the last multiple of 128 plus 1: 300 becomes 257, and anything below
        // 128 becomes 1.
        if (deflect) g_spell_timers[3] = (g_spell_timers[3] & ~0x7F) + 1;
        return false;
    }
    if (!molten && !deflect && g_spell_timers[1] != 0) damage /= 2;
    if (p->kind == kProjectileKindFirst) {
        // Instant shots, which have this kind, get a random share of their damage. Of 14 points,
        // byte 128 gives 7, byte 30 gives 1, which is raised to 3, and byte 10 gives 0, a miss.
        damage = int32_t(get_random_byte()) * damage / 256;
        if (damage == 1 || damage == 2) damage = 3;
    }
    // Damage from several sources adds up here during a tick.
    g_health_change += damage;
    if (g_health_change > 0) play_sound_effect(0);
    return true;
}

bool shot_hits_monster(MonsterRecord* p, int32_t self) {
    for (uint32_t i = 0; i < record_count(); ++i) {
        MonsterRecord* target = monster_record(i);
        if (int32_t(i) == self || target->x == kEmptyRecord) continue;
        // Dying and dead monsters, items and other shots let the shot pass.
        if (current_animation_flags(target) & kAnimNotATarget) continue;
        if (squared_distance_to(target, p->x, p->y) >= 1600 ||
            height_gap(target->height, p->height) >= 80)
            continue;
        // This shot stuns without damage. The target waits 15 to 46 of its own turns, which come
        // every second tick.
        if (p->kind == kProjectileKindFirst + 2) {
            target->wait = uint8_t(15 + (get_random_byte() & 31));
            target->state = kStatePain;
            target->frame = 0;
            return true;
        }
        const bool returns = target->kind == 3 || target->kind == 17;
        // Kinds 3 and 17 throw back a shot that comes from within 0x200, a 32nd of a turn, of
        // where they face. Heading 0 against a target facing 0x2100 gives 0x2000 - 0x2100 + 0x200
        // = 0x100, which is below 0x400. With a shooter set again, the shot can hit the player.
        if (returns && g_spell_timers[0] == 0 &&
            ((((p->heading + 0x2000) & 0x3FFF) - target->heading + 0x200) & 0x3FFF) < 0x400) {
            target->state = kStatePain;
            target->frame = 0;
            p->heading = (p->heading + 0x2000) & 0x3FFF;
            p->rise = -p->rise;
            p->shooter = int32_t(i);
            return false;
        }
        play_sound_effect_at(23, p->x, p->y);
        target->hit_points -= p->hit_points;
        if (target->hit_points <= 0) {
            // The intruder count is not touched here; record_turn lowers it when the dying frames
            // have run out.
            target->state = kStateDying;
        } else {
            target->wait = 2;
            target->state = kStatePain;
        }
        target->frame = 0;
        return true;
    }
    return false;
}

bool check_projectile_hit(MonsterRecord* p, int32_t self) {
    // A shot with a shooter tests only the player and flies through other monsters.
    return p->shooter != -1 ? shot_hits_player(p) : shot_hits_monster(p, self);
}

void projectile_tick(MonsterRecord* p, int32_t self) {
    if (check_projectile_hit(p, self)) {
        explode_projectile(p);
        return;
    }
    int halvings = 0;
    // The flight is cut into steps of at most 25 units of speed, so that a fast shot does not leap
    // over a target or a segment. Speed 160 becomes 8 steps of 20.
    while (p->speed > 25) {
        p->speed >>= 1;
        ++halvings;
    }
    // The remainders are shared by all shots, so none may carry over from the last one flown.
    g_flight_x = g_flight_height = g_flight_y = 0;
    for (int step = 0; step < (1 << halvings); ++step) {
        if (step_projectile(p) != Step::Moved) return;
        if (check_projectile_hit(p, self)) {
            explode_projectile(p);
            return;
        }
    }
    p->speed <<= halvings;
}

void fire(MonsterRecord* m) {
    const uint8_t attack = g_monster_ranged_attacks[kind_index(m->kind)];
    if (attack == kNoRangedAttack) {
        m->state = kStateStand;
        m->frame = 0;
        return;
    }
    play_sound_effect_at(g_monster_fire_sounds[kind_index(m->kind)], m->x, m->y);
    fire_at_player(m, attack);
}

// The monster turns toward the way to the player that the route map gives for its place.
void aim_along_route(MonsterRecord* m) {
    if (m->segment < 0) return;
    // The byte 0x77 sends the monster straight at the player. With bit 3 set in both nibbles there
    // is no way on either level, and the heading stays.
    const uint8_t byte = g_route_map[m->segment];
    if (byte == 0x77) {
        m->heading = angle_to_player(m);
        return;
    }
    if ((byte & 0x88) == 0x88) return;
    const MapSegment* segment = map_segment(m->segment);
    uint8_t nibble = byte & 15;
    // Where two levels share the segment, the monster's height decides which nibble counts, unless
    // the upper one has no way.
    if ((segment->shape & kSegmentTwoLevel) && !(byte & 0x80)) {
        const LevelTest t = test_level(segment_sector(segment), m->height);
        if (map_sector(t.sector)->flags & kSectorSecondLevel) nibble = byte >> 4;
    }
    const int side = nibble & 7;
    if (side > 3) return;
    const MapPoint* a = map_point(segment_corner(segment, side));
    const MapPoint* b = map_point(segment_corner(segment, side + 1));
    // The goal is the middle of the side. The sum is cut to 16 signed bits before halving, so the
    // two coordinates together must not exceed 32767.
    const int32_t mx = int16_t(uint16_t(a->x + b->x)) >> 1;
    const int32_t my = int16_t(uint16_t(a->y + b->y)) >> 1;
    m->heading = int32_t(compute_vector_angle(mx - m->x, my - m->y));
}

// The step test runs the player's footprint walk with the monster standing in for him.
bool settle_monster(MonsterRecord* m, LevelTest* level) {
    // The footprint walk works on the player's globals, so those it may change are saved here. The
    // monster needs a valid segment, as its sector is read below.
    const int32_t player_x = g_player_x, player_y = g_player_y, feet = g_feet_height,
                  eye = g_player_height, standing = g_standing_height, move = g_move_step,
                  angle = g_trig_angle;
    g_player_x = m->x;
    g_player_y = m->y;
    g_feet_height = m->height;
    g_player_height = m->height - g_eye_to_feet;
    *level = test_level(segment_sector(map_segment(m->segment)), m->height);
    const bool ok = settle_footprint(m->segment, level->floor, m->height);
    if (ok)
        m->height = g_standing_height + g_eye_to_feet;
    else
        m->height = g_footprint_test_height;
    // All saved values have to go back on both outcomes, or the player would take over the
    // monster's place. Sine and cosine are recomputed from the restored angle.
    g_player_x = player_x;
    g_player_y = player_y;
    g_feet_height = feet;
    g_player_height = eye;
    g_standing_height = standing;
    g_move_step = move;
    g_trig_angle = angle;
    compute_sin_cos();
    return ok;
}

void step_back(MonsterRecord* m, int32_t x, int32_t y) {
    m->x = x;
    m->y = y;
    relink_monster(m);
    if (m->segment < 0) {
        // Counted while the record still holds its data, before the slot is marked free.
        count_down_intruders(m);
        m->x = kEmptyRecord;
        return;
    }
    // A 16th of a turn, so a monster that stays blocked tries a new direction on each attempt.
    m->heading = (m->heading + 0x400) & 0x3FFF;
}

void walk(MonsterRecord* m) {
    if (m->state == kStateStand) m->state = kStateWalk;
    sin_cos(m->heading);
    const int32_t old_x = m->x, old_y = m->y, old_segment = m->segment;
    m->x += upper_word(m->speed, g_trig_sin);
    m->y += upper_word(m->speed, g_trig_cos);
    const bool admitted = relink_monster(m);
    // Both tests are needed: relink_monster also returns true for an unchanged segment, without
    // looking at whether there is one.
    if (m->segment < 0 || !admitted) {
        step_back(m, old_x, old_y);
        return;
    }
    LevelTest level;
    if (!settle_monster(m, &level)) {
        step_back(m, old_x, old_y);
        return;
    }
    // Shooting, the level bit and the new heading are dealt with only on entering another segment.
    if (m->segment == old_segment) return;
    if (g_monster_ranged_attacks[kind_index(m->kind)] != kNoRangedAttack &&
        (get_random_byte() & 0x20))
        fire(m);
    const bool upper = (map_sector(level.sector)->flags & kSectorSecondLevel) != 0;
    // Writes the whole byte, so a fired mark set just above is cleared too.
    m->level = upper ? 1 : 0;
    if (!(route_nibble(g_route_map[m->segment], upper) & 8)) m->heading = angle_to_player(m);
}

void move_or_aim(MonsterRecord* m) {
    if (m->level & kFiredMark) {
        m->level &= uint8_t(~kFiredMark);
        // After a shot, half of the byte values make the monster turn along its route for this
        // turn instead of walking.
        if (get_random_byte() < 128) {
            aim_along_route(m);
            return;
        }
    }
    walk(m);
}

// Touching the player without striking: turn about or fire when facing him.
void face_player(MonsterRecord* m) {
    // Facing him means within 0x800, an eighth of a turn, to either side: a difference of 0x700
    // gives 0xF00 and passes, while 0x900 gives 0x1100 and moves on.
    if ((((m->heading - angle_to_player(m)) + 0x800) & 0x3FFF) >= 0x1000) {
        move_or_aim(m);
        return;
    }
    if (m->state != kStateWalk && m->state != kStateStand) return;
    if (get_random_byte() < 64) {
        fire(m);
        return;
    }
    // Bit 3 of x picks the side of the turn.
    m->heading = (m->heading + ((m->x & 8) ? -0x800 : 0x800)) & 0x3FFF;
}

bool blocked_by_other(const MonsterRecord* m) {
    for (uint32_t i = 0; i < record_count(); ++i) {
        const MonsterRecord* other = monster_record(i);
        // Skips the monster itself by g_monster_index, which must therefore be its own index.
        if (int32_t(i) == g_monster_index || other->x == kEmptyRecord) continue;
        if (current_animation_flags(other) & kAnimNotATarget) continue;
        if (squared_distance_to(other, m->x, m->y) < 3600 &&
            height_gap(other->height, m->height) < 80)
            return true;
    }
    return false;
}

void think(MonsterRecord* m) {
    const uint8_t byte = m->segment >= 0 ? g_route_map[m->segment] : 0xFF;
    if (byte == 0xFF || (route_nibble(byte, m->level & 1) & 8)) {
        // Without a way to the player, monsters on the own ship keep their state.
        if (g_deck_ship_type == kOwnShip) return;
        // The top bit of spawn counts for one turn only, as update_monsters clears it afterwards.
        // A standing monster that has it fires on 76 of the 256 byte values.
        if (m->spawn & 0x80) {
            m->height = record_floor(m).floor;
            if (m->state == kStateWalk) {
                m->state = kStateStand;
                m->frame = 0;
            } else if (m->state == kStateStand) {
                if (get_random_byte() < 180) {
                    m->frame = 0;
                } else {
                    fire(m);
                }
            }
        } else {
            m->state = kStateStand;
            m->frame = 0;
        }
        return;
    }
    const int32_t melee = g_monster_melee_damage[kind_index(m->kind)];
    if (squared_distance_to(m, g_player_x, g_player_y) < 4900 &&
        height_gap(m->height, g_player_height) < 80) {
        if (melee != 0) {
            m->heading = angle_to_player(m);
            // The blow also sets the walk globals to the monster's heading and a speed of 32 to
            // 63.
            g_walk_direction = m->heading;
            g_walk_speed = 32 + (get_random_byte() & 31);
            m->state = kStateMelee;
            m->frame = 0;
            play_sound_effect_at(g_monster_melee_sounds[kind_index(m->kind)], m->x, m->y);
        }
        // While this spell runs, contact costs the monster 50 points, and the return below spares
        // the player the blow.
        if (g_spell_timers[0] != 0) {
            m->hit_points -= 50;
            if (m->hit_points <= 0) {
                m->state = kStateDying;
                m->frame = 0;
                play_sound_effect_at(23, m->x, m->y);
            }
            face_player(m);
            return;
        }
        if (melee != 0) {
            g_health_change += g_spell_timers[1] != 0 ? melee / 2 : melee;
            play_sound_effect(0);
            return;
        }
        face_player(m);
        return;
    }
    if (blocked_by_other(m)) {
        // A monster already standing walks on, so that two that block each other do not stand
        // still for good.
        if (m->state == kStateStand) {
            walk(m);
            return;
        }
        const uint8_t r = get_random_byte();
        if (r < 128) {
            m->wait = uint8_t(1 + (r & 1));
            m->heading = (m->heading + 0x800) & 0x3FFF;
            m->state = kStateStand;
            m->frame = 0;
            return;
        }
    }
    move_or_aim(m);
}

void record_turn(MonsterRecord* r) {
    const SpriteAnimation* a = current_animation(r);
    if (a == nullptr) return;
    // Taken before the state can change below, so the whole turn follows the animation it began
    // with.
    const uint32_t flags = a->flags;
    if (!(flags & kAnimEveryTick)) {
        // Monster animations advance and wait only on every second tick; shots, items and blasts
        // go on each tick.
        if (g_half_tick == 0) return;
        if (r->wait != 0 && --r->wait != 0) return;
    }
    // On the own ship, monsters with spawn numbers below 24 neither animate nor think. An intruder
    // set free has 0x20, which is 32, and goes on.
    if (g_deck_ship_type == kOwnShip && r->kind < kItemKindFirst && (r->spawn & 0x7F) < 24) return;
    if (uint32_t(++r->frame) >= a->length) {
        if (r->state == kStateDying) count_down_intruders(r);
        switch (a->end_action) {
        case 0:
            // A looping animation uses next_state as the frame to restart from.
            r->frame = int32_t(a->next_state);
            break;
        case 1:
            r->state = int32_t(a->next_state);
            r->frame = 0;
            break;
        case 2:
            remove_record(r);
            // The slot is free now and must not be touched further.
            return;
        default:
            r->frame = 0;
            break;
        }
    }
    if (flags & kAnimProjectile) {
        projectile_tick(r, g_monster_index);
        return;
    }
    if (height_gap(r->height, g_player_height) >= 400) return;
    if (flags & kAnimThinking) {
        think(r);
    } else if (flags & kAnimFloating) {
        if (!(flags & kAnimKeepHeight)) r->height = record_floor(r).floor;
        // The sign changes every 16 phases while the frame stands still. Kind 0x80 at frame 0 goes
        // down by 1 in phase 0 and up in phase 16 of the count; mixing in the kind keeps items
        // from moving all in step.
        r->height += ((((r->frame ^ r->kind) + int32_t(g_animation_phase)) >> 4) & 1) ? 1 : -1;
    }
}

} // namespace

void init_monsters() {
    for (uint32_t i = 0; i < record_count(); ++i) {
        MonsterRecord* r = monster_record(i);
        if (r->x == kEmptyRecord) continue;
        // The piece becomes one whose bit is not yet set: with pieces 0 and 2 held, a roll of 2
        // moves on to 3. With all four held the search would never end, hence the test for 15.
        if (r->kind >= kNovaKindFirst && r->kind <= kNovaKindLast && g_nova_bomb_pieces != 15) {
            int piece = get_random_byte() & 3;
            while ((g_nova_bomb_pieces >> piece) & 1) piece = (piece + 1) & 3;
            r->kind = kNovaKindFirst + piece;
        }
        r->wait = 0;
        r->frame = 0;
        r->state = kStateStand;
        // Has to follow the choice of the piece, since it reads the final kind.
        take_kind(r, monster_kind(r->kind));
        if (r->kind < kItemKindFirst) r->hit_points = g_monster_hit_points[kind_index(r->kind)];
    }
}

void refresh_record_kind(MonsterRecord* record) {
    take_kind(record, monster_kind(record->kind));
}

bool relink_monster(MonsterRecord* record) {
    const SegmentHit hit = find_record_segment(record);
    // The result tells whether the record may stay. A false can still leave it linked to the new
    // segment, so the caller has to move it back.
    if (hit.index == record->segment) return true;
    if (record->segment >= 0) unlink_record(map_segment(record->segment), g_monster_index);
    record->segment = hit.index;
    if (hit.index < 0) return false;
    MapSegment* segment = map_segment(hit.index);
    link_record(segment, g_monster_index);
    if (current_animation_flags(record) & kAnimProjectile) return true;
    return test_level(segment_sector(segment), record->height).ok;
}

void spawn_projectile(int32_t x, int32_t y, int32_t height, int32_t heading, int32_t hint,
                      int32_t kind) {
    g_spawned_record = -1;
    const SegmentHit hit = find_segment(x, y, hint);
    if (hit.index < 0) return;
    for (uint32_t i = 0; i < record_count(); ++i) {
        MonsterRecord* p = monster_record(i);
        if (p->x != kEmptyRecord) continue;
        p->rise = p->run = 0;
        p->segment = hit.index;
        // The shooter must be taken before the next line makes the shot the current record. The
        // caller has to restore g_monster_index.
        p->shooter = g_monster_index;
        g_monster_index = int32_t(i);
        p->x = x;
        p->y = y;
        // Heights grow downward, so the shot starts 54 units above the given height.
        p->height = height - 54;
        p->heading = heading;
        int32_t projectile = 0;
        if (kind & kInstantShot) {
            p->hit_points = kind & 0x7F;
            p->speed = 40;
        } else {
            projectile = kind >= 0 && kind < kProjectileKinds ? kind : 0;
            p->hit_points = g_projectile_damage[projectile];
            p->speed = g_projectile_speed[projectile];
        }
        p->kind = kProjectileKindFirst + projectile;
        take_kind(p, monster_kind(p->kind));
        p->state = 0;
        p->frame = 0;
        link_record(map_segment(hit.index), int32_t(i));
        g_spawned_record = int32_t(i);
        return;
    }
}

void fire_at_player(MonsterRecord* m, uint8_t ranged_attack) {
    const int32_t self = g_monster_index;
    m->level |= kFiredMark;
    m->heading = angle_to_player(m);
    if (m->segment >= 0) {
        spawn_projectile(m->x, m->y, m->height, m->heading, m->segment, ranged_attack);
        if (g_spawned_record >= 0) {
            MonsterRecord* p = monster_record(uint32_t(g_spawned_record));
            const int64_t d2 = squared_distance_to(p, g_player_x, g_player_y);
            // The floored root is taken of a distance capped to 32 bits. With rise it forms the
            // slope that aims the shot 17 units below g_player_height.
            p->run =
                int32_t(compute_square_root_floor(uint32_t(std::min<int64_t>(d2, 0xFFFFFFFF))));
            p->rise = g_player_height - p->height + 17;
            if (ranged_attack & kInstantShot) {
                p->hit_points = ranged_attack & 0x7F;
                // Difficulty 0 halves instant shots, 14 points becoming 7, but not the flying
                // ones.
                if ((g_difficulty & 0x7F) == 0) p->hit_points /= 2;
                g_flight_x = g_flight_height = g_flight_y = 0;
                // A closed deck always ends the flight at a wall; the bound keeps a broken one
                // finite.
                for (int step = 0; step < 65536; ++step) {
                    if (step_projectile(p) != Step::Moved) break;
                    // The whole flight runs within this call, and a hit ends it without a blast.
                    if (check_projectile_hit(p, g_spawned_record)) break;
                }
                // Runs while g_monster_index still names the shot, as unlinking needs.
                if (p->x != kEmptyRecord) remove_record(p);
            }
        }
    }
    // The rest of the monster's turn relinks and compares by this index.
    g_monster_index = self;
    m->state = kStateRanged;
    m->frame = 0;
}

void update_monsters() {
    // Switches between 0 and -1, so the slower animations run on every other call.
    g_half_tick = ~g_half_tick;
    ++g_animation_phase;
    // A shot placed in a slot after its shooter's still gets its turn this tick; one in an earlier
    // slot waits for the next.
    for (uint32_t i = 0; i < record_count(); ++i) {
        MonsterRecord* r = monster_record(i);
        if (r->x == kEmptyRecord) continue;
        g_monster_index = int32_t(i);
        record_turn(r);
        r->spawn &= 0x7F;
    }
}

void reset_monsters() {
    // Only the globals are reset, not the records. With g_half_tick at 0, the first update already
    // lets monsters act.
    g_animation_phase = 0;
    g_monster_index = 0;
    g_spawned_record = -1;
    g_half_tick = 0;
    g_flight_x = g_flight_height = g_flight_y = 0;
}
