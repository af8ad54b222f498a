/*
 * Runs effects and music through the AIL calls and keeps the bank, the slots and the current
 * sequence in globals. init_sound comes first: it installs the drivers, collects slot handles,
 * starts the timer, loads bank 0 and begins a track. A bank file is checked in a side buffer,
 * copied into the bank buffer and its offsets turned into addresses, which play_sample hands to a
 * free slot. Positioned effects become a pan and a volume before taking that same path. Music
 * holds one sequence and its file image at a time, and update_music restarts it when it ends.
 */
#include "game/platform/sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "game/deck/shell/game_state.h"
#include "game/pc/console.h"
#include "game/pc/wave_image.h"
#include "game/platform/files.h"
#include "game/platform/input_block.h"
#include "game/platform/maths.h"

pc::Linear g_sound_bank = 0;
uint32_t g_effect_count = 0;
const char* const g_sound_bank_names[kSoundBankNames] = {
    "PL_HUMAN", "PL_VARG", "PL_HUMAN", "PL_DARK", "UPTIME",
    "IMPERIAL", "VARGS",   "PIRATE",   "DARKIES", nullptr};
const char* const g_music_track_names[kMusicTracks] = {"INTRO",   "P_EDIT2", "P_EDIT1", "I_EDIT1",
                                                       "I_EDIT2", "GOVER",   "INTRO"};
// The first g_sample_slot_count entries hold handles from the driver, and the loops that play and
// stop effects go no further than that.
SampleSlot g_sample_slots[kSampleSlots];
int32_t g_sample_slot_count = 0;
pc::HSEQUENCE g_music_sequence = 0;
pc::Linear g_music_image = 0;
int32_t g_music_track = -1;
int32_t g_effects_volume = 64;
int32_t g_midi_volume = 64;
uint8_t g_music_on = 0;
uint8_t g_digital_on = 0;
int32_t g_music_install_result = pc::kDriverFailed;
int32_t g_digital_install_result = pc::kDriverFailed;
pc::HMDIDRIVER g_midi_driver = 0;
pc::HDIGDRIVER g_digital_driver = 0;
pc::HTIMER g_sound_timer = -1;

namespace {

// In microseconds, so the timer runs about 45.8 times a second.
constexpr uint32_t kTimerPeriodUs = 21845;
// Pan by the direction of an effect relative to the view, in sixteenths of a turn.
constexpr int32_t kPanBySector[16] = {64, 80, 96, 127, 127, 127, 96, 80,
                                      64, 48, 32, 0,   0,   0,   32, 48};

// Bank files that have been reported, so the console names each once.
std::set<std::string> g_reported_banks;

void free_slot(SampleSlot& slot) {
    slot.effect = -1;
    slot.image = 0;
}

uint32_t u32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The largest integer not above the square root.
uint64_t floor_square_root(uint64_t v) {
    uint64_t r = 0;
    for (uint64_t bit = uint64_t(1) << 62; bit != 0; bit >>= 2) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
    }
    return r;
}

void report_bank(const std::string& path, const std::string& fault) {
    // The path alone is the key, so a second, different fault in the same file stays silent until
    // reset_sound_state clears the set.
    if (!g_reported_banks.insert(path).second) return;
    pc::console_printf("\nSound bank %s %s.\n", path.c_str(), fault.c_str());
}

} // namespace

// Sets variables only: no handle goes back to the sound kit, and g_sound_bank keeps its value.
void reset_sound_state() {
    g_effect_count = 0;
    for (SampleSlot& slot : g_sample_slots) slot = SampleSlot{0, -1, 0};
    g_sample_slot_count = 0;
    g_music_sequence = 0;
    g_music_image = 0;
    g_music_track = -1;
    g_effects_volume = 64;
    g_midi_volume = 64;
    g_music_on = 0;
    g_digital_on = 0;
    g_music_install_result = g_digital_install_result = pc::kDriverFailed;
    g_midi_driver = 0;
    g_digital_driver = 0;
    g_sound_timer = -1;
    g_reported_banks.clear();
}

void handle_sound_timer(uint32_t user) {
    timer_callback(user);
}

