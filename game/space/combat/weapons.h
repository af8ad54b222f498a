// Weapons in combat: firing, the projectiles they launch, what a projectile does when it
// reaches its aim (shields, device wear and loss, the end of a ship) and the enemy's choice
// of weapon by distance.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

inline constexpr int32_t kTypeMagnaShot = 14, kTypeMissile = 15, kTypeLaserBeam = 16,
                         kTypeDisruptorBolt = 17;

struct WeaponSpec {
    int32_t projectile_type, speed;
    uint32_t range;
    uint8_t shot_cost;
};
// By weapon number (device - 14).
extern const WeaponSpec g_weapon_table[4];

extern uint8_t g_fire_selector; // 1 automatic, 0 single shots
extern uint8_t g_damage_rotor;  // device at which the next hit's damage starts
extern uint8_t g_device_flash[18];

void fire_player_weapon();
void select_auto_fire();
void select_single_fire();
void launch_projectile(ShipRecord* firer, uint32_t target);
void run_enemy_fire();
void choose_weapon_by_range(ShipRecord* ship, uint32_t distance);
bool damage_devices(ShipRecord* ship, int32_t damage);
void update_weapon_selection(int device);
uint8_t beam_colour(const ShipRecord* beam);

// Per-frame upkeep before a record moves; false when the record was removed.
bool upkeep_before_move(ShipRecord* record);
// A projectile that reached its destination: its hit, or a missile flying on.
void resolve_impact(ShipRecord* projectile);
// The selected weapon of a ship, 0..3 whatever its record holds.
int32_t weapon_of(const ShipRecord* ship);

void reset_weapons();
