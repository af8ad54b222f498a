/*
 * Runs the CD through request headers kept in the real-mode module: a caller fills in a header or
 * the control block, and send_cd_request hands the header to the CD-ROM extension through
 * interrupt 2Fh. init_cd_audio needs the module loaded; it finds the drive and fills the track
 * tables that play_random_cd_track picks from. The ioctl calls share one header and one control
 * block, so an answer has to be read before the next ioctl goes out. While no module is loaded the
 * senders return 0 and touch nothing.
 */
#include "game/platform/cd_audio.h"

#include <algorithm>
#include <cstring>

#include "game/platform/input_block.h"
#include "game/platform/maths.h"

uint32_t g_cd_drive = 0;
uint32_t g_cd_first_track = 0;
uint32_t g_cd_last_track = 0;
uint32_t g_cd_leadout = 0;
// Indexed by track number, so entry 0 stays unused. Starts keep the packed Red Book form the drive
// reports and the play request takes; lengths are plain frame counts.
uint32_t g_cd_track_starts[kCdTrackTableSize] = {};
int32_t g_cd_track_lengths[kCdTrackTableSize] = {};
int32_t g_cd_track = 0;
uint32_t g_cd_track_confirmed = 0;
uint32_t g_cd_last_position = 0;
int32_t g_music_volume = 128;

namespace {

constexpr uint8_t kIoctlInput = 3, kIoctlOutput = 12, kSeek = 131, kPlay = 132, kStop = 133;
constexpr uint16_t kIoctlCount = 9, kQChannelCount = 11;

uint8_t* ioctl_buffer() {
    return pc::host(g_cd_ioctl_buffer(), 16);
}

uint32_t buffer_u32(int at) {
    return pc::read_u32(g_cd_ioctl_buffer() + uint32_t(at));
}

// Unpacks minute, second and frame from bits 16-23, 8-15 and 0-7, at 75 frames a second: 0x000200
// is 2 seconds, so 150 frames.
uint32_t red_book_frames(uint32_t address) {
    return ((address >> 16 & 0xFF) * 60 + (address >> 8 & 0xFF)) * 75 + (address & 0xFF);
}

bool module_loaded() {
    return g_module_address != 0;
}

uint16_t ioctl_input(uint8_t code) {
    ioctl_buffer()[0] = code;
    return send_cd_ioctl();
}

uint16_t ioctl_output(uint8_t code, uint8_t value) {
    ioctl_buffer()[0] = code;
    ioctl_buffer()[1] = value;
    return send_cd_ioctl_output();
}

} // namespace

// These addresses are the module's base plus a fixed offset. While the base is 0 they are bare
// offsets, so callers test module_loaded() first.
pc::Linear g_cd_stop_request() {
    return g_module_address + kModuleCdStopRequest;
}
pc::Linear g_cd_play_request() {
    return g_module_address + kModuleCdPlayRequest;
}
pc::Linear g_cd_seek_request() {
    return g_module_address + kModuleCdSeekRequest;
}
pc::Linear g_cd_ioctl_request() {
    return g_module_address + kModuleCdIoctlRequest;
}
pc::Linear g_cd_ioctl_buffer() {
    return g_module_address + kModuleCdIoctlBuffer;
}

// Works on the module image through a plain pointer, so it does not need the module's linear
// address. In each header byte 0 is the length and byte 2 the command.
void write_cd_request_headers(uint8_t* image, uint16_t segment) {
    uint8_t* ioctl = image + kModuleCdIoctlRequest;
    ioctl[0] = 26;
    ioctl[2] = kIoctlInput;
    // A real-mode far pointer stores its offset word before its segment word.
    const uint16_t transfer[2] = {uint16_t(kModuleCdIoctlBuffer), segment};
    std::memcpy(image + kModuleCdFarPointer, transfer, 4);
    std::memcpy(ioctl + 18, &kIoctlCount, 2);
    uint8_t* play = image + kModuleCdPlayRequest;
    play[0] = 22;
    play[2] = kPlay;
    play[13] = 1; // Red Book
    uint8_t* seek = image + kModuleCdSeekRequest;
    seek[0] = 24;
    seek[2] = kSeek;
    seek[13] = 0; // HSG
    uint8_t* stop = image + kModuleCdStopRequest;
    stop[0] = 13;
    stop[2] = kStop;
}

