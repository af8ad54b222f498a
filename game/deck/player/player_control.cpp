/*
 * Turns one frame's joystick, mouse and key input into a new view angle and position, then runs
 * the command key. player_control reads the stick first, because it writes the control bits and
 * last key that the later stages act on. Walking, strafing and gliding end in move_player, where
 * monsters may shorten or bend the move before up to four sub-steps are tried, each tested against
 * the map and undone when refused. g_trig_angle carries the direction between these stages, and
 * position, segment and sector have to change together.
 */
#include "game/deck/player/player_control.h"

#include <algorithm>
#include <cstdlib>

#include "game/deck/actors/pods.h"
#include "game/deck/player/hud.h"
#include "game/deck/player/spells.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/options_screen.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/deck_scripts.h"
#include "game/deck/world/sector_animation.h"
#include "game/deck/world/sector_world.h"
#include "game/pc/memory.h"
#include "game/pc/ports.h"
#include "game/platform/cd_audio.h"
#include "game/platform/iff.h"
#include "game/platform/input_block.h"
#include "game/platform/joystick_service.h"
#include "game/platform/maths.h"
#include "game/platform/palette.h"
#include "game/platform/sound.h"
#include "game/platform/video_present.h"

// Steps are in quarter units for a whole move: 80 gives four sub-steps of 5 units, 20 in all. A
// full turn is 0x4000, so 364 is about 8 degrees.
int32_t g_walk_step = 80;
int32_t g_turn_step = 364;
int32_t g_max_walk_step = 80;
int32_t g_max_turn_step = 364;
int32_t g_walk_speed = 0;
int32_t g_walk_direction = 0;
int32_t g_move_stopped = 0;
int32_t g_joystick_centre[2] = {};
int32_t g_joystick_last[2] = {};
int32_t g_joystick_range[4] = {};
int32_t g_joystick_walking = 0;

