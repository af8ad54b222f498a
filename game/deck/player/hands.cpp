/*
 * Turns fire input into spells and blade strokes, draws both hands over the view and runs four
 * spell timers. Once a frame update_hands reads one request, hands it to cast_spell if that hand
 * is ready, then draws both hands. Drawing is what advances the firing sequence and makes a hand
 * ready again, so a frame without drawing also holds up firing. Shots and strokes share
 * find_aimed_monster, which can change the record it picks.
 */
#include "game/deck/player/hands.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/deck/actors/intruders.h"
#include "game/deck/actors/monster_kinds.h"
#include "game/deck/actors/monsters.h"
#include "game/deck/actors/pods.h"
#include "game/deck/player/player_control.h"
#include "game/deck/player/spells.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_map.h"
#include "game/pc/machine.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/joystick_service.h"
#include "game/platform/maths.h"
#include "game/platform/packs.h"
#include "game/platform/palette.h"
#include "game/platform/sound.h"
#include "game/platform/sprite_files.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"

int32_t g_hand_positions[2] = {0, 0};
int32_t g_hand_ready[2] = {1, 1};
int32_t g_cast_hand = 0;

namespace {

// Four steps of 256, one for each fill picture of a gauge.
constexpr int32_t kTimerFrames = 1024;
constexpr int32_t kMoltenManEnergyCap = 10949;
// Sequence codes that are not frame numbers: kReady allows the next shot before the motion is
// over, kEnd puts the hand at rest.
constexpr uint8_t kReady = 0xFF, kEnd = 0x80;

struct HandFrame {
    int32_t x, y;
    uint32_t entry;
};
constexpr HandFrame kBladeFrames[14] = {{0, 73, 0},    {0, 16, 1},   {89, 27, 2},  {137, 64, 3},
                                        {185, 103, 4}, {60, 155, 5}, {64, 145, 6}, {67, 138, 7},
                                        {68, 131, 5},  {69, 125, 6}, {70, 122, 7}, {71, 120, 5},
                                        {72, 121, 6},  {72, 120, 7}};
constexpr HandFrame kOpenFrames[8] = {{49, 140, 0}, {45, 130, 1}, {39, 119, 2}, {38, 109, 3},
                                      {38, 102, 4}, {38, 98, 5},  {38, 98, 6},  {39, 119, 7}};
constexpr HandFrame kMoltenFrames[8] = {{49, 140, 0}, {48, 132, 1}, {43, 124, 2}, {41, 117, 3},
                                        {42, 114, 4}, {44, 107, 5}, {43, 104, 6}, {38, 124, 7}};
constexpr uint8_t kBladeSequence[13] = {0, 1, 2, 3, 4, kReady, 5, 6, 7, 8, 9, 10, kEnd};
constexpr uint8_t kOpenSequence[9] = {0, 1, 2, 3, 4, 5, 6, 7, kEnd};

struct GaugePlace {
    int32_t x, y;
};
constexpr GaugePlace kGauges[4] = {{144, 406}, {184, 410}, {140, 442}, {180, 446}};
constexpr int kTimerSpells[4] = {0, 1, 5, 6};

constexpr int kEffectMiss = 6, kEffectHit = 2, kEffectKill = 24;

void draw_gauge(int timer, uint32_t image) {
    const HeapHandle bank = *pack_slot(kSpellBankSlot);
    if (bank != 0 && g_back_buffer != 0)
        draw_image_opaque(image, bank, uint32_t(kGauges[timer].y * 640 + kGauges[timer].x));
    g_hud_dirty = uint32_t(-1);
}

// Pictures run in groups of four, one per timer, by quarters left. Timer 2 at 700 gives 699 >> 8 =
// 2, so 31 + 2 + 8 = 41; subtracting 1 keeps a full 1024 in step 3.
uint32_t gauge_image(int timer, int32_t counter) {
    return 31 + uint32_t(timer) + 4 * uint32_t(std::clamp((counter - 1) >> 8, 0, 3));
}

bool in_charging_pod_room() {
    const int32_t sector = g_current_sector;
    if (sector < 0 || uint32_t(sector) >= g_deck_map_header.sector_count) return false;
    // Each pod entry covers four consecutive room types, so part 6 belongs to entry 1. The sizeof
    // bound equals the entry count only while entries are one byte.
    const int32_t part = int32_t(map_sector(sector)->room_type) - kRoomPodFirst;
    if (part < 0 || part >= 4 * int32_t(sizeof g_pod_rooms)) return false;
    return g_pod_rooms[part >> 2] == 1;
}

// The hand stays unready until draw_hand meets kReady or kEnd.
void start_sequence(int hand) {
    g_hand_positions[hand] = 0;
    g_hand_ready[hand] = 0;
}

void fire_projectile(int spell) {
    play_sound_effect(g_spell_sounds[spell]);
    const int32_t self = g_monster_index;
    // The index is -1 only during the spawn; the caller's value is put back before any return.
    g_monster_index = -1;
    spawn_projectile(g_player_x, g_player_y, g_player_height + g_eye_to_feet + 10, g_player_angle,
                     g_current_segment, g_spell_projectiles[spell]);
    g_monster_index = self;
    if (g_spawned_record < 0) return;
    MonsterRecord* shot = monster_record(uint32_t(g_spawned_record));
    // Run and rise give the slope of the flight: horizontal distance against height difference.
    if (MonsterRecord* target = find_aimed_monster(350)) {
        const int64_t dx = target->x - shot->x, dy = target->y - shot->y;
        // The square is taken in 64 bits and capped at 32 for the root, so a far target gives a
        // run of about 65535 instead of a wrapped small one.
        const uint64_t d2 = uint64_t(dx * dx + dy * dy);
        shot->run = int32_t(compute_square_root32(uint32_t(std::min<uint64_t>(d2, 0xFFFFFFFFu))));
        shot->rise = target->height - 45 - shot->height;
    } else if (g_view_layout.horizon == g_view_layout.level_horizon) {
        shot->run = shot->rise = 0;
    } else {
        // With no target the tilt of the view sets the slope; the factor 16 on both parts leaves
        // their ratio unchanged.
        shot->run = 16 * g_view_layout.half_width;
        shot->rise = 16 * (g_view_layout.level_horizon - g_view_layout.rows_above);
    }
}

void strike_with_blade() {
    // While timer 0 runs, a stroke launches one of four projectiles at random and needs no target
    // in reach.
    if (g_spell_timers[0] != 0) {
        constexpr int kMoltenSpells[4] = {10, 12, 13, 14};
        fire_projectile(kMoltenSpells[get_random_byte() & 3]);
        return;
    }
    MonsterRecord* target = find_aimed_monster(150);
    if (target == nullptr) {
        play_sound_effect(kEffectMiss);
        return;
    }
    // Reach is under 100 units on the ground, compared as squares to avoid a root. The aiming
    // tolerance above limits height only.
    const int64_t dx = target->x - g_player_x, dy = target->y - g_player_y;
    if (dx * dx + dy * dy >= 10000) {
        play_sound_effect(kEffectMiss);
        return;
    }
    // About half the hits put the target in state 2 with its heading knocked by -2048 to 2032; the
    // others put it in state 0.
    if (get_random_byte() >= 128) {
        target->frame = 0;
        target->wait = uint8_t(target->wait + 1);
        target->heading += (int32_t(get_random_byte()) - 128) * 16;
        target->state = 2;
    } else {
        target->state = 0;
    }
    // The hit shifts the target by -4 to 3 on each axis.
    target->x += (get_random_byte() & 7) - 4;
    target->y += (get_random_byte() & 7) - 4;
    target->hit_points -= 7;
    // Death comes last so that state 3 replaces whichever state was picked above.
    if (target->hit_points <= 0) {
        target->wait = 0;
        target->state = 3;
        play_sound_effect(kEffectKill);
    } else {
        play_sound_effect(kEffectHit);
    }
}

// The hand's look: 0 a blade, 1 open, 2 molten.
int hand_look(int hand) {
    if ((g_hand_spells[hand] & 0xFF) == 4) return 0;
    return g_spell_timers[0] != 0 ? 2 : 1;
}

// Finds one sprite in the overlay archive, which opens with a table of 32-bit offsets from its own
// start. Returns null for a missing archive, a bad index or a sprite that fails its check; end is
// set only on success.
const uint8_t* lif_entry(uint32_t entry, const uint8_t** end) {
    const HeapHandle archive = *pack_slot(kOverlaysSlot);
    if (archive == 0) return nullptr;
    const uint8_t* data = heap_pointer(archive);
    const uint32_t size = heap_entry(archive)->size & kHeapSizeMask;
    if (entry >= sprite_archive_count(data, size)) return nullptr;
    const uint32_t offset = pc::read_u32(pc::linear_of(data) + 4 * entry);
    if (offset >= size || check_lif_sprite(data + offset, size - offset) != "") return nullptr;
    *end = data + size;
    return data + offset;
}

void draw_hand_sprite(const HandFrame& frame, int32_t dx, int32_t dy, bool mirrored) {
    const uint8_t* end = nullptr;
    const uint8_t* sprite = lif_entry(frame.entry, &end);
    if (sprite == nullptr || g_back_buffer == 0 || g_shade_table == 0) return;
    LifHeader h;
    std::memcpy(&h, sprite, sizeof h);
    // The value at byte 12 is the first row's offset, counted from byte 12 itself.
    const uint8_t* row = sprite + 12 + pc::read_u32(pc::linear_of(sprite) + 12);
    // Places are given for a 320-wide view and doubled at 640. In a view not 160 rows high, {49,
    // 140} drops to y 180, then becomes 98, 360.
    const bool doubled = g_view_layout.pitch == 640;
    const int32_t scale = doubled ? 2 : 1, pitch = doubled ? 640 : 320;
    int32_t x = frame.x + dx, y = frame.y + dy;
    if (g_view_layout.view_height != 160) y += 40;
    x *= scale;
    y *= scale;
    const uint8_t* shade = shade_table();
    // Each row is unpacked over zeros and again over 0xFF. A pixel that differs between the two
    // was never written and is transparent, so no colour value has to be reserved for that.
    uint8_t under[kLifMaxSide], over[kLifMaxSide];
    uint8_t* view = back_buffer() + g_view_layout.top_left;
    for (uint32_t r = 0; r < h.height; ++r) {
        std::memset(under, 0, h.width);
        std::memset(over, 0xFF, h.width);
        if (unpack_sprite_row(row, end, under, h.width) == nullptr) return;
        row = unpack_sprite_row(row, end, over, h.width);
        for (int32_t sub = 0; sub < scale; ++sub) {
            const int32_t screen_row = y + int32_t(r) * scale + sub;
            // Rows only go downwards, so nothing after this one can be visible; rows above the top
            // are merely skipped.
            if (screen_row >= g_view_layout.view_height) return;
            if (screen_row < 0) continue;
            for (uint32_t c = 0; c < h.width; ++c) {
                if (under[c] != over[c]) continue;
                for (int32_t k = 0; k < scale; ++k) {
                    const int32_t column = int32_t(c) * scale + k;
                    // Mirroring reflects about the full pitch: at 320, x 49 and column 0 land on
                    // 270.
                    const int32_t at = mirrored ? pitch - 1 - x - column : x + column;
                    if (at < 0 || at >= pitch) continue;
                    const uint32_t offset = uint32_t(screen_row * pitch + at);
                    if (g_view_layout.top_left + offset >= kBackBufferBytes) continue;
                    view[offset] = shade[under[c]];
                }
            }
        }
    }
}

void draw_hand(int hand) {
    const int look = hand_look(hand);
    const HandFrame* frames = look == 0 ? kBladeFrames : look == 1 ? kOpenFrames : kMoltenFrames;
    int32_t dx = 0, dy = 0;
    // Walking sways the hand up to 12 pixels sideways and dips it up to 8. The absolute value
    // makes it dip twice per sway.
    if (g_walk_speed != 0) {
        g_trig_angle = int32_t(g_animation_phase * 512);
        compute_sin_cos();
        dx = int32_t((12 * int64_t(g_trig_sin)) >> 30);
        dy = std::abs(int32_t((8 * int64_t(g_trig_cos)) >> 30));
    }
    // At rest the blade cycles through frames 11 to 13, two phases each; the other looks hold
    // frame 0.
    int32_t frame = look == 0 ? 11 + int32_t(g_animation_phase % 6) / 2 : 0;
    int32_t& position = g_hand_positions[hand];
    if (position >= 0) {
        const uint8_t* sequence = look == 0 ? kBladeSequence : kOpenSequence;
        const int32_t length = look == 0 ? 13 : 9;
        // The look can change in mid-sequence. Position 11 of the blade's 13 steps is then clamped
        // to 8, the open hand's kEnd, instead of reading past the table.
        const uint8_t code = sequence[std::min(position, length - 1)];
        ++position;
        // The blade may strike again from this sixth step, and the hand is not drawn for that one
        // frame.
        if (code == kReady) {
            g_hand_ready[hand] = 1;
            return;
        }
        if (code == kEnd) {
            g_hand_ready[hand] = 1;
            position = -1;
            frame = look == 0 ? 11 : 7;
        } else {
            frame = code;
        }
    }
    HandFrame shown = frames[frame];
    // The archive holds eight images per look, so molten frame 3 is entry 19.
    shown.entry += 8 * uint32_t(look);
    draw_hand_sprite(shown, dx, dy, hand == 1);
}

// A shot aimed at an intruder still bound to its spawn point frees the point and stops the
// theft it was sent for; the cargo's only when no other cargo point is still taken.
void release_intruder_spawn(int32_t point) {
    if (point < 0 || point >= kIntruderSpawnCount) return;
    IntruderSpawn* spawn = intruder_spawn(point);
    // The mark is cleared before the cargo check below, so this point does not count itself as
    // still taken.
    spawn->target &= ~kSpawnInUse;
    const uint32_t target = spawn->target & 31;
    if (target >= sizeof g_theft_timers) return;
    if (target == kTargetCargo)
        for (int p = 21; p <= 24; ++p)
            if (intruder_spawn(p)->target & kSpawnInUse) return;
    g_theft_timers[target] = 0;
}

// Returns 0 or 1 for a hand, 2 for the selected list spell, -1 for nothing. Joystick comes first,
// then mouse, then the last key.
int fire_input() {
    InputTimerBlock& b = input_block();
    if (g_joystick_off == 0) {
        uint8_t buttons = 0xFF;
        bios_joystick_switches(&buttons);
        // Switch bits are 0 while pressed, so the initial 0xFF reads as no button.
        if (!(buttons & 0x10)) return 0;
        if (!(buttons & 0x20)) return 1;
        const bool both = !(buttons & 0x40) && !(buttons & 0x80);
        if (!both && !(buttons & 0x80)) return 2;
        // Third and fourth buttons together skip the mouse and go straight to the keys.
        if (both) goto keys;
    }
    {
        // Mouse function 5 returns the button state in AX: left fires hand 0, right or middle hand
        // 1. The braces end r's scope before the label, since a goto may not enter it past the
        // initialisation.
        pc::RealModeRegisters r{};
        r.eax = 5;
        pc::dpmi_simulate_real_mode_interrupt(0x33, r);
        const uint16_t status = uint16_t(r.eax);
        if (status & 1) return 0;
        if (status & 6) return 1;
    }
keys:
    // As PC scan codes these are Ctrl, Alt and Enter.
    switch (b.last_key) {
    case 0x1D:
        return 0;
    case 0x38:
        return 1;
    case 0x1C:
        return 2;
    default:
        return -1;
    }
}

} // namespace

