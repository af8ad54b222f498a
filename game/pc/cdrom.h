// The CD-ROM extension (int 2Fh, AH = 15h) and its one drive: the installation check (1500h),
// absolute sector reads of the data track (1508h) and device requests (1510h: IOCTL input
// and output, SEEK, PLAY AUDIO, STOP AUDIO) in the standard request layouts, over the disc of
// cd_disc.h. The disc is the game directory's DISC directory unless one is put in.
//
// The drive keeps time on the machine's clock: audio plays in real (or virtual) time and the
// Q channel follows it. The head moves toward a seek target at a steady speed; every request
// also takes a little of the drive's own time, so a program that asks for the head in a loop
// sees it arrive even while the clock stands still.
#pragma once

#include <cstdint>
#include <string>

#include "game/pc/cd_disc.h"

namespace pc {

inline constexpr uint8_t kCdDriveLetter = 3; // D:

// Request status word.
inline constexpr uint16_t kCdStatusError = 0x8000;
inline constexpr uint16_t kCdStatusBusy = 0x0200;
inline constexpr uint16_t kCdStatusDone = 0x0100;
inline constexpr uint16_t kCdErrorUnknownCommand = 0x03;
inline constexpr uint16_t kCdErrorSectorNotFound = 0x08;
inline constexpr uint16_t kCdErrorGeneralFailure = 0x0C;

// Device status bits (IOCTL input code 6).
inline constexpr uint32_t kCdDoorOpen = 0x001;
inline constexpr uint32_t kCdDoorUnlocked = 0x002;
inline constexpr uint32_t kCdNoDisc = 0x800;

// Empties the drive; the disc directory is looked for again at the next installation check.
void reset_cdrom();
// Puts a disc in (tests), or names the directory to read it from.
void cdrom_insert_disc(const Disc& disc);
void cdrom_use_disc_directory(const std::string& host_dir);
// The disc in the drive, or nullptr (reading the directory first when it has not been).
const Disc* cdrom_disc();

// What the drive is doing, for tests.
struct CdDriveState {
    bool playing = false;
    bool paused = false;
    uint32_t play_start = 0;  // absolute frame
    uint32_t play_frames = 0; // as requested
    uint32_t played = 0;      // frames played so far
    bool door_locked = false;
    uint8_t volume[2] = {};
    uint32_t head = 0; // HSG sector
};
CdDriveState cdrom_state();

} // namespace pc