namespace {

constexpr int32_t kAngleMask = 0x3FFF;
constexpr int32_t kHalfTurn = 0x2000, kQuarterTurn = 0x1000;
constexpr int32_t kSlowWalkStep = 40;
constexpr int32_t kTurnStepStart = 364;
constexpr int32_t kMonsterDistance = 70;
constexpr int32_t kMonsterHeightReach = 130;
constexpr uint32_t kNotATarget = 0x19; // dead, projectile, floating
constexpr int32_t kJoystickTurnZone = 15, kJoystickWalkZone = 5;
constexpr int kProbeSteps = 8;
constexpr int32_t kProbeStep = 32;
constexpr uint16_t kMoveBits =
    kKeyBitBack | kKeyBitForward | kKeyBitKeypad5 | kKeyBitStrafeLeft | kKeyBitStrafeRight;
constexpr uint16_t kTurnBits =
    kKeyBitTurnLeftFast | kKeyBitTurnRightFast | kKeyBitLeft | kKeyBitRight;
constexpr uint16_t kWalkBits = kKeyBitBack | kKeyBitForward | kKeyBitKeypad5;
constexpr uint16_t kAllControlBits = 0x1FF;
constexpr int kEffectJump = 3;

bool read_joystick_axes(int32_t* x, int32_t* y) {
    return bios_joystick_axes(x, y);
}

uint8_t read_joystick_buttons() {
    uint8_t switches = 0;
    bios_joystick_switches(&switches);
    return switches;
}

void set_video_bios_mode(uint32_t mode) {
    pc::RealModeRegisters r{};
    r.eax = mode;
    pc::dpmi_simulate_real_mode_interrupt(0x10, r);
}

void take_segment(const SegmentHit& hit) {
    g_current_segment = hit.index;
    g_current_segment_ptr = hit.address;
    g_current_sector = hit.index < 0 ? -1 : segment_sector(map_segment(hit.index));
}

// The current animation's flags; records whose animations are not set up yet count as
// not a target.
uint32_t animation_flags(const MonsterRecord* record) {
    if (record->animations == 0 || record->state < 0 || record->state > 6) return kNotATarget;
    const uint32_t animation = pc::read_u32(record->animations + 4 * uint32_t(record->state));
    if (animation == 0) return kNotATarget;
    return pc::read_u32(animation + 12);
}

// Step 1: the joystick. False when it set the walk bits (the mouse is then not read).
bool joystick_control(InputTimerBlock& b) {
    int32_t x, y;
    if (!read_joystick_axes(&x, &y)) return true;
    // A reading of 128 or more counts as a missed one; the last good value stands in so that it
    // cannot stretch the range.
    if (x >= 128) x = g_joystick_last[0];
    if (y >= 128) y = g_joystick_last[1];
    g_joystick_last[0] = x;
    g_joystick_last[1] = y;
    int32_t* range = g_joystick_range;
    // The range only widens, and its midpoint is the centre, so the centre follows the stick's
    // real travel. With a range of 20 to 60, a reading of 70 makes it 20 to 70, the centre 45, dx
    // 25 and the turn 400.
    range[0] = std::min(range[0], x), range[1] = std::max(range[1], x);
    range[2] = std::min(range[2], y), range[3] = std::max(range[3], y);
    g_joystick_centre[0] = (range[0] + range[1]) / 2;
    g_joystick_centre[1] = (range[2] + range[3]) / 2;
    const int32_t dx = x - g_joystick_centre[0], dy = y - g_joystick_centre[1];
    if (std::abs(dx) >= kJoystickTurnZone) g_player_angle = (g_player_angle + 16 * dx) & kAngleMask;
    // A clear bit is a pressed button. handle_command_key acts on the code later in the same
    // frame: both buttons open the spell slots, the third alone runs use_probe.
    const uint8_t buttons = read_joystick_buttons();
    const bool third = !(buttons & 0x40), fourth = !(buttons & 0x80);
    if (third && fourth)
        b.last_key = 0x1A;
    else if (third)
        b.last_key = 0x39;
    if (std::abs(dy) >= kJoystickWalkZone) {
        g_joystick_walking = 1;
        if (dy < 0)
            b.control_bits = uint16_t((b.control_bits | kKeyBitForward) & ~kKeyBitBack);
        else
            b.control_bits =
                uint16_t((b.control_bits | kKeyBitBack) & ~(kKeyBitForward | kKeyBitKeypad5));
        return false;
    }
    // The walk bits are cleared once, when the stick comes back to the centre. Doing it on every
    // centred frame would cancel walk keys held on the keyboard.
    if (g_joystick_walking) {
        g_joystick_walking = 0;
        b.control_bits = uint16_t(b.control_bits & ~kWalkBits);
    }
    return true;
}

void mouse_control() {
    pc::RealModeRegisters r{};
    r.eax = 0x0B;
    pc::dpmi_simulate_real_mode_interrupt(0x33, r);
    const int32_t across = int16_t(r.ecx), down = int16_t(r.edx);
    g_player_angle = (g_player_angle + 8 * across) & kAngleMask;
    const int32_t horizon = g_view_layout.horizon + down;
    // A vertical motion that would leave the view is dropped whole, not clamped: from horizon 5, a
    // count of -8 changes nothing. The two row counts keep their sum.
    if (down != 0 && horizon >= 0 && horizon <= g_view_layout.view_height) {
        g_view_layout.horizon = horizon;
        g_view_layout.rows_above += down;
        g_view_layout.rows_below -= down;
    }
}

void turn_control(uint16_t bits) {
    if (!(bits & kTurnBits)) {
        g_turn_step = kTurnStepStart;
        return;
    }
    // This frame turns by t, and the next by t plus a quarter of the gap: with a maximum of 728
    // the steps run 364, 455, 523. The min brings the step down at once when the maximum drops.
    int32_t t = std::min(g_turn_step, g_max_turn_step);
    g_turn_step = t + (g_max_turn_step - t) / 4;
    int32_t angle = g_player_angle;
    if (bits & kKeyBitTurnLeftFast) angle -= 2 * g_max_turn_step, t = g_max_turn_step;
    if (bits & kKeyBitTurnRightFast) angle += 2 * g_max_turn_step, t = g_max_turn_step;
    if (bits & kKeyBitLeft) angle -= t;
    if (bits & kKeyBitRight) angle += t;
    g_player_angle = g_trig_angle = angle & kAngleMask;
}

void switch_display_mode() {
    mark_view_moved();
    g_display_mode = (g_display_mode + 1) & 3;
    set_view_layout();
    if (g_display_mode == 0) {
        set_graphics_mode();
        apply_game_palette();
    } else if (g_display_mode == 3) {
        set_video_bios_mode(0x13);
        apply_game_palette();
    }
    g_hud_dirty = uint32_t(-1);
}

void take_screenshot() {
    input_block().last_key = 0;
    const int32_t mode = g_display_mode;
    save_screenshot();
    g_display_mode = mode;
    set_view_layout();
}

void jump() {
    // A fall speed other than 0 means a jump or fall is under way, so a second jump is refused.
    // Heights grow downward (the feet are at player height + 60), so the negative speed is upward.
    if (g_fall_speed != 0) return;
    g_fall_speed = -7;
    g_fall_offset = -1;
    play_sound_effect(kEffectJump);
}

} // namespace