void update_hands() {
    const int hand = fire_input();
    if (hand >= 0) {
        // Casting from the list uses no hand, so it does not wait for one.
        if (hand == 2 || g_hand_ready[hand]) cast_spell(hand);
        // The key is used up even if the hand was not ready, so a press is not saved for later.
        input_block().last_key = 0;
    }
    // The hand drawn second covers the first where they overlap.
    if ((g_hand_spells[0] & 0xFF) == 4) {
        draw_left_hand();
        draw_right_hand();
    } else {
        draw_right_hand();
        draw_left_hand();
    }
}

void cast_spell(int hand) {
    g_cast_hand = hand;
    int spell;
    if (hand == 2) {
        spell = int(get_selected_spell() & 15);
        // Only healing and timed spells work from the list; others leave before any energy is
        // taken.
        if (g_spell_actions[spell] != kSpellHealing && g_spell_actions[spell] != kSpellTimed)
            return;
    } else {
        spell = int(g_hand_spells[hand] & 15);
    }
    // The charge is added before the cost is checked, so it can pay for this very cast.
    if (spell == 0 && in_charging_pod_room())
        g_energy = std::min(g_energy + 1450, kMoltenManEnergyCap);
    // At full health spell 7 costs nothing.
    if (spell == 7 && g_health == 100) return;
    const int32_t value = g_spell_values[spell];
    if (g_energy < value) return;
    g_energy -= value;
    draw_energy_readout();
    switch (g_spell_actions[spell]) {
    case kSpellHealing:
        play_sound_effect(g_spell_sounds[spell]);
        // A negative change means healing, which update_health_counter pays out over several
        // calls.
        if (g_spell_heal_kinds[spell] == 0) g_health_change -= 25;
        return;
    case kSpellTimed:
        play_sound_effect(g_spell_sounds[spell]);
        // Casting again refills the timer to 1024 and does not add to what is left.
        g_spell_timers[g_spell_timer_slots[spell]] = kTimerFrames;
        // Spell 0 replaces both hands' spells with the blade, spell 4, and restarts both hands
        // whichever one cast it.
        if (spell == 0) {
            for (int h = 0; h < 2; ++h) {
                g_hand_spells[h] = single_spell(4);
                start_sequence(h);
            }
            draw_hand0_spell();
            draw_hand1_spell();
        }
        return;
    case kSpellProjectile:
        fire_projectile(spell);
        break;
    case kSpellBlade:
        strike_with_blade();
        break;
    default:
        return;
    }
    if (hand < 2) start_sequence(hand);
}

