/*
 * Time here is a number that wait_until moves forward, and poll_events then hands over the script
 * events whose ticks it has reached. Both share one index into the script, so its events must be
 * sorted by tick.
 */
#include "game/pc/headless/headless_backend.h"

#include <algorithm>

#include "game/pc/machine.h"

namespace pc {

HeadlessBackend::HeadlessBackend(std::vector<ScriptEvent> script, uint64_t max_ticks)
    : script_(std::move(script)), max_ticks_(max_ticks) {}

void HeadlessBackend::wait_until(uint64_t deadline) {
    // Never jump past a script event: it is delivered at its own tick.
    if (next_ < script_.size())
        deadline = std::min(deadline, std::max(now_, script_[next_].tick * kDefaultTimerPeriodUs));
    now_ = std::max(now_, deadline);
}

void HeadlessBackend::poll_events(std::vector<InputEvent>& out) {
    uint64_t tick = now_ / kDefaultTimerPeriodUs;
    while (next_ < script_.size() && script_[next_].tick <= tick)
        out.push_back(script_[next_++].event);
    // Quit goes out once, behind script events due in the same poll.
    if (!quit_sent_ && tick >= max_ticks_) {
        quit_sent_ = true;
        out.push_back(InputEvent{InputEvent::Kind::Quit});
    }
}

} // namespace pc
