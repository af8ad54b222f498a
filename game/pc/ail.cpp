#include "game/pc/ail.h"

#include "game/pc/machine.h"

namespace pc {
namespace {
bool g_started = false;
}

void AIL_startup() {
    g_started = true;
}

void AIL_shutdown() {
    if (!g_started) return;
    timer_release_all();
    g_started = false;
}

HTIMER AIL_register_timer(AILTIMERCB callback) {
    return timer_register(callback);
}
void AIL_set_timer_user(HTIMER timer, uint32_t user) {
    timer_set_user(timer, user);
}
void AIL_set_timer_period(HTIMER timer, uint32_t microseconds) {
    timer_set_period(timer, microseconds);
}
void AIL_start_timer(HTIMER timer) {
    timer_start(timer);
}
void AIL_stop_timer(HTIMER timer) {
    timer_stop(timer);
}
void AIL_release_timer_handle(HTIMER timer) {
    timer_release(timer);
}
bool ail_started() {
    return g_started;
}

} // namespace pc
