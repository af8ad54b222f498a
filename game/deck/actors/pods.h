// Pods found on a deck: the deck's copy of its ship's devices, the pedestal floors of the
// pod rooms and the dialog that offers a pod to the player.
#pragma once

#include <cstdint>

extern const uint8_t g_pod_rooms[18]; // device of each pod-room group
extern int32_t g_pod_device;
extern int32_t g_pod_button; // 0 absorb, 1 take; kept from one dialog to the next

// The dialog of the pod room (room type - 16) the player faces.
void open_pod_dialog(int pod_part);
// The deck's devices into the player's ship, or into the given ship.
void store_deck_pods();
void store_deck_pods_into_ship(uint32_t ship);
// The ship's devices into the deck, then the pedestals.
void load_ship_pods_into_deck(uint32_t ship);
void update_pedestals();
bool can_install_pod();
int32_t find_free_cargo_slot();
void reset_pods();