void reset_player_control() {
    g_walk_step = 80;
    g_turn_step = kTurnStepStart;
    g_max_walk_step = 80;
    g_max_turn_step = kTurnStepStart;
    g_walk_speed = g_walk_direction = g_move_stopped = 0;
    for (int i = 0; i < 2; ++i) g_joystick_centre[i] = g_joystick_last[i] = 0;
    for (int32_t& r : g_joystick_range) r = 0;
    g_joystick_walking = 0;
}

void calibrate_joystick() {
    if (g_joystick_off != 0) return;
    int32_t x = 0, y = 0;
    pc::port_out(0x201, 0);
    for (int i = 0; i < 10; ++i) {
        read_joystick_axes(&x, &y);
        read_joystick_buttons();
    }
    pc::port_out(0x201, 0);
    bool found = false;
    for (int attempt = 0; attempt < 19 && !found; ++attempt)
        found = read_joystick_axes(&x, &y) && x != 0 && y != 0 && x < 128 && y < 128;
    if (!found) {
        g_joystick_off = 1;
        x = y = 40;
    }
    // Halving keeps the upper end of the range, one and a half times the centre, below the limit
    // of 128: 100 becomes 50 with a range of 25 to 75.
    if (x >= 64) x /= 2;
    if (y >= 64) y /= 2;
    g_joystick_centre[0] = g_joystick_last[0] = x;
    g_joystick_centre[1] = g_joystick_last[1] = y;
    g_joystick_range[0] = x / 2, g_joystick_range[1] = x + x / 2;
    g_joystick_range[2] = y / 2, g_joystick_range[3] = y + y / 2;
}

