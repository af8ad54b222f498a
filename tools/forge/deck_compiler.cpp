/*
 * Turns a deck description into the bytes of a finished map. The corners of all rooms are pooled
 * into one numbered point list first; then rooms are outlined, cut into convex segments and joined
 * by looking up each edge in the opposite direction. Sides and edge keys come out of that pass,
 * and scripts, segments and sectors refer to them by number, so the stages of compile() cannot
 * change places. The output grows front to back while a header collects offsets and is written
 * last. The result is returned only if validate_deck_map accepts it.
 */
#include "tools/forge/deck_compiler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

#include "game/deck/world/deck_validator.h"

namespace forge {

namespace {

// Ordered by x, then y, so that points can be the keys of point_index. Equal coordinates mean the
// same corner of the deck.
struct Point {
    int x, y;
    bool operator<(const Point& o) const { return x != o.x ? x < o.x : y < o.y; }
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

// For the side from (0, 0) to (0, 10) the point (5, 5) gives 0 * 5 - 10 * 5 = -50, so the inside
// of that side lies towards larger x.
int64_t cross(Point a, Point b, Point p) {
    // Negative or zero inside a segment wound the game's way (the point-in-segment test).
    return int64_t(b.x - a.x) * (p.y - a.y) - int64_t(b.y - a.y) * (p.x - a.x);
}

// Shoelace sum, left doubled so that it stays a whole number. Its sign tells the winding: (0, 0),
// (10, 0), (10, 10), (0, 10) gives +200, which outline() reverses because the inside test needs a
// negative sum.
int64_t twice_area(const std::vector<Point>& poly) {
    int64_t sum = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i], b = poly[(i + 1) % poly.size()];
        sum += int64_t(a.x) * b.y - int64_t(b.x) * a.y;
    }
    return sum;
}

// The integer test is exact, so no tolerance is needed. The two ends do not count: they are
// corners of the side already and would enter the outline twice.
bool on_open_segment(Point a, Point b, Point p) {
    if (cross(a, b, p) != 0 || p == a || p == b) return false;
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Working state for one deck; compile() fills it once. Entry i of `points` is the corner that
// point_index maps to i, so the two must grow together. The deck is held by reference and must
// outlive the object.
struct Compiler {
    const DeckSource& deck;
    std::map<Point, int> point_index;
    std::vector<Point> points;
    std::map<std::string, int> room_index;

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("deck " + deck.path + ": " + what);
    }

    // Works only once compile() has filled room_index. The result counts rooms from 0; sector
    // numbers in the map are one higher.
    int room(const std::string& name) const {
        auto it = room_index.find(name);
        if (it == room_index.end()) fail("no room '" + name + "'");
        return it->second;
    }

    // A corner that is already known keeps its first number. Rooms that touch therefore share
    // point numbers, and the matching of edges relies on that.
    int add_point(Point p) {
        if (p.x < -kDeckCoordinateLimit || p.x >= kDeckCoordinateLimit ||
            p.y < -kDeckCoordinateLimit || p.y > kDeckCoordinateLimit)
            fail("corner (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                 ") outside the coordinate range");
        auto [it, added] = point_index.emplace(p, int(points.size()));
        if (added) points.push_back(p);
        return it->second;
    }

    // The room's outline with every corner of other rooms that lies on its sides, wound so
    // that the inside is where the game's test is not positive.
    std::vector<int> outline(const DeckRoom& r) const {
        std::vector<Point> poly;
        for (auto [x, y] : r.polygon) poly.push_back({x, y});
        if (twice_area(poly) == 0) fail("room '" + r.name + "' has no area");
        // The description may list corners in either direction. From here on every outline has its
        // inside at cross() <= 0, which the later tests take for granted.
        if (twice_area(poly) > 0) std::reverse(poly.begin(), poly.end());
        std::vector<int> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Point a = poly[i], b = poly[(i + 1) % poly.size()];
            out.push_back(point_index.at(a));
            // Corners of neighbours cut this side into the same short edges the neighbours have. A
            // side from (0, 0) to (100, 0) met by corners at x 40 and 60 becomes three edges; left
            // whole, it would match no reversed edge in compile() and count as an outer wall.
            std::vector<Point> between;
            for (const Point& p : points)
                if (on_open_segment(a, b, p)) between.push_back(p);
            // On one straight line the sum of the two coordinate distances grows with the true
            // distance from a, so it sorts the points along the side without a square root.
            std::sort(between.begin(), between.end(), [&](Point p, Point q) {
                return std::abs(p.x - a.x) + std::abs(p.y - a.y) <
                       std::abs(q.x - a.x) + std::abs(q.y - a.y);
            });
            for (const Point& p : between) out.push_back(point_index.at(p));
        }
        return out;
    }

