/*
 * Plays sector animations frame by frame and carries the player's eye height over floors, drops
 * and lifts. animate_sectors hands the blocks of flagged sectors to animate_light and
 * animate_motion; open_door_on_touch merely fills such a block and lets that loop do the moving.
 * update_player_height picks one of two height rules, both driven by the shared fall speed and
 * offset. Heights grow downward: a floor normally has a larger number than the ceiling above it,
 * and adding to the eye height lowers the player.
 */
#include "game/deck/world/sector_animation.h"

#include <algorithm>

#include "game/deck/shell/game_state.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/deck_scripts.h"
#include "game/deck/world/sector_world.h"
#include "game/platform/maths.h"

int32_t g_placing_player = 0;
int32_t g_fall_speed = 0;
int32_t g_fall_offset = 0;

namespace {

constexpr uint8_t kModeStopped = 0x80;
constexpr int32_t kLightStep = 16;
constexpr int32_t kEyeToFeet = 60;
constexpr int32_t kLiftStep = 5;
constexpr int32_t kLiftHeadroom = 100;
constexpr int32_t kSnapDrop = 16;
constexpr int32_t kPlacingSnap = 20;
constexpr int16_t kDoorTravel = 128;
constexpr uint8_t kDoorSpeed = 25, kDoorWait = 25;
constexpr int kEffectDoorOpens = 22, kEffectDoorCloses = 21;

// Moves `value` toward `target` by `step` without passing it.
int32_t move_toward(int32_t value, int32_t target, int32_t step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

// The delay starts again; a counted animation spends a repeat and stops after its last.
template <typename Block> void reload(Block* block, bool spend_repeat = true) {
    block->delay = block->reload;
    // A repeat of 0 means endless. A count of 1 falls to 0 on the next line, and only the stop bit
    // keeps that 0 from meaning endless.
    if (!spend_repeat || block->repeat == 0) return;
    if (--block->repeat == 0) block->mode |= kModeStopped;
}

// A random value between the two ends, both ends included, from the library's generator.
int32_t random_between(int32_t low, int32_t span) {
    // A draw of 16384 with a span of 9 adds 327680 >> 16 = 5. The product is 64 bits wide because
    // two signed 16-bit heights can lie 65535 apart.
    return low + int32_t((2 * int64_t(game_rand()) * (span + 1)) >> 16);
}

void stop_fall() {
    g_fall_speed = g_fall_offset = 0;
}

// Gravity: the speed grows by 2, and a rise that ends becomes a fall of 1.
void accelerate_fall() {
    // Speed 0 stands for no vertical motion, so a rise of -2 must not end on 0: it goes to 1,
    // while -4 goes to -2.
    const int32_t speed = g_fall_speed + 2;
    g_fall_speed = g_fall_speed < 0 && speed >= 0 ? 1 : speed;
}

bool settle_at(int32_t eye) {
    g_feet_height = eye + kEyeToFeet;
    const LevelTest level = test_level(g_current_sector, g_feet_height);
    // settle_footprint is tested first so that it runs even where the level does not fit: it also
    // sets g_standing_height and opens doors.
    return settle_footprint(g_current_segment, level.floor, g_feet_height) && level.ok;
}

void update_height_standing() {
    const int32_t kept = g_player_height;
    // Called for g_standing_height, which the footprint sets both on success and when blocked;
    // only the second call's result counts.
    settle_at(kept);
    const int32_t standing = g_standing_height;
    const MapSector* s = map_sector(g_current_sector);
    int32_t eye = kept;
    if (s->room_type == kRoomLiftDown) {
        stop_fall();
        eye = std::min(eye + kLiftStep, standing);
    } else if (s->room_type == kRoomLiftUp) {
        const int32_t ceiling = s->ceiling > s->floor ? linked_sector(s)->ceiling : s->ceiling;
        stop_fall();
        // The eye rises 5 a frame but stops 100 below the ceiling: from 102 under a ceiling at 0
        // it goes to 100, not 97.
        eye = std::min(std::max(eye - kLiftStep, ceiling + kLiftHeadroom), standing);
    } else if (g_fall_speed >= 0 && eye == standing) {
        // A negative speed is left out, or a jump would end while the eye is still at the standing
        // height.
        stop_fall();
    } else if (g_fall_speed >= 0 && (eye > standing || standing - eye <= kSnapDrop)) {
        eye = standing;
    } else {
        // The offset is applied before it grows, so a fall from rest drops 0, 2, 6, then 12 units
        // in successive frames.
        eye += g_fall_offset;
        accelerate_fall();
        g_fall_offset += g_fall_speed;
        if (eye >= standing) {
            eye = standing;
            stop_fall();
        }
    }
    g_player_height = eye;
    if (!settle_at(eye)) g_player_height = kept;
}

void update_height_placing() {
    int32_t sector = g_current_sector;
    int32_t value = 0;
    for (int link = 0;; ++link) {
        if (g_fall_speed != 0) g_fall_offset += g_fall_speed;
        value = g_player_height + g_fall_offset;
        const MapSector* s = map_sector(sector);
        // The head, 15 above the eye, is below this ceiling, so the player is on the linked level.
        // Two links at most, so sectors linked in a ring still end the loop.
        if (link < 2 && s->ceiling > s->floor && value - 15 > s->ceiling) {
            sector = s->linked_sector;
            continue;
        }
        break;
    }
    const MapSector* s = map_sector(sector);
    const int32_t floor = s->floor;
    int32_t feet = value + kEyeToFeet;
    if (floor <= feet) {
        feet = floor;
    } else if (g_fall_speed == 0 && floor - feet <= kPlacingSnap) {
        feet = floor;
    } else {
        accelerate_fall();
    }
    if (s->room_type == kRoomLiftDown) {
        feet += kLiftStep;
        stop_fall();
    } else if (s->room_type == kRoomLiftUp) {
        feet -= kLiftStep;
        stop_fall();
    }
    // Lands now if the present offset would carry the feet past the floor; with offset 0 this also
    // takes back the 5 units of a descending lift.
    if (floor - g_fall_offset < feet) {
        feet = floor;
        stop_fall();
    }
    int32_t eye = feet - kEyeToFeet;
    if (s->room_type == kRoomLiftUp && eye - s->ceiling < kLiftHeadroom) eye += kLiftStep;
    g_player_height = eye;
    g_standing_height = eye;
}

bool valid_sector(int32_t sector) {
    return sector >= 0 && uint32_t(sector) < g_deck_map_header.sector_count;
}

} // namespace

void animate_light(SectorLight* l) {
    if (l->delay != 0) {
        --l->delay;
        return;
    }
    switch (l->mode) {
    case 1:
        l->current = uint8_t(random_between(std::min(l->a, l->c), std::abs(l->c - l->a)));
        reload(l);
        break;
    case 2:
        std::swap(l->current, l->b);
        reload(l);
        break;
    case 3:
        if (l->current == l->b) {
            l->current = l->a;
            reload(l);
        } else {
            l->current = uint8_t(move_toward(l->current, l->b, kLightStep));
        }
        break;
    case 4:
    case 5:
        if (l->current != l->b) l->current = uint8_t(move_toward(l->current, l->b, kLightStep));
        if (l->current != l->b) break;
        // b is the moving target: it swings between a and c. A repeat is spent only at a, so it
        // covers a round trip; mode 5 also waits at the far end.
        if (l->current == l->a) {
            l->b = l->c;
            reload(l);
        } else {
            if (l->mode == 5) reload(l, false);
            l->b = l->a;
        }
        break;
    case 6:
        if (l->current == l->b) {
            l->current = l->a;
        } else {
            l->current = uint8_t(move_toward(l->current, l->b, kLightStep));
            if (l->current == l->b) reload(l);
        }
        break;
    default:
        break; // 0, 7 and up, and stopped modes
    }
}

void animate_motion(SectorMotion* m, int16_t* height) {
    const int32_t speed = m->speed;
    switch (m->mode) {
    case 1: {
        // Between the two ends as signed heights: ends on either side of 0 stay in range.
        const int32_t low = std::min(m->a, m->b), high = std::max(m->a, m->b);
        *height = int16_t(random_between(low, high - low));
        reload(m);
        break;
    }
    case 2:
        std::swap(m->a, m->b);
        *height = m->a;
        reload(m);
        break;
    case 3:
        if (*height == m->b) {
            *height = m->a;
            reload(m);
        } else {
            *height = int16_t(move_toward(*height, m->b, speed));
        }
        break;
    case 4:
    case 5:
        if (*height != m->b) *height = int16_t(move_toward(*height, m->b, speed));
        if (*height != m->b) break;
        // phase flips between 0 and 0xFF at each arrival. From a start of 0 it is 0 again after a
        // round trip, where a repeat is spent; mode 5 waits at both ends, mode 4 only there.
        m->phase = uint8_t(~m->phase);
        std::swap(m->a, m->b);
        if (m->mode == 5)
            reload(m, m->phase == 0);
        else if (m->phase == 0)
            reload(m);
        break;
    case 6:
        if (*height == m->b) {
            *height = m->a;
        } else {
            *height = int16_t(move_toward(*height, m->b, speed));
            if (*height == m->b) reload(m);
        }
        break;
    default:
        break;
    }
}

void open_door_on_touch(int32_t sector) {
    if (!valid_sector(sector)) return;
    MapSector* s = map_sector(sector);
    if (s->room_type != kRoomDoor || s->ceiling != s->floor) return;
    // One unit open no longer counts as closed, so further touches cannot restart the door.
    s->ceiling = int16_t(s->ceiling - 1);
    s->flags |= kSectorAnimated;
    // With the floor at 0 the ceiling goes from -1 to -128 in six frames, waits 25, returns to 0
    // in six, spends its one repeat and stops, ready for another touch.
    s->ceiling_motion = {s->floor, int16_t(s->floor - kDoorTravel), 0, kDoorWait, 5, 1, kDoorSpeed,
                         0};
    mark_view_moved();
    play_sector_effect(kEffectDoorOpens, sector);
    g_route_countdown = 5;
}

void animate_sectors() {
    for (int32_t i = 0; i < int32_t(g_deck_map_header.sector_count); ++i) {
        MapSector* s = map_sector(i);
        if (!(s->flags & kSectorAnimated)) continue;
        animate_light(&s->light);
        SectorMotion& c = s->ceiling_motion;
        if (c.delay != 0) {
            // Only the wait while open ends with repeat still at 1; after closing it is 0, so that
            // wait ends silently.
            if (--c.delay == 0 && s->room_type == kRoomDoor && c.repeat == 1)
                play_sector_effect(kEffectDoorCloses, i);
        } else {
            if (c.mode >= 1 && c.mode <= 128) mark_view_moved();
            int16_t ceiling = s->ceiling;
            animate_motion(&c, &ceiling);
            s->ceiling = ceiling;
        }
        SectorMotion& f = s->floor_motion;
        if (f.delay != 0) {
            --f.delay;
        } else {
            int16_t floor = s->floor;
            animate_motion(&f, &floor);
            s->floor = floor;
        }
        s->floor_u = uint8_t((s->floor_u + s->floor_u_scroll) & 127);
        s->floor_v = uint8_t((s->floor_v + s->floor_v_scroll) & 127);
    }
}

void update_player_height() {
    if (g_current_sector < 0) return;
    if (g_placing_player)
        update_height_placing();
    else
        update_height_standing();
}

void reset_sector_animation() {
    g_placing_player = g_fall_speed = g_fall_offset = 0;
}