bool limit_move_by_monsters() {
    // A quarter of the step is the length of the whole move in units, so a monster outside this
    // box stays more than 70 units away from the move as asked.
    const int32_t reach = g_move_step / 4 + kMonsterDistance;
    struct Candidate {
        int32_t dx, dy;
        uint32_t squared;
    };
    Candidate candidates[kMaxMonsterRecords];
    int count = 0;
    const uint32_t records = std::min(g_deck_map_header.monster_count, kMaxMonsterRecords);
    for (uint32_t i = 0; i < records; ++i) {
        const MonsterRecord* r = monster_record(i);
        if (r->x == kEmptyRecord || (animation_flags(r) & kNotATarget)) continue;
        const int32_t dx = r->x - g_player_x, dy = r->y - g_player_y;
        if (std::abs(dx) > reach || std::abs(dy) > reach) continue;
        if (std::abs(r->height - g_player_height) >= kMonsterHeightReach) continue;
        candidates[count++] = {dx, dy, uint32_t(dx * dx + dy * dy)};
    }
    for (int k = 0; k < count; ++k) {
        const Candidate& c = candidates[k];
        const int32_t a = int32_t(compute_vector_angle(c.dx, c.dy)) & kAngleMask;
        // The added quarter turn puts a monster dead ahead at 0x1000, and 0 to 0x1FFF covers a
        // quarter turn to either side. q is then 0 below 0xC00, 1 from 0xC00 to 0x13FF, which is
        // ahead, and 2 or 3 above. The angle is the one left by the candidates before.
        const int32_t d = (g_trig_angle - a + 0x1000) & kAngleMask;
        if (d >= kHalfTurn) continue; // behind the move
        const int32_t q = std::max(d - 0x400, 0) / 0x800;
        const int32_t e = int32_t(compute_square_root32(c.squared)) - kMonsterDistance;
        // Ahead, the step becomes the gap that is left: a monster 80 units away gives e = 10 and a
        // step of 40, which is 10 units and ends 70 away. With no gap the move is refused.
        if (q == 1) {
            if (e <= 0) return true;
            g_move_step = 4 * e;
        } else if (e < 8) {
            // Close by on one side, the player slides past at half the step, at right angles to
            // the monster's direction. Adding 0x3000 is a quarter turn back, for a move that
            // points to the lower-angle side.
            g_move_step /= 2;
            g_trig_angle = (a + (q == 0 ? 0x3000 : 0x1000)) & kAngleMask;
        } else {
            g_move_step = 4 * e;
        }
    }
    return false;
}

void step_player() {
    const int32_t x = g_player_x, y = g_player_y;
    const int64_t round = int64_t(1) << 31;
    // The product needs 64 bits, and the added half rounds it. The result is in quarter units:
    // whole units move the player and the low two bits wait in g_drift_x. A total of -5 moves -2
    // and keeps 3, so negative moves lose nothing either.
    const int32_t tx = int32_t((int64_t(g_move_step) * g_trig_sin + round) >> 32) + g_drift_x;
    g_drift_x = tx & 3;
    g_player_x += tx >> 2;
    const int32_t ty = int32_t((int64_t(g_move_step) * g_trig_cos + round) >> 32) + g_drift_y;
    g_drift_y = ty & 3;
    g_player_y += ty >> 2;
    auto put_back = [&] {
        g_player_x = x;
        g_player_y = y;
    };
    const SegmentHit hit = find_player_segment();
    if (hit.index < 0) {
        if (g_placing_player)
            take_segment(hit);
        else
            put_back();
        return;
    }
    const int32_t sector = segment_sector(map_segment(hit.index));
    // The level test needs the feet height. The door is touched before that test, so a step that
    // is then refused has still reached open_door_on_touch.
    g_feet_height = g_player_height + 60;
    open_door_on_touch(sector);
    if (g_placing_player) {
        take_segment(hit);
        return;
    }
    const LevelTest level = test_level(sector, g_feet_height);
    if (!level.ok || !settle_footprint(hit.index, level.floor, g_feet_height)) {
        put_back();
        return;
    }
    const MapSegment* segment = map_segment(hit.index);
    for (int e = 0; e < segment_corner_count(segment); ++e) {
        const uint16_t side = segment_edge(segment, e)->side;
        if (side & kSideOpenWall) continue;
        const MapPoint* a = map_point(segment_corner(segment, e));
        const MapPoint* b = map_point(segment_corner(segment, e + 1));
        // The cross product is 0 when the player stands exactly on the line of the edge. On an
        // impassable side that already counts as a hit, before the next sub-step could carry him
        // over.
        const int64_t cross =
            int64_t(b->x - a->x) * (g_player_y - a->y) - int64_t(b->y - a->y) * (g_player_x - a->x);
        if (cross == 0 && (map_side(side)->surface_flags & kSideImpassable)) {
            g_move_stopped = 1;
            put_back();
            return;
        }
    }
    take_segment(hit);
}