    // A turn of zero passes, so corners that outline() inserted along a straight side do not spoil
    // a piece.
    bool convex(const std::vector<int>& poly) const {
        for (size_t i = 0; i < poly.size(); ++i) {
            const Point a = points[size_t(poly[i])],
                        b = points[size_t(poly[(i + 1) % poly.size()])],
                        c = points[size_t(poly[(i + 2) % poly.size()])];
            if (cross(a, b, c) > 0) return false;
        }
        return true;
    }

    // Ear clipping, then merging neighbouring pieces while they stay convex and small.
    std::vector<std::vector<int>> split_convex(const DeckRoom& r, std::vector<int> poly) const {
        std::vector<std::vector<int>> pieces;
        if (poly.size() <= size_t(kMaxSegmentCorners) && convex(poly)) return {poly};
        // Each pass cuts off one triangle and removes its tip, so an outline of n corners yields n
        // - 2 triangles, the last being what remains.
        while (poly.size() > 3) {
            bool clipped = false;
            for (size_t i = 0; i < poly.size() && !clipped; ++i) {
                const size_t ia = (i + poly.size() - 1) % poly.size(), ic = (i + 1) % poly.size();
                const Point a = points[size_t(poly[ia])], b = points[size_t(poly[i])],
                            c = points[size_t(poly[ic])];
                // A straight corner gives zero and would make a triangle without area. It stays in
                // the outline until it serves as the end of another ear.
                if (cross(a, b, c) >= 0) continue; // not a strictly convex corner
                bool empty = true;
                for (size_t k = 0; k < poly.size() && empty; ++k) {
                    if (k == ia || k == i || k == ic) continue;
                    const Point p = points[size_t(poly[k])];
                    if (p == a || p == b || p == c) continue;
                    // The triangle's border counts as inside. A corner lying on the new cut from c
                    // to a thus blocks the ear; otherwise the cut would pass through a corner that
                    // its segment does not list.
                    empty = !(cross(a, b, p) <= 0 && cross(b, c, p) <= 0 && cross(c, a, p) <= 0);
                }
                if (!empty) continue;
                pieces.push_back({poly[ia], poly[i], poly[ic]});
                poly.erase(poly.begin() + long(i));
                clipped = true;
            }
            if (!clipped) fail("room '" + r.name + "' cannot be split (crossing sides?)");
        }
        pieces.push_back(poly);
        // The search starts over after each merge, because the erase shifts later pieces and the
        // grown piece has new edges to try. Each merge removes one piece, so the loop ends.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t p = 0; p < pieces.size() && !merged; ++p)
                for (size_t q = p + 1; q < pieces.size() && !merged; ++q) {
                    std::vector<int> joined = join(pieces[p], pieces[q]);
                    if (joined.empty() || joined.size() > size_t(kMaxSegmentCorners) ||
                        !convex(joined))
                        continue;
                    pieces[p] = joined;
                    pieces.erase(pieces.begin() + long(q));
                    merged = true;
                }
        }
        return pieces;
    }

    // Two pieces sharing an edge u->v (in p) and v->u (in q) as one outline; empty if none.
    static std::vector<int> join(const std::vector<int>& p, const std::vector<int>& q) {
        for (size_t i = 0; i < p.size(); ++i) {
            const int u = p[i], v = p[(i + 1) % p.size()];
            for (size_t j = 0; j < q.size(); ++j) {
                // All pieces are wound the same way, so an edge they share runs in opposite
                // directions in the two.
                if (q[j] != v || q[(j + 1) % q.size()] != u) continue;
                std::vector<int> out;
                // First all of p, from v round to u, then the corners of q except those two. With
                // p = {1, 2, 3} and q = {3, 2, 4} the shared edge is 2 to 3 and the result {3, 1,
                // 2, 4}.
                for (size_t k = 0; k < p.size(); ++k) out.push_back(p[(i + 1 + k) % p.size()]);
                for (size_t k = 2; k < q.size(); ++k) out.push_back(q[(j + k) % q.size()]);
                return out;
            }
        }
        return {};
    }

    Bytes compile();
};

