/*
 * Answers int 2Fh calls with AH = 15h for one simulated CD drive. int2f_service looks for the disc
 * on first use, checks the drive and hands on to absolute_read or device_request, which runs a
 * request and writes its status word back. The state is worked out from times, without ticking:
 * played_frames derives the audio position from the clock, head_at the head from the last seek.
 * The drive's own time, drive_us, may run ahead of the clock and only grows between resets. The
 * sound comes from cd_player, which the drive starts and stops but never asks for its position.
 */
#include "game/pc/cdrom.h"

#include <algorithm>
#include <cstring>

#include "game/pc/audio.h"
#include "game/pc/cd_player.h"
#include "game/pc/dos.h"
#include "game/pc/interrupts.h"
#include "game/pc/machine.h"
#include "game/pc/memory.h"
#include "game/pc/mixer.h"

namespace pc {
namespace {

// The drive's own time per request, the read speed and the seek speed.
constexpr uint64_t kRequestUs = 1000;
constexpr uint64_t kSectorReadUs = 3333; // quad speed
constexpr uint64_t kSeekSettleUs = 2000;
constexpr uint64_t kSeekSectorsPerMs = 4000;
constexpr uint64_t kSeekLongestUs = 120000;

constexpr uint8_t kCommandIoctlInput = 3, kCommandIoctlOutput = 12, kCommandSeek = 131,
                  kCommandPlay = 132, kCommandStop = 133;

struct DriveState {
    // Set by the first look even when it fails, so the directory is searched once per reset.
    bool looked = false;
    bool has_disc = false;
    Disc disc;
    std::string directory; // empty: the game directory's DISC
    // Audio.
    bool playing = false, paused = false;
    // play_start is an absolute frame. play_frames stays set after the stretch ends, so the Q
    // channel can still report its last frame.
    uint32_t play_start = 0, play_frames = 0;
    uint64_t play_since = 0; // clock when the stretch (re)started
    uint32_t played_before = 0;
    bool door_locked = false;
    uint8_t volume[2] = {255, 255};
    uint8_t source[2] = {0, 1};
    // The head.
    uint64_t drive_us = 0;
    uint32_t head_from = 0, head_to = 0;
    uint64_t seek_start = 0, seek_us = 0;
};

DriveState& dr() {
    static DriveState s;
    return s;
}

void look_for_disc() {
    DriveState& s = dr();
    if (s.looked) return;
    s.looked = true;
    std::string dir = s.directory;
    if (dir.empty() && !resolve_dos_path("DISC", &dir, true)) return;
    std::string problem;
    s.has_disc = read_disc_directory(dir, &s.disc, &problem);
}

// Also ends the stretch: once the clock has passed play_frames, this call clears `playing`, so
// code that needs the current flag calls it first. One second of clock time is 75 frames.
uint32_t played_frames() {
    DriveState& s = dr();
    if (!s.playing) return s.played_before;
    const uint64_t elapsed = now_us() - std::min(now_us(), s.play_since);
    const uint64_t frames = s.played_before + elapsed * kCdFramesPerSecond / 1000000;
    if (frames >= s.play_frames) {
        s.playing = false;
        s.played_before = s.play_frames;
        return s.play_frames;
    }
    return uint32_t(frames);
}

uint64_t drive_time() {
    DriveState& s = dr();
    s.drive_us = std::max(s.drive_us, now_us());
    return s.drive_us;
}

// Where the head is at drive time `t`, as an HSG sector. While no audio plays, `t` must not lie
// before seek_start, as the unsigned difference would wrap; times from drive_time keep to that. A
// seek_us of 0 makes the second test true and so keeps the division away from zero.
uint32_t head_at(uint64_t t) {
    DriveState& s = dr();
    if (s.playing) return s.play_start - kCdLeadInFrames + played_frames();
    if (t >= s.seek_start + s.seek_us) return s.head_to;
    // Halfway through a seek from 1,000 to 5,000 this gives 3,000.
    const double part = double(t - s.seek_start) / double(s.seek_us);
    return uint32_t(int64_t(s.head_from) +
                    int64_t(double(int64_t(s.head_to) - int64_t(s.head_from)) * part));
}

// A move of 4,000 sectors takes 2,000 + 1,000 = 3,000 us; far moves are capped at 120,000 us.
uint64_t seek_time(uint32_t from, uint32_t to) {
    const uint64_t distance = from > to ? from - to : to - from;
    return std::min(kSeekLongestUs, kSeekSettleUs + distance * 1000 / kSeekSectorsPerMs);
}

void start_seek(uint32_t to) {
    DriveState& s = dr();
    const uint64_t t = drive_time();
    const uint32_t from = head_at(t);
    s.head_from = from;
    s.head_to = to;
    s.seek_start = t;
    s.seek_us = seek_time(from, to);
}

// A call while audio plays freezes it as paused and keeps the stretch; with `clear`, a call when
// nothing plays forgets it. So two STOP AUDIO requests in a row pause and then clear.
void stop_audio(bool clear) {
    DriveState& s = dr();
    if (s.playing) {
        // The head is worked out before `playing` is cleared, since head_at follows the audio only
        // while that flag is set.
        s.head_from = s.head_to = head_at(drive_time());
        s.seek_us = 0;
        s.played_before = played_frames();
        s.playing = false;
        s.paused = true;
        cd_player_stop();
    } else if (clear) {
        s.paused = false;
        s.play_start = s.play_frames = s.played_before = 0;
    }
}

// The address holds minute, second and frame in one plain binary byte each: 0x010203 is (1 * 60 +
// 2) * 75 + 3 = 4,653.
uint32_t red_book_to_frames(uint32_t address) {
    return ((address >> 16 & 0xFF) * 60 + (address >> 8 & 0xFF)) * kCdFramesPerSecond +
           (address & 0xFF);
}

uint32_t frames_to_red_book(uint32_t frames) {
    const uint32_t minute = frames / (60 * kCdFramesPerSecond);
    const uint32_t second = frames / kCdFramesPerSecond % 60;
    return minute << 16 | second << 8 | frames % kCdFramesPerSecond;
}

// An address of a request in its addressing mode (0 HSG, 1 Red Book) as an absolute frame.
uint32_t absolute_frame(uint8_t mode, uint32_t address) {
    return mode == 1 ? red_book_to_frames(address) : address + kCdLeadInFrames;
}

void start_play(uint32_t start, uint32_t frames) {
    DriveState& s = dr();
    stop_audio(true);
    const int track = disc_track_at(s.disc, start);
    if (track == 0 || !s.disc.tracks[size_t(track) - 1].audio || frames == 0) return;
    const DiscTrack& t = s.disc.tracks[size_t(track) - 1];
    // A stretch ends with its track.
    frames = std::min(frames, t.start + t.frames - start);
    s.paused = false;
    s.playing = true;
    s.play_start = start;
    s.play_frames = frames;
    s.played_before = 0;
    s.play_since = now_us();
    // The player counts from the start of the track's file, so the absolute frame is made
    // relative. The drive doesn't learn whether the file opened: its clock runs through the
    // stretch even when only silence comes.
    cd_player_start(t.host_path, start - t.start, frames);
}

// The Q channel: the track playing and the running time within it and on the disc.
void write_q_channel(uint8_t* block) {
    DriveState& s = dr();
    uint32_t absolute = 0;
    int track = 0;
    if (s.play_frames > 0) {
        const uint32_t played = played_frames();
        // A finished stretch stays on its last frame; play_start + play_frames could already
        // belong to the next track.
        absolute = s.play_start + std::min(played, s.play_frames - 1);
        track = disc_track_at(s.disc, absolute);
    }
    const uint32_t within = track ? absolute - s.disc.tracks[size_t(track) - 1].start : 0;
    const uint32_t in_track = frames_to_red_book(within);
    const uint32_t on_disc = frames_to_red_book(absolute);
    block[1] = 0x01; // ADR 1: position; control 0: audio
    block[2] = uint8_t(track);
    block[3] = 1;
    block[4] = uint8_t(in_track >> 16);
    block[5] = uint8_t(in_track >> 8);
    block[6] = uint8_t(in_track);
    block[7] = 0;
    block[8] = uint8_t(on_disc >> 16);
    block[9] = uint8_t(on_disc >> 8);
    block[10] = uint8_t(on_disc);
}

uint16_t ioctl_input(uint8_t* block, uint16_t count) {
    DriveState& s = dr();
    const Disc& d = s.disc;
    auto put32 = [&](int at, uint32_t v) { std::memcpy(block + at, &v, 4); };
    switch (block[0]) {
    case 1: {
        if (count < 6) return kCdErrorGeneralFailure;
        const uint32_t head = head_at(drive_time());
        put32(2, block[1] == 1 ? frames_to_red_book(head + kCdLeadInFrames) : head);
        return 0;
    }
    case 6:
        if (count < 5) return kCdErrorGeneralFailure;
        put32(1, s.door_locked ? 0 : kCdDoorUnlocked);
        return 0;
    case 10:
        if (count < 7) return kCdErrorGeneralFailure;
        block[1] = 1;
        block[2] = uint8_t(d.tracks.size());
        put32(3, frames_to_red_book(d.leadout));
        return 0;
    case 11: {
        if (count < 7) return kCdErrorGeneralFailure;
        const uint8_t t = block[1];
        if (t < 1 || t > d.tracks.size()) return kCdErrorSectorNotFound;
        const DiscTrack& track = d.tracks[t - 1];
        put32(2, frames_to_red_book(track.start));
        block[6] = track.audio ? 0x00 : 0x40;
        return 0;
    }
    case 12:
        if (count < 11) return kCdErrorGeneralFailure;
        write_q_channel(block);
        return 0;
    default:
        return kCdErrorUnknownCommand;
    }
}

uint16_t ioctl_output(const uint8_t* block, uint16_t count) {
    DriveState& s = dr();
    switch (block[0]) {
    case 1:
        if (count < 2) return kCdErrorGeneralFailure;
        s.door_locked = block[1] != 0;
        return 0;
    case 3: {
        if (count < 9) return kCdErrorGeneralFailure;
        // Outputs 0 and 1 are the left and right speaker, each heard when fed from the input
        // of its own number (the disc has no channels 2 and 3).
        for (int out = 0; out < 2; ++out) {
            s.source[out] = block[1 + 2 * out];
            s.volume[out] = block[2 + 2 * out];
        }
        // With source[0] = 1 the left speaker falls silent whatever its volume, while cdrom_state
        // still reports the volume as set.
        cd_player_set_volume(s.source[0] == 0 ? s.volume[0] : 0,
                             s.source[1] == 1 ? s.volume[1] : 0);
        return 0;
    }
    default:
        return kCdErrorUnknownCommand;
    }
}

// The control block a request's transfer address names, when it lies in memory.
uint8_t* control_block(Linear header, uint16_t count) {
    const uint16_t offset = read_u16(header + 14), segment = read_u16(header + 16);
    const Linear block = Linear(segment) * 16 + offset;
    // An empty block is refused too, so the handlers can read byte 0 before they check the count.
    if (count == 0 || !is_inside(block, count)) return nullptr;
    return host(block, count);
}

uint16_t run_request(Linear header) {
    const uint8_t length = *host(header);
    const uint8_t command = *host(header + 2);
    // The order matters: drive_us must catch up with the clock before the request's 1,000 us go on
    // top, or the catching up could swallow them.
    drive_time();
    dr().drive_us += kRequestUs;
    switch (command) {
    case kCommandIoctlInput:
    case kCommandIoctlOutput: {
        if (length < 20) return kCdErrorGeneralFailure;
        const uint16_t count = read_u16(header + 18);
        uint8_t* block = control_block(header, count);
        if (block == nullptr) return kCdErrorGeneralFailure;
        return command == kCommandIoctlInput ? ioctl_input(block, count)
                                             : ioctl_output(block, count);
    }
    case kCommandSeek:
        if (length < 24) return kCdErrorGeneralFailure;
        // Audio stops first, because head_at reports the playing position while it runs and the
        // seek would not show.
        stop_audio(false);
        start_seek(absolute_frame(*host(header + 13), read_u32(header + 20)) - kCdLeadInFrames);
        return 0;
    case kCommandPlay:
        if (length < 22) return kCdErrorGeneralFailure;
        start_play(absolute_frame(*host(header + 13), read_u32(header + 14)),
                   read_u32(header + 18));
        return 0;
    case kCommandStop:
        stop_audio(true);
        return 0;
    default:
        return kCdErrorUnknownCommand;
    }
}

// ES:BX points to the request header. When that lies outside memory or gives a length below 13,
// nothing is written and the status word stays as it was.
void device_request(RealModeRegisters& r) {
    const Linear header = Linear(r.es) * 16 + uint16_t(r.ebx);
    if (!is_inside(header, 13)) return;
    const uint8_t length = *host(header);
    if (length < 13 || !is_inside(header, length)) return;
    const uint16_t error = run_request(header);
    // Called for its side effect: a stretch that has run out clears `playing` before the busy bit
    // is taken from it. Success during play gives 0x0300, an unknown command at rest 0x8103.
    played_frames();
    uint16_t status = kCdStatusDone | (dr().playing ? kCdStatusBusy : 0);
    if (error != 0) status |= kCdStatusError | error;
    write_u16(header + 3, status);
}

// SI:DI holds the first sector, DX the count, ES:BX the buffer. The sectors are copied at once and
// their time is charged to drive_us; a failure leaves audio and head alone.
void absolute_read(RealModeRegisters& r) {
    DriveState& s = dr();
    const uint32_t sector = uint32_t(uint16_t(r.esi)) << 16 | uint16_t(r.edi);
    const uint32_t count = uint16_t(r.edx);
    const Linear buffer = Linear(r.es) * 16 + uint16_t(r.ebx);
    if (count == 0 || !is_inside(buffer, count * kCdSectorBytes) ||
        !read_disc_sectors(s.disc, sector, count, host(buffer, count * kCdSectorBytes))) {
        r.flags |= kCarryFlag;
        r.eax = (r.eax & 0xFFFF0000u) | 21; // not ready
        return;
    }
    stop_audio(false);
    const uint64_t t = drive_time();
    // Ten sectors right under the head cost 2,000 + 10 * 3,333 = 35,330 us. The head then rests
    // behind the last sector read.
    s.drive_us = t + seek_time(head_at(t), sector) + count * kSectorReadUs;
    s.head_from = s.head_to = sector + count;
    s.seek_start = s.drive_us;
    s.seek_us = 0;
    r.flags &= uint16_t(~kCarryFlag);
}

bool int2f_service(RealModeRegisters& r) {
    const uint16_t ax = uint16_t(r.eax);
    if (ax >> 8 != 0x15) return true;
    look_for_disc();
    DriveState& s = dr();
    // Keys and ticks arrive while the driver waits for its drive.
    if (s.has_disc) pump_in_device();
    // The installation check comes before the drive test because CX is a result here, not the
    // drive number.
    if (ax == 0x1500) {
        r.ebx = (r.ebx & 0xFFFF0000u) | (s.has_disc ? 1 : 0);
        if (s.has_disc) r.ecx = (r.ecx & 0xFFFF0000u) | kCdDriveLetter;
        return true;
    }
    if (!s.has_disc || uint16_t(r.ecx) != kCdDriveLetter) {
        r.flags |= kCarryFlag;
        r.eax = (r.eax & 0xFFFF0000u) | 15; // invalid drive
        return true;
    }
    if (ax == 0x1508) absolute_read(r);
    if (ax == 0x1510) device_request(r);
    return true;
}

} // namespace

void reset_cdrom() {
    // Forgets the directory as well as the disc, so cdrom_use_disc_directory sets its name only
    // after this.
    dr() = DriveState{};
    reset_cd_player();
    install_real_mode_interrupt_service(0x2F, int2f_service);
    // The drive's audio is one of the mixer's streams (a machine reset drops them all).
    static int stream = 0;
    // The old stream goes first, or two streams would pull from the one player.
    if (stream != 0) audio_remove_stream(stream);
    stream = audio_add_stream(
        [](void*, int32_t* mix, size_t frames) { cd_player_mix(mix, frames, int(kMixRate)); },
        nullptr);
}

void cdrom_insert_disc(const Disc& disc) {
    reset_cdrom();
    DriveState& s = dr();
    // Keeps look_for_disc from reading a directory over this disc.
    s.looked = true;
    s.has_disc = true;
    s.disc = disc;
}

void cdrom_use_disc_directory(const std::string& host_dir) {
    reset_cdrom();
    dr().directory = host_dir;
}

const Disc* cdrom_disc() {
    look_for_disc();
    return dr().has_disc ? &dr().disc : nullptr;
}

CdDriveState cdrom_state() {
    DriveState& s = dr();
    CdDriveState out;
    out.played = played_frames();
    out.playing = s.playing;
    out.paused = s.paused;
    out.play_start = s.play_start;
    out.play_frames = s.play_frames;
    out.door_locked = s.door_locked;
    out.volume[0] = s.volume[0];
    out.volume[1] = s.volume[1];
    // Takes the later time without drive_time, so that looking doesn't change the drive's own
    // time.
    out.head = head_at(std::max(s.drive_us, now_us()));
    return out;
}

} // namespace pc