void move_player_substep() {
    const int32_t x = g_player_x, y = g_player_y;
    const SegmentHit old{g_current_segment, g_current_segment_ptr};
    step_player();
    if (g_current_segment == old.index || g_current_segment < 0 || old.index < 0) return;
    const MapSegment* entered = map_segment(g_current_segment);
    const MapEdge* back = nullptr;
    for (int e = 0; e < segment_corner_count(entered) && !back; ++e)
        if (segment_edge(entered, e)->neighbour == old.index) back = segment_edge(entered, e);
    auto put_back = [&] {
        g_player_x = x;
        g_player_y = y;
        take_segment(old);
    };
    // A drift that jumps past a neighbour would skip the side between: block the sub-step.
    if (!back) return put_back();
    if (back->side & kSideOpenWall) return;
    MapSide* side = map_side(back->side);
    // step_player has already moved the player and his segment, so both go back. Setting
    // g_move_stopped ends the remaining sub-steps too, unlike the case of no shared side above.
    if (side->surface_flags & kSideImpassable) {
        put_back();
        g_move_stopped = 1;
        return;
    }
    if (side->trigger & kTriggerDisabled) return;
    const uint8_t trigger = side->trigger;
    // The disabled bit is written before the script runs, so a once-only trigger cannot fire again
    // from inside it. The script gets the value from before the change.
    if (trigger & kTriggerOnce) side->trigger = uint8_t(trigger | kTriggerDisabled);
    run_deck_script(trigger);
    g_route_countdown = 5;
}

void move_player(int32_t step, int32_t direction) {
    g_move_step = step;
    g_trig_angle = direction & kAngleMask;
    // Cleared first so that a move refused by a monster leaves no glide. They then take the step
    // and angle as limited, and the sine and cosine come from that same angle, not from the one
    // passed in.
    g_walk_speed = 0;
    g_walk_direction = 0;
    if (limit_move_by_monsters()) return;
    g_walk_speed = g_move_step;
    g_walk_direction = g_trig_angle;
    compute_sin_cos();
    g_move_stopped = 0;
    for (int i = 0; i < 4 && !g_move_stopped; ++i) move_player_substep();
}

void walk_forward() {
    move_player(g_walk_step, g_trig_angle);
}
void walk_backward() {
    move_player(g_walk_step, g_trig_angle + kHalfTurn);
}
void strafe_left() {
    move_player(g_walk_step, g_trig_angle - kQuarterTurn);
}
void strafe_right() {
    move_player(g_walk_step, g_trig_angle + kQuarterTurn);
}
void run_forward() {
    move_player(2 * g_max_walk_step, g_trig_angle);
}

void use_probe() {
    level_view();
    const int32_t placing = g_placing_player;
    // With placing on, the probe's steps skip the level and footprint tests, while impassable
    // sides and triggers still count. The push values are cleared so that what they hold after the
    // loop was set on the way.
    g_placing_player = 1;
    g_push_x = g_push_y = 0;
    g_push_is_teleport = 0;
    const int32_t x = g_player_x, y = g_player_y;
    const SegmentHit kept{g_current_segment, g_current_segment_ptr};
    const int32_t kept_sector = g_current_sector;
    auto put_back = [&] {
        g_player_x = x;
        g_player_y = y;
        g_current_segment = kept.index;
        g_current_segment_ptr = kept.address;
        g_current_sector = kept_sector;
    };
    for (int i = 0; i < kProbeSteps; ++i) {
        move_player(kProbeStep, g_player_angle);
        g_walk_speed = 0;
        const uint16_t room = g_current_sector < 0 ? 0 : map_sector(g_current_sector)->room_type;
        if (room >= kRoomPodFirst && room <= kRoomPodLast) {
            put_back();
            g_placing_player = placing;
            mark_view_moved();
            open_pod_dialog(room - kRoomPodFirst);
            return;
        }
        if (g_move_stopped) break;
    }
    put_back();
    // A script on the way may have pushed the player, or teleported him.
    if (g_push_is_teleport || g_push_x != 0 || g_push_y != 0) {
        // A teleport gives a map position, a push an offset from where the player stood: from x =
        // 100 a push of 30 aims at 130. The point is taken only if it lies in a segment.
        const int32_t px = g_push_is_teleport ? g_push_x : x + g_push_x;
        const int32_t py = g_push_is_teleport ? g_push_y : y + g_push_y;
        const SegmentHit hit = find_segment(px, py, g_current_segment);
        if (hit.index >= 0) {
            g_player_x = px;
            g_player_y = py;
            take_segment(hit);
        }
    }
    g_placing_player = placing;
    mark_view_moved();
}