// Entry e of `neighbours` and `sides` belongs to the edge from corner e to the next one, wrapping
// at the end. A neighbour is a segment number, or -1 where nothing lies behind the edge.
struct Segment {
    int room;
    std::vector<int> corners;
    std::vector<int> neighbours;
    std::vector<uint16_t> sides;
};

// Direction matters: 3 to 5 is 0x00050003, 5 to 3 is 0x00030005. Swapping the ends is how the
// segment across an edge is found. Both point numbers have to fit in 16 bits.
uint32_t edge_key(int a, int b) {
    return uint32_t(a) | uint32_t(b) << 16;
}

// Angles start at +y and turn towards +x, with 0x4000 to the full circle. An edge along +x gives
// 0x1000; one along -x gives -0x1000, which the mask wraps to 0x3000.
int16_t wall_direction(Point a, Point b) {
    const double turn = std::atan2(double(b.x - a.x), double(b.y - a.y)) / (2 * M_PI);
    return int16_t(int(std::lround(turn * 0x4000)) & 0x3FFF);
}

// Operand layouts: S sector, E edge key, 1/2/4 bytes.
const char* const kOperandLayouts[kLastOpcode + 1] = {
    "S22111111", "S22111111", "S11111111", "S21111", "S21111", "S44", "S2", "S2", "S2", "S2", "S1",
    "S1",        "E44",       "E2",        "22",     "2",      "",    "",   "2",  "",   "E2", "E",
    "E",         "E",         "E",         "",       "",       "",    "22", "2",  "22"};