uint16_t send_cd_request(pc::Linear header) {
    if (!module_loaded()) return 0;
    pc::RealModeRegisters r{};
    r.eax = 0x1510;
    r.ecx = g_cd_drive;
    r.es = g_module_segment;
    // BX is the offset from the module's start, so the header must lie inside the module. The
    // driver's status word comes back at offset 3 of the same header.
    r.ebx = header - g_module_address;
    pc::dpmi_simulate_real_mode_interrupt(0x2F, r);
    return pc::read_u16(header + 3);
}

uint16_t send_cd_ioctl() {
    if (!module_loaded()) return 0;
    *pc::host(g_cd_ioctl_request() + 2) = kIoctlInput;
    return send_cd_request(g_cd_ioctl_request());
}

uint16_t send_cd_ioctl_output() {
    if (!module_loaded()) return 0;
    *pc::host(g_cd_ioctl_request() + 2) = kIoctlOutput;
    // Input and output share one header, so the command byte is put back to input once the status
    // has been taken.
    const uint16_t status = send_cd_request(g_cd_ioctl_request());
    *pc::host(g_cd_ioctl_request() + 2) = kIoctlInput;
    return status;
}

void init_cd_audio() {
    pc::RealModeRegisters r{};
    r.eax = 0x1500;
    r.ebx = 0;
    pc::dpmi_simulate_real_mode_interrupt(0x2F, r);
    // BX holds the number of CD drives and CX the first one's number; none found, or no module,
    // leaves the drive at 0.
    if (uint16_t(r.ebx) == 0 || !module_loaded()) {
        g_cd_drive = 0;
        return;
    }
    g_cd_drive = uint16_t(r.ecx);
    set_cd_volume();
    ioctl_input(6);
    // The status dword follows the code byte. Either bit makes the disc unusable, and the door has
    // not been locked yet at this point.
    if (buffer_u32(1) & (0x001 | 0x800)) {
        g_cd_drive = 0;
        return;
    }
    lock_cd_door();
    ioctl_input(10);
    g_cd_first_track = ioctl_buffer()[1];
    g_cd_last_track = ioctl_buffer()[2];
    g_cd_leadout = red_book_frames(buffer_u32(3)) - 150;
    // Track 33's start too, when there is one: it ends track 32.
    for (uint32_t t = g_cd_first_track; t < kCdTrackTableSize && t <= g_cd_last_track; ++t) {
        // The track number goes in at byte 1 and its start comes back at byte 2.
        ioctl_buffer()[0] = 11;
        ioctl_buffer()[1] = uint8_t(t);
        send_cd_ioctl();
        g_cd_track_starts[t] = buffer_u32(2);
    }
    // A length is the next track's start less its own. For the last track the next start was not
    // read, so that entry is replaced below from the lead-out. Stopping at track 32 keeps t + 1
    // inside the table.
    for (uint32_t t = g_cd_first_track; t <= g_cd_last_track && t <= kCdLastTableTrack; ++t)
        g_cd_track_lengths[t] = int32_t(red_book_frames(g_cd_track_starts[t + 1]) -
                                        red_book_frames(g_cd_track_starts[t]));
    if (g_cd_last_track <= kCdLastTableTrack)
        g_cd_track_lengths[g_cd_last_track] =
            int32_t(g_cd_leadout + 150 - red_book_frames(g_cd_track_starts[g_cd_last_track]));
}