// Picks the nearest candidate by ground distance, or null. Picking a bound intruder frees its
// spawn point at once, even if a blade stroke then falls short.
MonsterRecord* find_aimed_monster(int32_t tolerance) {
    MonsterRecord* best = nullptr;
    int64_t best_distance = 0;
    const uint32_t count = std::min<uint32_t>(g_deck_map_header.monster_count, kMaxMonsterRecords);
    for (uint32_t i = 0; i < count; ++i) {
        MonsterRecord* m = monster_record(i);
        if (m->x == kEmptyRecord || !(m->spawn & 0x80)) continue;
        // Screen edges count from the centre column: -5 to 8 straddles it and passes, 3 to 8 does
        // not.
        if ((m->screen_left < 0) == (m->screen_right < 0)) continue;
        if (current_animation_flags(m) & 0x19) continue;
        if (std::abs(int64_t(g_player_height) - m->height) >= tolerance) continue;
        const int64_t dx = m->x - g_player_x, dy = m->y - g_player_y;
        const int64_t d2 = dx * dx + dy * dy;
        if (best == nullptr || d2 < best_distance) best = m, best_distance = d2;
    }
    if (best != nullptr && is_bound_intruder(best)) {
        // The point is read out before the record's spawn value is overwritten.
        const int32_t point = best->spawn & 0x7F;
        best->spawn = kFreedSpawn;
        release_intruder_spawn(point);
    }
    return best;
}