void init_sound() {
    pc::AIL_set_driver_directory("YARDS");
    // Standard output needs no unbuffering here: the console flushes every line it writes
    // (and changing the buffering of a stream already written to is not allowed).
    for (SampleSlot& slot : g_sample_slots) slot = SampleSlot{0, -1, 0};
    g_sample_slot_count = 0;
    pc::AIL_startup();
    pc::AIL_set_preference(13, g_midi_volume);
    g_music_install_result = pc::AIL_install_MDI_INI(&g_midi_driver);
    g_music_on = g_music_install_result == pc::kDriverInstalled;
    pc::AIL_set_preference(5, g_effects_volume);
    pc::AIL_set_preference(1, 44100);
    pc::AIL_set_preference(8, 1);
    pc::AIL_set_preference(7, 1);
    g_digital_install_result = pc::AIL_install_DIG_INI(&g_digital_driver);
    if (g_digital_install_result == pc::kDriverInstalled) {
        g_digital_on = 1;
        while (g_sample_slot_count < kSampleSlots) {
            const pc::HSAMPLE handle = pc::AIL_allocate_sample_handle(g_digital_driver);
            // The driver may grant fewer handles than there are slots; play then goes on with
            // those it gave, and with none at all digital sound is switched off.
            if (handle == 0) break;
            pc::AIL_init_sample(handle);
            g_sample_slots[g_sample_slot_count++].handle = handle;
        }
        if (g_sample_slot_count == 0) g_digital_on = 0;
    }
    g_sound_timer = pc::AIL_register_timer(handle_sound_timer);
    if (g_sound_timer != -1) {
        pc::AIL_set_timer_period(g_sound_timer, kTimerPeriodUs);
        pc::AIL_start_timer(g_sound_timer);
    }
    // Without the start-up's buffer there is no bank to load.
    if (g_sound_bank != 0) {
        // This moves the base past the count word for good, so a second run would move it another
        // 4 bytes.
        g_sound_bank += 4;
        load_sound_bank(0);
    }
    if (g_music_on && (g_music_track == -1 || pc::AIL_active_sequence_count(g_midi_driver) == 0)) {
        // The rotation covers tracks 0 to 5: -1 leads to 0, and 5 leads back to 0. Track 6 is
        // reached only by asking play_music for it.
        g_music_track = (g_music_track + 1) % 6;
        play_music(g_music_track);
    }
}

void stop_game_timer() {
    if (g_sound_timer >= 0) pc::AIL_release_timer_handle(g_sound_timer);
    // With the handle at -1, a second call releases nothing.
    g_sound_timer = -1;
}

std::string check_sound_bank(const uint8_t* file, uint32_t size) {
    if (size < 4) return "is too short for its count";
    const uint32_t count = u32(file);
    // Dividing the size avoids the overflow that 4 * count could give with a damaged count.
    if (count > (size - 4) / 4) return "counts more effects than it holds";
    for (uint32_t i = 0; i < count; ++i) {
        // Offsets count from just after the count word, so an offset of 100 means byte 104 of the
        // file. Each sample may use the bytes up to the end of the file.
        const uint32_t offset = u32(file + 4 + 4 * i);
        if (offset >= size - 4) return "places effect " + std::to_string(i) + " outside the file";
        pc::WaveImage wave;
        if (!pc::parse_wave_image(file + 4 + offset, size - 4 - offset, &wave))
            return "holds an effect " + std::to_string(i) + " that is not a playable sample";
    }
    return "";
}

