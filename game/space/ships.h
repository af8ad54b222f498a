// Ship records and the ship pool.
#pragma once

#include <cstdint>

void release_ship_references(uint32_t ship);
