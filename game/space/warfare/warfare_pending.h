// Routines and values electronic warfare and the teleport screen use whose owner is still
// being written: flight (the system view's base picture, the ring around a ship, the system
// name, the device widget). Each has a weak definition in warfare_pending.cpp, so the owner's
// real one replaces it; delete the line here when the owner has landed.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

extern int32_t g_base_planet_image;      // flight: the base planet's picture
void draw_orbit_ellipse(int32_t radius); // flight: a flattened ring
void draw_system_name(int32_t row);      // flight: the current system's name
void draw_device_widget(const DeviceSlot& slot, int32_t x, int32_t y, int device); // flight
