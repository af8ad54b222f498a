/*
 * Runs the machine's clock, its timers and the delivery of host input, all at poll points. idle()
 * waits for the next timer and then pumps; a pump hands events to the devices, delivers keyboard
 * bytes, advances the audio and runs the due timer callbacks, after which it may show a picture
 * and run the quit handler. The state is one MachineState, whose in_interrupt flag turns a poll
 * point reached from a callback into a no-op. Time comes from the backend, or without one from a
 * virtual clock that only idle() moves forward.
 */
#include "game/pc/machine.h"

#include <vector>

#include "game/pc/audio.h"
#include "game/pc/joystick.h"
#include "game/pc/keyboard.h"
#include "game/pc/mouse.h"
#include "game/pc/png_writer.h"
#include "game/pc/video.h"

namespace pc {
namespace {

constexpr uint64_t kShowPeriodUs = 16667;
constexpr int kMaxCatchUpTicks = 64;
// A release the game has not yet seen the press of waits at most this long.
constexpr uint64_t kLongestHeldReleaseUs = 250000;

// One slot of the timer service; its index in the vector is the handle. A slot can be used but not
// running, and next_due is an absolute time in microseconds.
struct Timer {
    TimerCallback callback = nullptr;
    uint32_t user = 0;
    uint32_t period = kDefaultTimerPeriodUs;
    bool running = false;
    bool used = false;
    uint64_t next_due = 0;
};

struct MachineState {
    Backend* backend = nullptr;
    uint64_t virtual_now = 0;
    std::vector<Timer> timers;
    bool in_interrupt = false;
    std::function<void()> quit_handler;
    bool quit_pending = false;
    bool in_quit_handler = false;
    std::vector<InputEvent> injected;
    std::vector<InputEvent> incoming;
    std::vector<InputEvent> held_releases;
    uint32_t status_reads_at_press[3] = {};
    uint64_t pressed_at[3] = {};
    uint64_t last_show = 0;
    bool shown_once = false;
    std::string capture_dir;
};

MachineState& m() {
    static MachineState s;
    return s;
}

uint64_t next_timer_due() {
    uint64_t best = UINT64_MAX;
    for (const Timer& t : m().timers)
        if (t.used && t.running && t.next_due < best) best = t.next_due;
    return best;
}

void dispatch(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::ScanCode:
        keyboard_queue_byte(e.code);
        break;
    case InputEvent::Kind::MouseMotion:
        mouse_host_motion(e.dx, e.dy);
        break;
    case InputEvent::Kind::MouseButton:
        mouse_host_button(e.code, e.down);
        break;
    case InputEvent::Kind::JoystickAxes:
        joystick_host_axes(uint16_t(e.dx), uint16_t(e.dy), uint16_t(e.ax2), uint16_t(e.ay2));
        break;
    case InputEvent::Kind::JoystickButtons:
        joystick_host_buttons(e.code);
        break;
    case InputEvent::Kind::Capture:
        capture_picture(std::string(e.text.begin(), e.text.end()));
        break;
    case InputEvent::Kind::Quit:
        // Only noted here: pump() runs the handler after delivery, so one that throws cannot cut a
        // batch short.
        m().quit_pending = true;
        break;
    }
}

void deliver_ticks(uint64_t now) {
    auto& s = m();
    // Indexed, not iterated, because a callback may register a timer and move the vector's
    // storage.
    for (size_t i = 0; i < s.timers.size(); ++i) {
        int delivered = 0;
        while (s.timers[i].used && s.timers[i].running && s.timers[i].next_due <= now) {
            Timer& t = s.timers[i];
            // Stepping from the due time, not from now, keeps the rate: with a period of 21845 and
            // now at 50000, ticks due at 21845 and 43690 both run and the next is due at 65535.
            // Done before the callback, so one that stops and restarts the timer has the last
            // word.
            t.next_due += t.period;
            if (++delivered > kMaxCatchUpTicks) {
                // The host stalled (a debugger, a suspended window): do not replay it all.
                t.next_due = now + t.period;
                break;
            }
            s.in_interrupt = true;
            t.callback(t.user);
            s.in_interrupt = false;
        }
    }
}

// The game samples the buttons once a tick: a press and its release in one batch of host
// events (a quick tap, a synthetic click) would come and go unseen. A release waits until the
// driver's status has been read since its press; later events of that button wait with it.
void dispatch_keeping_presses_seen(const std::vector<InputEvent>& events) {
    auto& s = m();
    std::vector<InputEvent> batch;
    batch.swap(s.held_releases);
    batch.insert(batch.end(), events.begin(), events.end());
    const uint64_t now = now_us();
    uint8_t waiting = 0;
    for (const InputEvent& e : batch) {
        const bool button = e.kind == InputEvent::Kind::MouseButton && e.code < 3;
        const uint8_t bit = button ? uint8_t(1u << e.code) : 0;
        // Otherwise a second press would overtake the release still held.
        if (button && (waiting & bit)) {
            s.held_releases.push_back(e);
            continue;
        }
        // With the count at 7 when the press went out, a release is held while it is still 7 and
        // passes at the first poll after it changes, or once 250 ms have gone by, so a game that
        // does not read the status still gets it.
        if (button && !e.down && mouse_status_reads() == s.status_reads_at_press[e.code] &&
            now - s.pressed_at[e.code] < kLongestHeldReleaseUs) {
            waiting |= bit;
            s.held_releases.push_back(e);
            continue;
        }
        if (button && e.down) {
            s.status_reads_at_press[e.code] = mouse_status_reads();
            s.pressed_at[e.code] = now;
        }
        dispatch(e);
    }
}

} // namespace