Bytes Compiler::compile() {
    if (deck.rooms.empty()) fail("no rooms");
    for (size_t i = 0; i < deck.rooms.size(); ++i)
        if (!room_index.emplace(deck.rooms[i].name, int(i)).second)
            fail("two rooms named '" + deck.rooms[i].name + "'");
    // Points 0 and 1 span the deck's width and points 1 and 2 its height: the plan viewer
    // takes them as the outline of what it exports. Unless a room has a corner there, no
    // segment uses them (a bounding corner can lie on no room's side but at its end).
    Point low{INT_MAX, INT_MAX}, high{INT_MIN, INT_MIN};
    for (const DeckRoom& r : deck.rooms)
        for (auto [x, y] : r.polygon) {
            low = {std::min(low.x, x), std::min(low.y, y)};
            high = {std::max(high.x, x), std::max(high.y, y)};
        }
    // The limits are still crossed as initialised when the loops met no corner at all.
    if (low.x > high.x) fail("no room has corners");
    for (Point corner : {low, Point{high.x, low.y}, high}) add_point(corner);
    // Every corner has to be in the list before the first outline() call, which searches the list
    // for corners on its sides and looks up its own with at().
    for (const DeckRoom& r : deck.rooms)
        for (auto [x, y] : r.polygon) add_point({x, y});

    // Segments, room by room; sector of room i is i + 1 (sector 0 is a dummy).
    std::vector<Segment> segments;
    for (size_t r = 0; r < deck.rooms.size(); ++r)
        for (auto& piece : split_convex(deck.rooms[r], outline(deck.rooms[r])))
            segments.push_back({int(r), piece, {}, {}});
    // An edge in one direction belongs to a single segment. A second segment with the same
    // direction would lie on the same side of it, so the two would cover common ground.
    std::map<uint32_t, std::pair<int, int>> directed; // edge key -> segment, edge
    for (size_t s = 0; s < segments.size(); ++s) {
        const auto& c = segments[s].corners;
        for (size_t e = 0; e < c.size(); ++e)
            if (!directed.emplace(edge_key(c[e], c[(e + 1) % c.size()]), std::pair{int(s), int(e)})
                     .second)
                fail("rooms overlap at corner " + std::to_string(c[e]));
    }
    auto pair_of = [](int a, int b) { return std::pair<int, int>(std::min(a, b), std::max(a, b)); };
    // The key ignores the order in which the description names the two rooms. A later trigger for
    // the same pair replaces an earlier one.
    std::map<std::pair<int, int>, std::pair<std::string, bool>> trigger_of;
    for (const DeckTrigger& t : deck.triggers)
        trigger_of[pair_of(room(t.room_a), room(t.room_b))] = {t.script, t.once};
    std::map<std::pair<int, int>, bool> blocked;
    for (auto& [a, b] : deck.impassable) blocked[pair_of(room(a), room(b))] = true;
    std::map<std::string, int> script_index;
    for (size_t i = 0; i < deck.scripts.size(); ++i) script_index[deck.scripts[i].name] = int(i);

    std::vector<MapSide> sides;
    std::map<std::pair<int, int>, uint16_t> side_of_points;
    std::map<std::pair<int, int>, uint32_t> first_side_between; // room pair -> edge key
    for (Segment& seg : segments) {
        const auto& c = seg.corners;
        for (size_t e = 0; e < c.size(); ++e) {
            const int a = c[e], b = c[(e + 1) % c.size()];
            auto back = directed.find(edge_key(b, a));
            const int other = back == directed.end() ? -1 : back->second.first;
            seg.neighbours.push_back(other);
            const int other_room = other < 0 ? -1 : segments[size_t(other)].room;
            // This edge is a cut made by split_convex() inside one room, so it gets a neighbour
            // but no side record.
            if (other_room == seg.room) {
                seg.sides.push_back(kNoSide);
                continue;
            }
            // The two segments along an edge share one side. Whichever is visited first creates
            // it, and the other finds it here, since the key disregards direction.
            auto known = side_of_points.find(std::minmax(a, b));
            if (known != side_of_points.end()) {
                seg.sides.push_back(known->second);
                continue;
            }
            const DeckRoom& mine = deck.rooms[size_t(seg.room)];
            const DeckRoom* face = &mine;
            if (other_room >= 0) {
                const DeckRoom& theirs = deck.rooms[size_t(other_room)];
                auto is_door = [](const DeckRoom& d) {
                    return d.room_type == 1 || (d.room_type >= 4 && d.room_type <= 7);
                };
                // A door lends its look to both of its faces. Otherwise the room listed later
                // wins: segments are visited in room order, so the side is created from the
                // earlier room. A block listed after the floor around it therefore shows its own
                // texture.
                if (is_door(theirs) || (!is_door(mine) && other_room > seg.room)) face = &theirs;
                // Where two rooms meet along several edges, emplace keeps the first, and that one
                // stands for the pair in the E operands of scripts.
                first_side_between.emplace(pair_of(seg.room, other_room), edge_key(a, b));
            }
            MapSide side{};
            side.first_point = uint16_t(a);
            side.second_point = uint16_t(b);
            side.direction = wall_direction(points[size_t(a)], points[size_t(b)]);
            // The solid texture applies only where no room lies behind the side; a negative value
            // leaves the wall texture there as well.
            side.lower_texture =
                uint8_t(other_room < 0 && face->solid_texture >= 0 ? face->solid_texture
                                                                   : face->wall_texture);
            side.upper_texture = uint8_t(face->upper_texture);
            side.trigger = 0xFF;
            if (other_room >= 0) {
                const auto rooms = pair_of(seg.room, other_room);
                if (blocked.count(rooms)) side.surface_flags |= kSideImpassable;
                if (auto t = trigger_of.find(rooms); t != trigger_of.end()) {
                    auto s = script_index.find(t->second.first);
                    if (s == script_index.end()) fail("no script '" + t->second.first + "'");
                    // The script number and the once flag share this byte; 0xFF, set above, stays
                    // where the pair has no trigger.
                    side.trigger = uint8_t(s->second | (t->second.second ? kTriggerOnce : 0));
                }
            }
            side_of_points[std::minmax(a, b)] = uint16_t(sides.size());
            seg.sides.push_back(uint16_t(sides.size()));
            sides.push_back(side);
        }
    }

    // Commands (shared when equal) and scripts.
    std::vector<Bytes> commands;
    std::vector<Bytes> scripts;
    for (const DeckScript& script : deck.scripts) {
        Bytes body;
        for (const DeckCommand& command : script.commands) {
            if (command.opcode < 0 || command.opcode > kLastOpcode)
                fail("script '" + script.name + "' has opcode " + std::to_string(command.opcode));
            Bytes bytes;
            // A command is its 16-bit opcode followed by the operands without padding. Opcode 0
            // with layout S22111111 takes 2 + 2 + 4 + 6 = 14 bytes.
            put_u16le(bytes, uint16_t(command.opcode));
            const std::string layout = kOperandLayouts[command.opcode];
            // Checked before the loop, so that each layout letter has an operand to read.
            if (layout.size() != command.operands.size())
                fail("script '" + script.name + "': opcode " + std::to_string(command.opcode) +
                     " takes " + std::to_string(layout.size()) + " operands");
            for (size_t k = 0; k < layout.size(); ++k) {
                const std::string& w = command.operands[k];
                switch (layout[k]) {
                case 'S':
                    put_u16le(bytes, uint16_t(room(w) + 1));
                    break;
                case 'E': {
                    const size_t bar = w.find('|');
                    if (bar == std::string::npos) fail("edge '" + w + "' is not ROOM|ROOM");
                    auto it = first_side_between.find(
                        pair_of(room(w.substr(0, bar)), room(w.substr(bar + 1))));
                    if (it == first_side_between.end()) fail("rooms of '" + w + "' do not meet");
                    put_u32le(bytes, it->second);
                    break;
                }
                case '1':
                    // Base 0 takes decimal as well as 0x notation. Negative numbers wrap to the
                    // operand's width: -128 is 0x80 here and 0xFF80 in two bytes.
                    bytes.push_back(uint8_t(std::stol(w, nullptr, 0)));
                    break;
                case '2':
                    put_u16le(bytes, uint16_t(std::stol(w, nullptr, 0)));
                    break;
                default:
                    // Read as long long, so that values up to 0xFFFFFFFF pass even where long has
                    // 32 bits.
                    put_u32le(bytes, uint32_t(std::stoll(w, nullptr, 0)));
                    break;
                }
            }
            // Encoded bytes are compared, not the text, so operands written 16 and 0x10 lead to
            // the same shared command.
            size_t index = 0;
            while (index < commands.size() && commands[index] != bytes) ++index;
            if (index == commands.size()) commands.push_back(bytes);
            body.push_back(uint8_t(index));
        }
        // A script is a row of one-byte command numbers up to this end mark.
        body.push_back(0xFF);
        scripts.push_back(body);
    }

    // Records: things stand on the floor of the room they are in.
    auto room_at = [&](int x, int y) -> int {
        // Zero counts as inside, so a point on a shared border goes to the segment found first,
        // which is the one of the room listed earlier.
        for (const Segment& seg : segments) {
            bool inside = true;
            for (size_t e = 0; e < seg.corners.size() && inside; ++e)
                inside =
                    cross(points[size_t(seg.corners[e])],
                          points[size_t(seg.corners[(e + 1) % seg.corners.size()])], {x, y}) <= 0;
            if (inside) return seg.room;
        }
        return -1;
    };
    std::vector<MonsterRecord> records;
    for (const DeckThing& t : deck.things) {
        const int r = room_at(t.x, t.y);
        if (r < 0) fail("a thing of kind " + std::to_string(t.kind) + " lies in no room");
        MonsterRecord rec{};
        rec.x = t.x;
        rec.y = t.y;
        rec.height = deck.rooms[size_t(r)].floor;
        rec.kind = t.kind;
        // Wraps any heading, negative ones too, into one full turn of 0x4000.
        rec.heading = t.heading & 0x3FFF;
        rec.speed = t.speed;
        rec.spawn = uint8_t(t.spawn);
        rec.segment = -1;
        rec.shooter = -1;
        records.push_back(rec);
    }
    // Spare records come after the things and are included in monster_count; the mark in x tells
    // them from occupied ones.
    for (int i = 0; i < deck.spare_records; ++i) {
        MonsterRecord rec{};
        rec.x = kEmptyRecord;
        rec.segment = -1;
        records.push_back(rec);
    }
    const int start_room = room_at(deck.start_x, deck.start_y);
    if (start_room < 0) fail("the start lies in no room");

    // Layout: header, start, points, sides, segments, sectors, commands, scripts, records. The
    // plan viewer reads the start directly behind the header.
    Bytes out(sizeof(DeckMapHeader), 0);
    DeckMapHeader h{};
    h.start = uint32_t(out.size());
    // Heights become smaller going up, so the start is 60 above the floor: a floor of -160 gives
    // -220.
    const MapStart start{int16_t(deck.start_x), int16_t(deck.start_y),
                         int16_t(deck.rooms[size_t(start_room)].floor - 60),
                         uint16_t(deck.start_direction & 7)};
    out.resize(out.size() + sizeof start);
    std::memcpy(out.data() + h.start, &start, sizeof start);
    h.point_count = uint32_t(points.size());
    h.side_count = uint32_t(sides.size());
    h.segment_count = uint32_t(segments.size());
    h.sector_count = uint32_t(deck.rooms.size() + 1);
    h.monster_count = uint32_t(records.size());
    h.script_count = uint32_t(scripts.size());
    h.command_count = uint32_t(commands.size());
    h.point_array = uint32_t(out.size());
    constexpr int16_t kViewEdgeDepth = 1000;
    for (const Point& p : points) {
        put_u16le(out, uint16_t(p.x));
        put_u16le(out, uint16_t(p.y));
        put_u32le(out, 0);
    }
    // Two further entries of the same 8 bytes follow the points without being counted in
    // point_count. Their first half is zero and the second holds -1000 or 1000 with depth 1000,
    // one to each side.
    for (int16_t view_x : {int16_t(-kViewEdgeDepth), kViewEdgeDepth}) {
        put_u32le(out, 0);
        put_u16le(out, uint16_t(view_x));
        put_u16le(out, uint16_t(kViewEdgeDepth));
    }
    // Copies structures exactly as they lie in memory, so the layout of MapSide and MapSector is
    // part of the map format.
    auto append = [&](const void* data, size_t size) {
        const uint8_t* b = static_cast<const uint8_t*>(data);
        out.insert(out.end(), b, b + size);
    };
    h.side_array = uint32_t(out.size());
    for (const MapSide& s : sides) append(&s, sizeof s);
    h.segment_data = uint32_t(out.size());
    std::vector<uint32_t> segment_offsets;
    std::vector<std::vector<uint16_t>> sector_sides(h.sector_count);
    for (const Segment& seg : segments) {
        segment_offsets.push_back(uint32_t(out.size()));
        const DeckRoom& r = deck.rooms[size_t(seg.room)];
        // The first byte joins the corner count with flags. A segment of n corners takes 4 + 2(n +
        // 1) + 4n bytes, 30 for a rectangle, so the table of offsets below is needed to find one.
        uint8_t shape = uint8_t(seg.corners.size());
        bool wall = false;
        for (int n : seg.neighbours) wall = wall || n < 0;
        if (wall) shape |= kSegmentSolidWalls;
        if (r.ceiling > r.floor) shape |= kSegmentTwoLevel;
        out.push_back(shape);
        out.push_back(0);
        put_u16le(out, uint16_t(seg.room + 1));
        for (int c : seg.corners) put_u16le(out, uint16_t(c));
        // The first corner is repeated at the end, so each edge can be read as two adjacent
        // entries without wrapping.
        put_u16le(out, uint16_t(seg.corners.front()));
        for (size_t e = 0; e < seg.corners.size(); ++e) {
            // A missing neighbour, -1, is stored as 0xFFFF.
            put_u16le(out, uint16_t(int16_t(seg.neighbours[e])));
            put_u16le(out, seg.sides[e]);
            auto& list = sector_sides[size_t(seg.room + 1)];
            if (seg.sides[e] != kNoSide &&
                std::find(list.begin(), list.end(), seg.sides[e]) == list.end())
                list.push_back(seg.sides[e]);
        }
    }
    // The dummy sector borrows side 0 so that its list is not empty; for a real room an empty list
    // is refused below.
    if (!sides.empty()) sector_sides[0].push_back(0);
    h.segment_table = uint32_t(out.size());
    for (uint32_t o : segment_offsets) put_u32le(out, o);

    std::vector<uint32_t> sector_offsets;
    for (uint32_t s = 0; s < h.sector_count; ++s) {
        sector_offsets.push_back(uint32_t(out.size()));
        MapSector sec{};
        std::vector<uint16_t> children;
        if (s == 0) {
            sec.light.current = 255;
            sec.ceiling = -256;
        } else {
            const DeckRoom& r = deck.rooms[s - 1];
            sec.light = r.light_block;
            // A room without a light block of its own gets one with the same level in all four
            // middle bytes.
            if (!r.has_light_block)
                sec.light = {
                    0, 0, uint8_t(r.light), uint8_t(r.light), uint8_t(r.light), uint8_t(r.light),
                    0, 0};
            sec.floor_motion = r.floor_motion;
            sec.ceiling_motion = r.ceiling_motion;
            sec.floor_u_scroll = r.floor_scroll_u;
            sec.floor_v_scroll = r.floor_scroll_v;
            sec.health_change = int8_t(r.health_change);
            sec.flags = uint8_t((r.animated ? kSectorAnimated : 0) |
                                (r.second_level ? kSectorSecondLevel : 0));
            sec.room_type = uint16_t(r.room_type);
            sec.ceiling = int16_t(r.ceiling);
            sec.floor = int16_t(r.floor);
            sec.ceiling_texture = uint16_t(r.ceiling_texture);
            sec.floor_texture = uint16_t(r.floor_texture);
            // Without a link the field stays 0, the number of the dummy sector.
            if (!r.linked.empty()) sec.linked_sector = uint16_t(room(r.linked) + 1);
            for (const std::string& c : r.children) children.push_back(uint16_t(room(c) + 1));
            if (sector_sides[s].empty()) fail("room '" + r.name + "' has no sides");
        }
        // Counted from the start of this sector's record. The extra entry is the end mark of the
        // child list: with two children the sides begin 6 bytes after the structure.
        sec.side_list_offset = uint16_t(sizeof(MapSector) + 2 * (children.size() + 1));
        append(&sec, sizeof sec);
        for (uint16_t c : children) put_u16le(out, c);
        put_u16le(out, 0xFFFF);
        for (uint16_t side : sector_sides[s]) put_u16le(out, side);
        put_u16le(out, 0xFFFF);
    }
    h.sector_table = uint32_t(out.size());
    for (uint32_t o : sector_offsets) put_u32le(out, o);

    // Writes the items back to back, then the table of their offsets, and stores the table's own
    // position through `table`. An empty list still gets a valid position, with no entries behind
    // it.
    auto put_list = [&](const std::vector<Bytes>& items, uint32_t& table) {
        std::vector<uint32_t> offsets;
        for (const Bytes& b : items) {
            offsets.push_back(uint32_t(out.size()));
            append(b.data(), b.size());
        }
        table = uint32_t(out.size());
        for (uint32_t o : offsets) put_u32le(out, o);
    };
    put_list(commands, h.command_table);
    put_list(scripts, h.script_table);
    std::vector<Bytes> record_bytes;
    for (const MonsterRecord& r : records) {
        Bytes b(sizeof r);
        std::memcpy(b.data(), &r, sizeof r);
        record_bytes.push_back(b);
    }
    put_list(record_bytes, h.monster_table);
    // Only now are all counts and offsets final, and the validator reads them from the buffer.
    std::memcpy(out.data(), &h, sizeof h);

    if (std::string f = validate_deck_map(out.data(), uint32_t(out.size())); !f.empty())
        fail("the compiled map is refused: " + f);
    return out;
}

} // namespace

// A new Compiler for each deck, so no points or room names carry over from an earlier one.
Bytes compile_deck(const DeckSource& deck) {
    return Compiler{deck, {}, {}, {}}.compile();
}

} // namespace forge
