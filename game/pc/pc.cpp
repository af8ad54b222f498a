/*
 * Brings the virtual PC to its starting state by resetting memory first and then the devices in a
 * fixed order, handing each configurable module its own part of the configuration.
 */
#include "game/pc/pc.h"

#include "game/pc/ail.h"
#include "game/pc/audio.h"
#include "game/pc/cdrom.h"
#include "game/pc/console.h"
#include "game/pc/dos.h"
#include "game/pc/joystick.h"
#include "game/pc/keyboard.h"
#include "game/pc/machine.h"
#include "game/pc/mouse.h"

namespace pc {

void reset_pc(const PcConfig& config) {
    reset_memory(config.memory);
    reset_machine();
    reset_keyboard();
    reset_mouse(config.mouse_present);
    reset_joystick(config.joystick_present);
    reset_video(config.video);
    reset_console();
    reset_dos();
    reset_audio(config.sound);
    reset_sound_kit();
    reset_cdrom();
}

} // namespace pc