void set_backend(Backend* backend) {
    m().backend = backend;
}
Backend* backend() {
    return m().backend;
}

// Keeps only the backend and the capture directory. Timers, queued events and the quit handler are
// dropped, so old timer handles are void and the handler must be set again.
void reset_machine() {
    auto& s = m();
    Backend* b = s.backend;
    std::string dir = s.capture_dir;
    s = MachineState{};
    s.backend = b;
    s.capture_dir = dir;
}

uint64_t now_us() {
    auto& s = m();
    return s.backend ? s.backend->now_us() : s.virtual_now;
}

uint64_t machine_ticks() {
    return now_us() / kDefaultTimerPeriodUs;
}

bool in_interrupt() {
    return m().in_interrupt;
}

// The backend's events and the injected ones, the keyboard's bytes and the due ticks.
static void deliver_input_and_ticks() {
    auto& s = m();
    s.incoming.clear();
    if (s.backend) s.backend->poll_events(s.incoming);
    if (!s.injected.empty()) {
        s.incoming.insert(s.incoming.end(), s.injected.begin(), s.injected.end());
        s.injected.clear();
    }
    // Input goes in before the ticks, so a timer callback sees the state this poll brought.
    dispatch_keeping_presses_seen(s.incoming);
    s.in_interrupt = true;
    keyboard_deliver(now_us());
    s.in_interrupt = false;
    audio_advance(now_us());
    deliver_ticks(now_us());
}

void pump_in_device() {
    if (!m().in_interrupt) deliver_input_and_ticks();
}

void pump() {
    auto& s = m();
    if (s.in_interrupt) return;
    deliver_input_and_ticks();
    const uint64_t now = now_us();
    if (s.backend && s.backend->wants_pictures() &&
        (!s.shown_once || now - s.last_show >= kShowPeriodUs)) {
        // A picture at rest is not handed over again: the window keeps what it shows.
        static Picture picture;
        if (render_display_if_changed(picture)) s.backend->show(picture);
        s.last_show = now;
        s.shown_once = true;
    }
    // quit_pending stays set, so a handler that returns runs again at later poll points;
    // in_quit_handler stops it nesting when it reaches a poll point itself.
    if (s.quit_pending && s.quit_handler && !s.in_quit_handler) {
        s.in_quit_handler = true;
        // A destructor clears the flag even when the handler leaves by an exception.
        struct Reset {
            ~Reset() { m().in_quit_handler = false; }
        } reset;
        s.quit_handler();
    }
}

void idle() {
    auto& s = m();
    if (s.in_interrupt) return;
    uint64_t now = now_us();
    uint64_t due = next_timer_due();
    // With no timer running the wait is one default period; an overdue timer means no wait at all.
    if (due == UINT64_MAX || due < now)
        due = (due == UINT64_MAX) ? now + kDefaultTimerPeriodUs : now;
    if (s.backend) {
        s.backend->wait_until(due);
    } else {
        s.virtual_now = std::max(s.virtual_now, due);
    }
    pump();
}

// Reuses the first released slot, so a handle kept after timer_release() may later name another
// timer. The new timer stands still until timer_start().
int timer_register(TimerCallback callback) {
    auto& s = m();
    for (size_t i = 0; i < s.timers.size(); ++i)
        if (!s.timers[i].used) {
            s.timers[i] = Timer{callback, 0, kDefaultTimerPeriodUs, false, true, 0};
            return int(i);
        }
    s.timers.push_back(Timer{callback, 0, kDefaultTimerPeriodUs, false, true, 0});
    return int(s.timers.size() - 1);
}

// Null for a handle that is out of range or released, which makes the calls below do nothing. The
// pointer holds only until the next registration, which may move the vector.
static Timer* timer_at(int handle) {
    auto& s = m();
    if (handle < 0 || size_t(handle) >= s.timers.size() || !s.timers[handle].used) return nullptr;
    return &s.timers[handle];
}

void timer_set_period(int handle, uint32_t microseconds) {
    // Zero would leave next_due standing still in deliver_ticks(). A new period counts from the
    // next tick on, as next_due is not touched.
    if (Timer* t = timer_at(handle)) t->period = microseconds ? microseconds : 1;
}
void timer_set_user(int handle, uint32_t user) {
    if (Timer* t = timer_at(handle)) t->user = user;
}
void timer_start(int handle) {
    if (Timer* t = timer_at(handle)) {
        // Starting a running timer again must not shift its phase.
        if (!t->running) t->next_due = now_us() + t->period;
        t->running = true;
    }
}
void timer_stop(int handle) {
    if (Timer* t = timer_at(handle)) t->running = false;
}
void timer_release(int handle) {
    if (Timer* t = timer_at(handle)) *t = Timer{};
}
void timer_release_all() {
    m().timers.clear();
}
bool timer_running(int handle) {
    Timer* t = timer_at(handle);
    return t && t->running;
}

void set_quit_handler(std::function<void()> handler) {
    m().quit_handler = std::move(handler);
}
bool quit_requested() {
    return m().quit_pending;
}

void set_capture_dir(const std::string& dir) {
    m().capture_dir = dir;
}

// An absolute or empty path is used as it is; with the directory out, a.png becomes out/a.png.
bool capture_picture(const std::string& path) {
    Picture picture;
    render_display(picture);
    std::string full = path;
    if (!m().capture_dir.empty() && !path.empty() && path[0] != '/')
        full = m().capture_dir + "/" + path;
    return write_png(full, picture);
}

void inject_event(const InputEvent& event) {
    m().injected.push_back(event);
}

} // namespace pc
