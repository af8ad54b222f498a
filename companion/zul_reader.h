// The companion's own reading of a deck map (.ZUL): the plan's points, sides, counts and start.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorhub {

struct PlanPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct PlanSide {
    uint32_t second_point = 0;
    uint32_t first_point = 0;
    uint8_t trigger = 0;
    std::array<uint8_t, 12> bytes{}; // bytes 4 to 15 of the side as read
};

struct PlanMap {
    std::vector<PlanPoint> points;
    std::vector<PlanSide> sides;
    uint32_t point_count = 0;
    uint32_t side_count = 0;
    uint16_t segment_count = 0;
    uint16_t sector_count = 0;
    int16_t start_x = 0;
    int16_t start_y = 0;
    uint8_t start_direction = 0; // eighths of a turn, 0 up
};

// Reads a plan from the bytes of a deck map; nothing when a needed byte lies outside them.
std::optional<PlanMap> ParsePlanMap(const std::vector<uint8_t>& bytes);

// Reads the deck map at a host path; nothing when it cannot be opened or is too short.
std::optional<PlanMap> ReadPlanMap(const std::string& path);

} // namespace quorhub