void draw_left_hand() {
    draw_hand(0);
}
void draw_right_hand() {
    draw_hand(1);
}

void update_spell_timers() {
    for (int timer = 3; timer >= 0; --timer) {
        int32_t& counter = g_spell_timers[timer];
        if (counter == 0) continue;
        // A gauge is redrawn only on leaving a multiple of 256. The first update after a cast sees
        // 1024 and draws it full; going from 768 to 767 shows step 2.
        const int32_t before = counter;
        --counter;
        if (counter == 0) {
            g_message_line.message_text = spell_message_text(kTimerSpells[timer]);
            g_message_line.message_text2 = spell_message_text(-1);
            g_message_line.message_frames = 150;
            draw_gauge(timer, 30);
        } else if (before % 256 == 0) {
            draw_gauge(timer, gauge_image(timer, before));
        }
    }
}

void reset_hands() {
    // Position 0 with ready 1 plays the motion through once while firing is already allowed; spell
    // timers are not touched.
    g_hand_positions[0] = g_hand_positions[1] = 0;
    g_hand_ready[0] = g_hand_ready[1] = 1;
    g_cast_hand = 0;
}

// Draws all four gauges whatever their count, for use when the panel has been repainted.
void draw_spell_timers() {
    for (int timer = 0; timer < 4; ++timer) {
        const int32_t counter = g_spell_timers[timer];
        draw_gauge(timer, counter == 0 ? 30 : gauge_image(timer, counter));
    }
}