void play_random_cd_track() {
    stop_cd_audio();
    const uint32_t r = 2 * uint32_t(game_rand());
    // Tracks past the tables cannot be played: the pick stays within them.
    const uint32_t last = std::min<uint32_t>(g_cd_last_track, kCdLastTableTrack);
    // Also the way out when no tracks were read, as both numbers are then 0. The music has already
    // been stopped.
    if (last <= g_cd_first_track) return;
    const uint32_t span = (last - g_cd_first_track) & 0xFFFF;
    // Scales 16 random bits to 0..span - 1, then skips the first track. With tracks 1 to 10 the
    // span is 9, and 0x8000 gives 4, so track 6.
    const uint32_t t = g_cd_first_track + 1 + ((r & 0xFFFF) * span >> 16);
    g_cd_track = int32_t(t);
    pc::write_u32(g_cd_play_request() + 14, g_cd_track_starts[t]);
    pc::write_u32(g_cd_play_request() + 18, uint32_t(g_cd_track_lengths[t]));
    g_cd_track_confirmed = 0;
    g_cd_last_position = 0;
    send_cd_request(g_cd_play_request());
}

void stop_cd_audio() {
    if (!module_loaded()) return;
    // Sent twice because a stop only pauses a playing drive; a second one, finding it paused,
    // drops the kept play range.
    send_cd_request(g_cd_stop_request());
    send_cd_request(g_cd_stop_request());
}

void raise_cd_volume() {
    // The clamps here and in lower_cd_volume keep the value within the byte set_cd_volume sends.
    // From 240 a raise gives 255, and the next lower gives 239.
    g_music_volume = std::min(g_music_volume + 16, 255);
    set_cd_volume();
}

void lower_cd_volume() {
    g_music_volume = std::max(g_music_volume - 16, 0);
    set_cd_volume();
}

void set_cd_volume() {
    if (!module_loaded()) return;
    uint8_t* b = ioctl_buffer();
    const uint8_t volume = uint8_t(g_music_volume);
    // After the code come four pairs of input channel and volume, one per output: the first two
    // carry the music, the others are silent.
    const uint8_t channels[9] = {3, 0, volume, 1, volume, 2, 0, 3, 0};
    std::memcpy(b, channels, sizeof channels);
    send_cd_ioctl_output();
}

void lock_cd_door() {
    if (module_loaded()) ioctl_output(1, 1);
}

void unlock_cd_door() {
    if (module_loaded()) ioctl_output(1, 0);
}

uint32_t get_cd_track_position() {
    if (!module_loaded()) return 0;
    // The Q-channel block is 11 bytes, longer than the usual 9, so the count is raised for this
    // call and restored before other ioctls use the header.
    pc::write_u16(g_cd_ioctl_request() + 18, kQChannelCount);
    // A drive that does not answer leaves no stale bytes behind as a position.
    std::memset(ioctl_buffer() + 1, 0, kQChannelCount - 1);
    ioctl_input(12);
    pc::write_u16(g_cd_ioctl_request() + 18, kIoctlCount);
    return buffer_u32(4);
}

uint16_t seek_cd(uint32_t sector) {
    if (!module_loaded()) return 0;
    pc::write_u32(g_cd_seek_request() + 20, sector);
    return send_cd_request(g_cd_seek_request());
}

CdHeadPosition get_cd_head_position() {
    if (!module_loaded()) return {0, 0};
    // Asks for a plain sector number, the form seek_cd takes and clip positions are kept in.
    ioctl_buffer()[1] = 0; // HSG
    const uint16_t status = ioctl_input(1);
    return {buffer_u32(2), status};
}

// Clears only the variables. No request is sent, so the drive keeps its own volume and door state.
void reset_cd_audio() {
    g_cd_drive = g_cd_first_track = g_cd_last_track = g_cd_leadout = 0;
    std::memset(g_cd_track_starts, 0, sizeof g_cd_track_starts);
    std::memset(g_cd_track_lengths, 0, sizeof g_cd_track_lengths);
    g_cd_track = 0;
    g_cd_track_confirmed = g_cd_last_position = 0;
    g_music_volume = 128;
}
