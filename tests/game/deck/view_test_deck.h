// Small decks for the renderer's tests: points, convex segments over them and their sectors;
// neighbours and sides are found from the shared edges. Loaded with the game's validator
// into a machine with a back buffer, a shade table, a sine table and a texture set.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "game/deck/render/renderer.h"
#include "game/deck/render/segment_surfaces.h"
#include "game/deck/render/texture_sets.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/monster_links.h"
#include "game/platform/heap.h"
#include "game/platform/maths.h"
#include "game/platform/packs.h"
#include "game/platform/palette.h"
#include "game/platform/video_present.h"
#include "tests/game/fixture.h"

namespace view_test {

using Bytes = std::vector<uint8_t>;

// What a test chooses for one sector. build() copies it into a MapSector, whose other fields stay
// zero apart from the side list offset.
struct Sector {
    // Heights grow downward: the ceiling at -256 is above the floor at 0, and an eye 60 above that
    // floor is at -60.
    int ceiling = -256, floor = 0;
    int light = 255;
    int room_type = 0;
    int linked = -1;
    uint8_t floor_texture = 1, ceiling_texture = 2;
};

struct Segment {
    // Indices into Deck::points, the first not repeated. Segments must all wind the same way,
    // since build() knows a shared edge by finding it reversed in the other segment.
    std::vector<int> corners; // clockwise seen from above (+y ahead, +x right)
    // The default is sector 1, so a deck using it must append at least one entry to Deck::sectors.
    int sector = 1;
    bool two_level = false;
};

struct Deck {
    std::vector<std::pair<int, int>> points;
    std::vector<Sector> sectors{Sector{}}; // sector 0 is the deck's "no sector"
    std::vector<Segment> segments;
    uint8_t wall_texture = 3;
    std::vector<std::pair<int, int>> things; // records standing at (x, y)
    Bytes build() const;
};

// Low byte first, keeping the low 16 bits: -60 becomes C4 FF.
inline void put16(Bytes& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}
// Appends the record's bytes as they lie in memory, so T must be a plain struct laid out exactly
// as the map format has it.
template <typename T> void put_record(Bytes& b, const T& record) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
    b.insert(b.end(), p, p + sizeof record);
}

// Each block's offset is the image size just before the block is appended, and each table of
// offsets follows the records it points to. The first 64 bytes are held for the header, which is
// copied in last, once every offset and count is known.
inline Bytes Deck::build() const {
    Bytes b(64, 0);
    DeckMapHeader h{};
    h.point_count = uint32_t(points.size());
    h.point_array = uint32_t(b.size());
    for (auto [x, y] : points) put16(b, x), put16(b, y), put32(b, 0);
    // Two extra points follow the deck's own and are not in point_count. Their first four bytes
    // are zero; the last four, zero in ordinary points, hold -1000, 1000 and 1000, 1000.
    for (int k = 0; k < 2; ++k) put32(b, 0), put16(b, k ? 1000 : -1000), put16(b, 1000);
    // One side per undirected edge, the first segment naming it giving its direction.
    std::map<std::pair<int, int>, int> side_of;
    std::vector<MapSide> sides;
    for (const Segment& s : segments)
        for (size_t i = 0; i < s.corners.size(); ++i) {
            const int p = s.corners[i], q = s.corners[(i + 1) % s.corners.size()];
            // The neighbour walks a shared edge the other way, so a side already stored as (q, p)
            // serves both segments.
            if (side_of.count({q, p})) continue;
            side_of[{p, q}] = int(sides.size());
            MapSide side{};
            side.first_point = uint16_t(p);
            side.second_point = uint16_t(q);
            const double dx = points[size_t(q)].first - points[size_t(p)].first;
            const double dy = points[size_t(q)].second - points[size_t(p)].second;
            // A full turn is 0x4000, counted from +y towards +x: an edge along +x gives 0x1000,
            // and one along -x gives -0x1000, which the mask turns into 0x3000.
            side.direction =
                int16_t(int(std::lround(std::atan2(dx, dy) / (2 * M_PI) * 0x4000)) & 0x3FFF);
            side.lower_texture = side.upper_texture = wall_texture;
            side.trigger = 0xFF;
            sides.push_back(side);
        }
    h.side_array = uint32_t(b.size());
    for (const MapSide& s : sides) put_record(b, s);
    h.side_count = uint32_t(sides.size());
    h.segment_data = uint32_t(b.size());
    std::vector<uint32_t> offsets;
    for (size_t si = 0; si < segments.size(); ++si) {
        const Segment& s = segments[si];
        const int n = int(s.corners.size());
        offsets.push_back(uint32_t(b.size()));
        // The corner count shares this byte with the flags, so it must stay below the lowest flag
        // bit.
        b.push_back(uint8_t(n | kSegmentSolidWalls | (s.two_level ? kSegmentTwoLevel : 0)));
        b.push_back(0);
        put16(b, s.sector);
        // The first corner is written again at the end, so a reader can take edge k as corners k
        // and k + 1 without wrapping: four corners give five entries.
        for (int k = 0; k <= n; ++k) put16(b, s.corners[size_t(k % n)]);
        for (int k = 0; k < n; ++k) {
            const int p = s.corners[size_t(k)], q = s.corners[size_t((k + 1) % n)];
            int neighbour = -1;
            // The neighbour is another segment holding this edge reversed: for edge 2 to 3, one
            // that goes from 3 to 2. An outer edge finds none and keeps -1.
            for (size_t o = 0; o < segments.size(); ++o) {
                const auto& c = segments[o].corners;
                for (size_t j = 0; j < c.size() && o != si; ++j)
                    if (c[j] == q && c[(j + 1) % c.size()] == p) neighbour = int(o);
            }
            const auto found = side_of.count({p, q}) ? side_of.at({p, q}) : side_of.at({q, p});
            put16(b, neighbour), put16(b, found);
        }
    }
    h.segment_count = uint32_t(segments.size());
    h.segment_table = uint32_t(b.size());
    for (uint32_t o : offsets) put32(b, o);
    offsets.clear();
    for (const Sector& s : sectors) {
        offsets.push_back(uint32_t(b.size()));
        MapSector sec{};
        // Counted from the start of the record: the MapSector, then the two-byte end mark of its
        // empty child list. It must change if the record's size does or if children are written.
        sec.side_list_offset = 56;
        sec.light.current = uint8_t(s.light);
        sec.ceiling = int16_t(s.ceiling);
        sec.floor = int16_t(s.floor);
        sec.room_type = uint16_t(s.room_type);
        sec.floor_texture = s.floor_texture;
        sec.ceiling_texture = s.ceiling_texture;
        // Without a link the field stays 0, which is the "no sector" entry.
        if (s.linked >= 0) sec.linked_sector = uint16_t(s.linked);
        put_record(b, sec);
        put16(b, 0xFFFF);              // no children
        put16(b, 0), put16(b, 0xFFFF); // side list
    }
    h.sector_count = uint32_t(sectors.size());
    h.sector_table = uint32_t(b.size());
    for (uint32_t o : offsets) put32(b, o);
    offsets.clear();
    for (auto [x, y] : things) {
        offsets.push_back(uint32_t(b.size()));
        MonsterRecord m{};
        m.x = x, m.y = y, m.kind = 4, m.scale = 16384;
        put_record(b, m);
    }
    h.monster_count = uint32_t(things.size());
    h.monster_table = uint32_t(b.size());
    for (uint32_t o : offsets) put32(b, o);
    // There are no scripts or commands: their counts stay zero, and both empty tables share the
    // offset where the start record is written next.
    h.script_table = h.command_table = uint32_t(b.size());
    h.start = uint32_t(b.size());
    put16(b, 0), put16(b, 0), put16(b, -60), put16(b, 0);
    std::memcpy(b.data(), &h, sizeof h);
    return b;
}

