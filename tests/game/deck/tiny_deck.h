// Tiny decks for the walking tests: a row of rectangular rooms along +x, each its own
// segment and sector, joined by open sides; commands, scripts, triggers and monsters as the
// test gives them. Loaded into a fresh map block with the game's own validator.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game/deck/shell/game_state.h"
#include "game/deck/world/deck_loading.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/sector_animation.h"
#include "game/deck/world/sector_world.h"
#include "game/platform/input_block.h"
#include "game/platform/maths.h"
#include "tests/game/fixture.h"

namespace tiny {

using Bytes = std::vector<uint8_t>;

struct Room {
    int width = 200;
    int ceiling = -256, floor = 0;
    int room_type = 0;
    int linked = -1;
    std::vector<int> children;
    MapSector fields{}; // lights, motions, textures: copied before the heights and type
};

inline Room room(int width, int ceiling, int floor, int room_type = 0) {
    Room r;
    r.width = width, r.ceiling = ceiling, r.floor = floor, r.room_type = room_type;
    return r;
}

struct Trigger {
    int boundary; // the side between room boundary-1 and room boundary
    uint8_t trigger;
};

struct Thing {
    int x, y, height;
};

inline constexpr int kRoomDepth = 200; // rooms run from y = 0 to y = 200

struct Deck {
    std::vector<Room> rooms;
    std::vector<Bytes> commands; // each: opcode and operands
    std::vector<Bytes> scripts;  // each: command indices, the end byte is added
    std::vector<Trigger> triggers;
    std::vector<int> impassable; // boundaries whose side is impassable
    std::vector<Thing> things;
    int start_x = 100, start_y = 100;

    int boundary_x(int k) const {
        int x = 0;
        for (int i = 0; i < k; ++i) x += rooms[size_t(i)].width;
        return x;
    }
    // Side indices: boundary k is side k; room i's wall at y = 200 and at y = 0 follow.
    int boundary_side(int k) const { return k; }
    int wall_side(int room, bool far) const {
        return int(rooms.size()) + 1 + 2 * room + (far ? 0 : 1);
    }
    // The edge key of boundary k (its two points, first point low).
    uint32_t boundary_key(int k) const { return uint32_t(2 * k) | uint32_t(2 * k + 1) << 16; }

    Bytes build() const;
};

inline void put16(Bytes& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}
template <typename T> void put_record(Bytes& b, const T& record) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
    b.insert(b.end(), p, p + sizeof record);
}
// A command's bytes from 16-bit words.
inline Bytes words(std::initializer_list<int> list) {
    Bytes b;
    for (int w : list) put16(b, w);
    return b;
}

inline int16_t wall_direction(int dx, int dy) {
    const double turns = std::atan2(double(dx), double(dy)) / (2 * M_PI);
    return int16_t(int(std::lround(turns * 0x4000)) & 0x3FFF);
}

