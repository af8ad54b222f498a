// The hack and jam panels of the electronic-warfare screen. The hack panel takes one device
// of the target over with the player's Hacker, decided by a race of bars between the
// player's rows and the defence's; the jam panel lowers one device with the Jammer, 20
// frames after it starts. Both run one state machine: idle, choosing, chosen, running, active.
#pragma once

#include <cstdint>

inline constexpr int kHackPanel = 0, kJamPanel = 1;
enum EwPanelState : uint8_t {
    kPanelIdle = 0,
    kPanelChoose = 1,
    kPanelChosen = 2,
    kPanelRunning = 3,
    kPanelActive = 4,
};
inline constexpr int kRaceMostRows = 8;
inline constexpr uint8_t kRaceWin = 41;

extern uint8_t g_hack_result_delay;
extern uint8_t g_jam_delay;
extern int32_t g_hack_rows, g_defence_rows;
extern uint8_t g_hack_bars[kRaceMostRows], g_defence_bars[kRaceMostRows];
// The screen slot 0..7 of each race row for n rows (row n - 1 of the table).
extern const uint8_t g_race_row_orders[kRaceMostRows][kRaceMostRows];
// "Level n " with the digit of the last level set.
extern char g_level_text[9];

const char* set_level_text(uint32_t level);

// The percentage the hack panel shows: 0 when a side of the race would have no rows.
uint32_t hack_chance(int32_t hacker_level, int32_t device_level, int32_t computer_level);

void hack_panel_click(int32_t x, int32_t y);
void jam_panel_click(int32_t x, int32_t y);
void choose_ew_system(int32_t device);
void draw_hack_panel();
void draw_jam_panel();
void run_hack_race();
void update_ew_delays();
void reset_hack_jam_panels();