void load_sound_bank(int bank) {
    // Must come before the copy below, because the slots hold addresses inside the buffer it
    // overwrites. It also runs when the bank number is out of range or the load fails.
    stop_all_samples();
    if (bank < 0 || bank >= kSoundBankNames) return;
    const char* name = g_sound_bank_names[bank];
    char path[32];
    std::snprintf(path, sizeof path, "SOUNDS\\%s.QVW", name ? name : "");
    if (g_sound_bank < 4) return;
    // The file is read beside the buffer and checked there, so a bad one leaves the bank
    // loaded before whole (its table already relocated once).
    static std::vector<uint8_t> staging(kSoundBankBytes);
    uint32_t size = 0;
    // Bank 9 has a null name and so counts as missing.
    if (name == nullptr || !file_exists(path)) {
        report_bank(path, "is missing");
        return;
    }
    if (load_file_to_buffer_bounded(path, staging.data(), kSoundBankBytes, &size).failed) {
        report_bank(path,
                    size > kSoundBankBytes ? "is larger than the bank buffer" : "cannot be read");
        return;
    }
    const std::string fault = check_sound_bank(staging.data(), size);
    if (!fault.empty()) {
        report_bank(path, fault);
        return;
    }
    // Starting 4 bytes early puts the count word just below g_sound_bank and the offset table
    // exactly on it.
    std::memcpy(pc::host(g_sound_bank - 4, size), staging.data(), size);
    g_effect_count = u32(staging.data());
    for (uint32_t i = 0; i < g_effect_count; ++i) {
        const pc::Linear entry = g_sound_bank + 4 * i;
        // Once per copied file: with g_sound_bank at 0x1004, an offset of 0x40 becomes 0x1044, and
        // a second pass would add the base again.
        pc::write_u32(entry, pc::read_u32(entry) + g_sound_bank);
    }
}

// A pan outside 0..127 becomes the centre, 64, and a volume that is negative or above
// g_effects_volume becomes g_effects_volume. Slots whose sample has ended are freed first; if none
// is free after that, the new effect is dropped and the running ones play on.
void play_sample(int effect, int32_t pan, int32_t volume) {
    if (!g_digital_on || effect < 0 || uint32_t(effect) >= g_effect_count) return;
    if (pan < 0 || pan > 127) pan = 64;
    if (volume < 0 || volume > g_effects_volume) volume = g_effects_volume;
    for (int i = 0; i < g_sample_slot_count; ++i) {
        SampleSlot& slot = g_sample_slots[i];
        if (slot.effect != -1 && pc::AIL_sample_status(slot.handle) == pc::kSoundDone) {
            pc::AIL_end_sample(slot.handle);
            free_slot(slot);
        }
    }
    SampleSlot* slot = nullptr;
    for (int i = 0; i < g_sample_slot_count && slot == nullptr; ++i)
        if (g_sample_slots[i].effect == -1) slot = &g_sample_slots[i];
    if (slot == nullptr) return;
    slot->effect = effect;
    slot->image = pc::read_u32(g_sound_bank + 4 * uint32_t(effect));
    // Initialising puts the handle back to its defaults, so the file, volume and pan have to be
    // set after it.
    pc::AIL_init_sample(slot->handle);
    if (pc::AIL_set_sample_file(slot->handle, slot->image, 0) == 0) return;
    pc::AIL_start_sample(slot->handle);
    pc::AIL_set_sample_volume(slot->handle, volume);
    pc::AIL_set_sample_pan(slot->handle, pan);
}

void play_sample_centred(int effect) {
    play_sample(effect, 64, g_effects_volume);
}

void play_sound_effect(int effect) {
    play_sample_centred(effect);
}

// Volume falls in a straight line with distance and pan follows the direction relative to the
// player's angle. With g_effects_volume at 64, an effect 512 away plays at (2048 - 512) * 64 /
// 2048 = 48.
void play_sample_positioned(int32_t x, int32_t y, int effect) {
    if (!g_digital_on) return;
    int64_t dx = int64_t(x) - g_player_x, dy = int64_t(y) - g_player_y;
    // An effect on the player's own spot has no direction to pan by.
    if (dx == 0 && dy == 0) {
        play_sample(effect, 64, g_effects_volume);
        return;
    }
    // In 64 bits, so that no distance between two deck points overflows; beyond 2^31 in
    // either axis any measure is far past the 2048 where the volume bottoms out.
    const uint64_t ax = uint64_t(dx < 0 ? -dx : dx), ay = uint64_t(dy < 0 ? -dy : dy);
    const uint64_t limit = uint64_t(1) << 31;
    const uint64_t distance =
        ax >= limit || ay >= limit ? std::max(ax, ay) : floor_square_root(ax * ax + ay * ay);
    // get_direction_16 takes 32-bit values. Halving both differences together keeps their ratio,
    // and with it the direction.
    while (dx > INT32_MAX || dx < INT32_MIN || dy > INT32_MAX || dy < INT32_MIN) {
        dx /= 2;
        dy /= 2;
    }
    const int direction = get_direction_16(int32_t(dx), int32_t(dy));
    // A sector is 0x400 angle units, and adding 0x200 rounds to the nearest one. A player angle of
    // 0x600 gives 2, so direction 5 lands in sector 3, pan 127. The mask wraps negative
    // differences back into 0..15.
    const int sector = (direction - ((g_player_angle + 0x200) >> 10)) & 15;
    int64_t volume = (2048 - int64_t(distance)) * g_effects_volume / 2048;
    // A distant effect stays at volume 1 instead of going silent, unless effects are turned down
    // to 0.
    if (volume <= 0) volume = g_effects_volume == 0 ? 0 : 1;
    if (volume > g_effects_volume) volume = g_effects_volume;
    play_sample(effect, kPanBySector[sector], int32_t(volume));
}

