// A deck as the forge describes it: rooms as polygons with their heights, surfaces and room
// types, the scripts and their triggers, monsters and items, the start position. The
// hand-written decks of content/decks/ are parsed into it, the deck generator fills it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/deck/world/deck_map_format.h"

namespace forge {

struct DeckRoom {
    std::string name;
    std::vector<std::pair<int, int>> polygon; // corners in order, either winding
    int floor = 0;
    int ceiling = -256; // heights grow downward
    int light = 200;
    int room_type = 0;
    int floor_texture = 1, ceiling_texture = 2, wall_texture = 3, upper_texture = 3;
    int solid_texture = -1; // the walls with no room behind them; -1: wall_texture
    int health_change = 0;
    uint8_t floor_scroll_u = 0, floor_scroll_v = 0;
    bool animated = false;
    bool second_level = false;
    SectorLight light_block{};
    bool has_light_block = false;
    SectorMotion floor_motion{}, ceiling_motion{};
    std::string linked; // room whose floor and ceiling complete a two-level room or a pod
    std::vector<std::string> children;
};

// One command: the opcode and its operands as words. A room name stands for its sector
// index; "A|B" for the edge key of the first side between rooms A and B.
struct DeckCommand {
    int opcode = 19;
    std::vector<std::string> operands;
};

struct DeckScript {
    std::string name;
    std::vector<DeckCommand> commands;
};

struct DeckTrigger {
    std::string room_a, room_b, script;
    bool once = false;
};

struct DeckThing {
    int kind = 0; // monster kind 0..19 or item kind 0x80..
    int x = 0, y = 0;
    int heading = 0; // 14-bit angle
    int speed = 0;
    int spawn = 0;
};

struct DeckSource {
    std::string path;              // DOS path of the .ZUL in the game directory
    std::vector<std::string> also; // further paths the same deck is written to
    int start_x = 0, start_y = 0, start_direction = 0;
    std::vector<DeckRoom> rooms;
    std::vector<DeckScript> scripts;
    std::vector<DeckTrigger> triggers;
    std::vector<std::pair<std::string, std::string>> impassable;
    std::vector<DeckThing> things;
    int spare_records = 8;
};

// Parses the text form (see content/decks/README.md); throws std::runtime_error naming the
// file and line of a fault.
DeckSource parse_deck_source(const std::string& text, const std::string& file_name);

} // namespace forge