inline Bytes Deck::build() const {
    const int n = int(rooms.size());
    Bytes b(64, 0);
    DeckMapHeader h{};
    h.point_count = uint32_t(2 * (n + 1));
    h.point_array = uint32_t(b.size());
    for (int k = 0; k <= n; ++k)
        for (int y : {0, kRoomDepth}) put16(b, boundary_x(k)), put16(b, y), put32(b, 0);
    for (int k = 0; k < 2; ++k) put32(b, 0), put16(b, k ? 1000 : -1000), put16(b, 1000);
    h.side_array = uint32_t(b.size());
    std::vector<MapSide> sides;
    auto side = [&](int p0, int p1) {
        MapSide s{};
        s.first_point = uint16_t(p0);
        s.second_point = uint16_t(p1);
        const int dx = (p1 >> 1) == (p0 >> 1) ? 0 : boundary_x(p1 >> 1) - boundary_x(p0 >> 1);
        const int dy = ((p1 & 1) - (p0 & 1)) * kRoomDepth;
        s.direction = wall_direction(dx, dy);
        s.lower_texture = s.upper_texture = 3;
        s.trigger = 0xFF;
        sides.push_back(s);
    };
    for (int k = 0; k <= n; ++k) side(2 * k, 2 * k + 1);
    for (int i = 0; i < n; ++i) side(2 * i + 1, 2 * i + 3), side(2 * i + 2, 2 * i);
    for (const Trigger& t : triggers) sides[size_t(t.boundary)].trigger = t.trigger;
    for (int k : impassable) sides[size_t(k)].surface_flags |= kSideImpassable;
    for (const MapSide& s : sides) put_record(b, s);
    h.side_count = uint32_t(sides.size());
    h.segment_data = uint32_t(b.size());
    std::vector<uint32_t> offsets;
    for (int i = 0; i < n; ++i) {
        offsets.push_back(uint32_t(b.size()));
        const int c[4] = {2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2};
        b.push_back(4 | kSegmentSolidWalls);
        b.push_back(0);
        put16(b, i);
        for (int k = 0; k < 5; ++k) put16(b, c[k % 4]);
        put16(b, i > 0 ? i - 1 : -1), put16(b, boundary_side(i));
        put16(b, -1), put16(b, wall_side(i, true));
        put16(b, i + 1 < n ? i + 1 : -1), put16(b, boundary_side(i + 1));
        put16(b, -1), put16(b, wall_side(i, false));
    }
    h.segment_count = uint32_t(n);
    h.segment_table = uint32_t(b.size());
    for (uint32_t o : offsets) put32(b, o);
    offsets.clear();
    for (int i = 0; i < n; ++i) {
        const Room& r = rooms[size_t(i)];
        offsets.push_back(uint32_t(b.size()));
        MapSector s = r.fields;
        s.ceiling = int16_t(r.ceiling);
        s.floor = int16_t(r.floor);
        s.room_type = uint16_t(r.room_type);
        s.linked_sector = uint16_t(r.linked < 0 ? 0 : r.linked);
        s.side_list_offset = uint16_t(sizeof s + 2 * (r.children.size() + 1));
        put_record(b, s);
        for (int c : r.children) put16(b, c);
        put16(b, 0xFFFF);
        for (int side_index :
             {boundary_side(i), wall_side(i, true), boundary_side(i + 1), wall_side(i, false)})
            put16(b, side_index);
        put16(b, 0xFFFF);
    }
    h.sector_count = uint32_t(n);
    h.sector_table = uint32_t(b.size());
    for (uint32_t o : offsets) put32(b, o);
    offsets.clear();
    for (const Bytes& c : commands)
        offsets.push_back(uint32_t(b.size())), b.insert(b.end(), c.begin(), c.end());
    h.command_count = uint32_t(commands.size());
    h.command_table = uint32_t(b.size());
    for (uint32_t o : offsets) put32(b, o);
    offsets.clear();
    for (const Bytes& s : scripts) {
        offsets.push_back(uint32_t(b.size()));
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0xFF);
    }
    h.script_count = uint32_t(scripts.size());
    h.script_table = uint32_t(b.size());
    for (uint32_t o : offsets) put32(b, o);
    offsets.clear();
    for (const Thing& t : things) {
        offsets.push_back(uint32_t(b.size()));
        MonsterRecord m{};
        m.x = t.x, m.y = t.y, m.height = t.height;
        put_record(b, m);
    }
    h.monster_count = uint32_t(things.size());
    h.monster_table = uint32_t(b.size());
    for (uint32_t o : offsets) put32(b, o);
    h.start = uint32_t(b.size());
    put16(b, start_x), put16(b, start_y), put16(b, -60), put16(b, 0);
    std::memcpy(b.data(), &h, sizeof h);
    return b;
}

// A fresh PC with the input block, a sine table and a map block; load() puts a deck in it
// and the player at its start, standing on the floor.
class DeckTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        reset_deck_loading();
        g_map_block = pc::runtime_alloc(kMapBlockSize);
        load_real_mode_module();
        for (uint32_t i = 0; i < kSineEntries; ++i)
            g_sine_table[i] = int32_t(std::llround(std::sin(i / 4096.0 * M_PI / 2) * 1073741824.0));
    }
    // The vertical motion and the placing flag are not part of the game state: leave them
    // standing for whatever runs next.
    void TearDown() override {
        g_fall_speed = g_fall_offset = 0;
        g_placing_player = 0;
        GameTest::TearDown();
    }
    void load(const Deck& deck) {
        const Bytes map = deck.build();
        ASSERT_LE(map.size(), kMapBlockSize);
        std::memcpy(pc::host(g_map_block, uint32_t(map.size())), map.data(), map.size());
        note_map_file("TINY.ZUL", uint32_t(map.size()));
        ASSERT_EQ(check_map_block(uint32_t(map.size())), "");
        relocate_map_header();
        place(deck.start_x, deck.start_y);
    }
    // The player at (x, y), the eye 60 above the floor of the room there.
    void place(int x, int y) {
        g_player_x = x;
        g_player_y = y;
        g_current_segment = -1;
        const SegmentHit hit = find_player_segment();
        ASSERT_GE(hit.index, 0);
        g_current_segment = hit.index;
        g_current_segment_ptr = hit.address;
        g_current_sector = segment_sector(map_segment(hit.index));
        g_player_height = g_standing_height = map_sector(g_current_sector)->floor - 60;
    }
    InputTimerBlock& block() { return input_block(); }
};

} // namespace tiny
