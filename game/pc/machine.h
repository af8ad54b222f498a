// The clock and the interrupt pump. Interrupt-time routines (the timer tick, the keyboard
// handler) run only at poll points: every wait loop of the game calls idle(), which delivers
// the queued input events and every timer tick that is due, in order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/pc/backend.h"

namespace pc {

inline constexpr uint32_t kDefaultTimerPeriodUs = 21845;

// The machine runs on this backend (not owned). Without one it runs a virtual clock alone.
void set_backend(Backend* backend);
Backend* backend();

// Resets clock, timers, devices and the event queue (memory is reset separately).
void reset_machine();

// A poll point of main-line code.
void idle();
// Delivers queued events and due ticks without waiting (used by busy loops such as the
// retrace wait, which must not stall time).
void pump();
// The same from inside a device's service (the CD drive answering a request): input and
// ticks arrive as they would while the driver waits, but nothing is shown and a quit waits
// for the next poll point of main-line code.
void pump_in_device();

uint64_t now_us();
// Ticks of the machine's own 21,845 us clock since reset (input scripts are stamped with it).
uint64_t machine_ticks();

// True while an interrupt-time routine runs (it must never reach a poll point).
bool in_interrupt();

// Periodic timers of the sound kit's timer service.
using TimerCallback = void (*)(uint32_t user);
int timer_register(TimerCallback callback);
void timer_set_period(int handle, uint32_t microseconds);
void timer_set_user(int handle, uint32_t user);
void timer_start(int handle);
void timer_stop(int handle);
void timer_release(int handle);
void timer_release_all();
bool timer_running(int handle);

// What the host's quit (window closed, script quit) does: set by the program. Called from
// a poll point of main-line code; it may throw.
void set_quit_handler(std::function<void()> handler);
bool quit_requested();

// Writes the displayed picture as PNG (headless captures, --capture). Returns success.
bool capture_picture(const std::string& path);
// Where relative capture names go.
void set_capture_dir(const std::string& dir);

// Queues an event as though the host had sent it (tests, scripts).
void inject_event(const InputEvent& event);

} // namespace pc
