// The ship pool, the lists of ships by system, the device primitives, the shields and speed
// formulas and the per-frame energy routine of the space screens.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

inline constexpr int kDeviceCount = 18;
inline constexpr int kChargedDevices = 10; // devices 0..9 take charge and expire
// Device numbers the space screens name.
inline constexpr int kDeviceCloaker = 0, kDeviceDemat = 1, kDeviceDeCloaker = 2, kDeviceTurbo = 3,
                     kDeviceShieldFlare = 4, kDeviceImposter = 7;
inline constexpr int kDeviceShields = 10;
inline constexpr int kDeviceReactor = 13;
inline constexpr int32_t kNotInSpace = int32_t(0x80000000u);
inline constexpr int32_t kShipTypeBlackShip = 12;

extern const char* const g_device_names[kDeviceCount];
extern const char* const g_ship_type_names[16];
extern uint8_t g_energy_tick;
extern int32_t g_device_panel_state;
extern int32_t g_panel_device;

// A record named by its address (0 or anything outside the pool: none) or by its index.
ShipRecord* ship_at(uint32_t address);
ShipRecord* ship_by_index(int32_t index);
uint32_t ship_address(const ShipRecord* ship);
int32_t ship_index(const ShipRecord* ship);
ShipRecord* player_ship();

// The pool. allocate gives a zeroed record (its index and list end set), none when all 512
// records are in use.
ShipRecord* allocate_ship_record();
void free_ship_record(ShipRecord* ship);
// Exchanges records a and b of the pool, in use or free, with every reference to them: list
// and free-list links, the systems' first ships, ship addresses in the records and the
// globals, the monster cache's ship slots. Each ship keeps its place in the game under the
// other index.
void exchange_ship_records(int32_t a, int32_t b);

inline int ship_class(const ShipRecord* ship) {
    return ship->type & 3;
}
int32_t get_effective_level(uint8_t slot_byte0);
uint32_t compute_max_shields(ShipRecord* ship);
void compute_ship_speed(ShipRecord* ship);
bool is_device_ready(const ShipRecord* ship, int device, int32_t* effective_level);
void activate_device(ShipRecord* ship, int device, int32_t effective_level);
ShipRecord* find_missile_aimed_at(const ShipRecord* ship);
uint32_t sum_incoming_threat(const ShipRecord* ship);

void distribute_ship_energy();
void expire_device_timers(ShipRecord* ship);
void leave_space();
// Returns the record before the removed one, or none.
ShipRecord* remove_ship_from_system(ShipRecord* ship);
void release_ship_references(uint32_t ship);
// A Hacker's or Jammer's hold ends: the victim's device loses the hacked bit or the damage
// bits (`bits`), and a Shields device gives the victim its maximum shields back.
void free_held_device(uint32_t victim, uint8_t device, uint8_t bits);
void reset_device_states();
void prepare_ships_for_jump();