void handle_command_key() {
    InputTimerBlock& b = input_block();
    // A break goes on to reset_frame_timing, which clears the key so that the action runs once. A
    // return leaves the key in place, and it is handled again next frame if nothing has replaced
    // it. The codes with an empty case are just cleared.
    switch (b.last_key) {
    case 0x57:
        lower_cd_volume();
        break;
    case 0x58:
        raise_cd_volume();
        break;
    case 0x0C:
        step_spell_list(-1);
        break;
    case 0x0D:
        step_spell_list(+1);
        break;
    case 0x1A:
    case 0x1B:
        run_spell_slots();
        break;
    case 0x03:
        g_eye_to_feet = 60;
        return;
    case 0x09:
    case 0x0B:
        mark_view_moved();
        return;
    case 0x0A:
        level_view();
        mark_view_moved();
        return;
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x3F:
        break;
    case 0x24:
        jump();
        break;
    case 0x0F:
        switch_display_mode();
        break;
    case 0x3C:
        take_screenshot();
        break;
    case 0x3B:
    case 0x0E:
        run_options_screen();
        break;
    case 0x39:
        use_probe();
        break;
    default:
        return; // no action: the key stays
    }
    reset_frame_timing();
}

void player_control() {
    InputTimerBlock& b = input_block();
    if (g_joystick_off != 0 || joystick_control(b)) mouse_control();
    g_trig_angle = g_player_angle;
    const uint16_t bits = b.control_bits;
    if (!(bits & kMoveBits)) {
        if (g_walk_speed != 0) {
            // The glide roughly halves each frame: 80, 39, 19, 9, 4, 1, 0. move_player sets the
            // speed again and may change it near a monster.
            const int32_t s = g_walk_speed - (g_walk_speed + 2) / 2;
            if (s >= 0) {
                g_walk_speed = s;
                move_player(s, g_walk_direction);
            }
        } else if (uint32_t(g_drift_x) > 3 || uint32_t(g_drift_y) > 3) {
            // step_player leaves drifts of 0 to 3, so a larger or negative one was set elsewhere.
            // A move of step 0 carries its whole units into the position.
            move_player(0, 0);
        }
        if (!(bits & kAllControlBits)) return handle_command_key();
        g_walk_step = kSlowWalkStep;
    } else {
        g_walk_step = std::min(g_walk_step, g_max_walk_step);
        // Each frame closes a quarter of the gap: from 40 with a maximum of 80 the steps are 50,
        // 57, 62, 66. It settles at 77, where a quarter of 3 rounds to 0.
        g_walk_step += (g_max_walk_step - g_walk_step) / 4;
    }
    if (bits & kKeyBitBack) walk_backward();
    if (bits & kKeyBitForward) walk_forward();
    if ((bits & kKeyBitKeypad5) && !(bits & kKeyBitForward)) walk_forward();
    turn_control(bits);
    if (bits & kKeyBitStrafeLeft) strafe_left();
    if (bits & kKeyBitStrafeRight) strafe_right();
    handle_command_key();
}