// A machine ready to draw the deck view.
class ViewTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        // Rounds up to a 256-byte boundary past the back buffer, 0x1A010 becoming 0x1A100, so the
        // block needs up to 255 spare bytes besides the 16 rows of 256.
        g_shade_table = (g_back_buffer + kBackBufferBytes + 255) & ~255u;
        ASSERT_NE(heap_init(), 0u);
        g_map_block = pc::runtime_alloc(kMapBlockSize);
        // A quarter wave spans 4096 entries, scaled by 2^30: entry 2048 holds 759250125 and entry
        // 4096 would be 1073741824.
        for (uint32_t i = 0; i < kSineEntries; ++i)
            g_sine_table[i] = int32_t(std::llround(std::sin(i / 4096.0 * M_PI / 2) * 1073741824.0));
        // Shade row k: the texel plus 16 k, so a pixel tells its row and its texel.
        for (int row = 0; row < 16; ++row)
            for (int t = 0; t < 256; ++t) shade_table()[row * 256 + t] = uint8_t(t + 16 * row);
        reset_view_layout();
        reset_monster_links();
        g_deck_darkness = 0;
        g_surface_fill = fill_surface;
    }
    // The fill routine is a global pointer that a test may replace, so it is put back before the
    // next test runs.
    void TearDown() override {
        g_surface_fill = fill_surface;
        GameTest::TearDown();
    }
    // The offsets are checked before they are relocated. A failed check returns from load() only;
    // the calling test carries on with an unrelocated map.
    void load(const Deck& deck) {
        const Bytes map = deck.build();
        std::memcpy(pc::host(g_map_block, uint32_t(map.size())), map.data(), map.size());
        note_map_file("VIEW.ZUL", uint32_t(map.size()));
        ASSERT_EQ(check_map_block(uint32_t(map.size())), "");
        relocate_map_header();
    }
    // A texture set of `count` textures, texel (row, column) given by `texel`.
    template <typename F> void load_textures(int count, F texel) {
        const HeapHandle handle = heap_alloc(uint32_t(count) * kTextureBytes);
        ASSERT_NE(handle, 0u);
        // Textures lie one after another, row by row: texture 3, row 2, column 5 is byte (3 * 128
        // + 2) * 128 + 5 = 49413.
        uint8_t* p = heap_pointer(handle);
        for (int t = 0; t < count; ++t)
            for (int r = 0; r < 128; ++r)
                for (int c = 0; c < 128; ++c) p[(t * 128 + r) * 128 + c] = texel(t, r, c);
        *texture_pack_slot() = handle;
        bind_deck_texture_set();
    }
    // Needs a loaded deck unless segment is negative, which leaves the player in no sector. The
    // segment is taken as given, not searched for, so it must match (x, y). The transform runs
    // last because the view depends on the position set above it.
    void place_player(int x, int y, int eye, int angle, int segment) {
        g_player_x = x, g_player_y = y, g_player_height = eye, g_player_angle = angle;
        g_current_segment = segment;
        g_current_sector = segment < 0 ? -1 : segment_sector(map_segment(segment));
        g_view_moved = -1;
        transform_deck_to_view();
    }
    uint8_t pixel(int column, int row) const {
        return back_buffer()[uint32_t(row) * uint32_t(g_render_pitch) + uint32_t(column)];
    }
};

} // namespace view_test