void play_sound_effect_at(int effect, int32_t x, int32_t y) {
    play_sample_positioned(x, y, effect);
}

void stop_all_samples() {
    for (int i = 0; i < g_sample_slot_count; ++i) {
        SampleSlot& slot = g_sample_slots[i];
        if (slot.effect == -1) continue;
        pc::AIL_end_sample(slot.handle);
        free_slot(slot);
    }
}

// Leaves g_music_track alone, so a caller that rotates tracks must update it itself. Nothing
// happens, not even a stop, while g_music_on is 0.
void play_music(int track) {
    if (!g_music_on) return;
    if (g_music_sequence != 0) {
        // The sequence ends and gives up its handle before its image is freed, since it plays out
        // of that memory.
        pc::AIL_end_sequence(g_music_sequence);
        pc::AIL_release_sequence_handle(g_music_sequence);
        pc::AIL_mem_free_lock(g_music_image);
        g_music_sequence = 0;
        g_music_image = 0;
    }
    if (track < 0 || track >= kMusicTracks) return;
    char path[32];
    std::snprintf(path, sizeof path, "SOUNDS\\%s.XMI", g_music_track_names[track]);
    g_music_image = pc::AIL_file_read(path, 0);
    if (g_music_image == 0) return;
    g_music_sequence = pc::AIL_allocate_sequence_handle(g_midi_driver);
    if (g_music_sequence == 0) {
        // No handle: the image goes back rather than staying with nothing to play it.
        pc::AIL_mem_free_lock(g_music_image);
        g_music_image = 0;
        return;
    }
    if (pc::AIL_init_sequence(g_music_sequence, g_music_image, 0) > 0) {
        pc::AIL_start_sequence(g_music_sequence);
        pc::AIL_set_sequence_volume(g_music_sequence, g_midi_volume, 0);
    }
}

// Tries a plain restart first. If the sequence still reads as done, it is initialised again from
// the image kept in memory and started once more.
void update_music() {
    if (g_music_sequence == 0) return;
    if (pc::AIL_sequence_status(g_music_sequence) == pc::kSoundDone) {
        pc::AIL_start_sequence(g_music_sequence);
        pc::AIL_set_sequence_volume(g_music_sequence, g_midi_volume, 0);
    }
    if (pc::AIL_sequence_status(g_music_sequence) == pc::kSoundDone &&
        pc::AIL_init_sequence(g_music_sequence, g_music_image, 0) > 0) {
        pc::AIL_start_sequence(g_music_sequence);
        pc::AIL_set_sequence_volume(g_music_sequence, g_midi_volume, 0);
    }
}

// A playing sequence takes the clamped volume at once.
void set_music_volume(int32_t volume) {
    g_midi_volume = volume < 0 ? 0 : volume > 127 ? 127 : volume;
    if (g_music_sequence != 0) pc::AIL_set_sequence_volume(g_music_sequence, g_midi_volume, 0);
}

// Affects effects started from now on; those already playing keep the volume they were given.
void set_effects_volume(int32_t volume) {
    g_effects_volume = volume < 0 ? 0 : volume > 127 ? 127 : volume;
}
