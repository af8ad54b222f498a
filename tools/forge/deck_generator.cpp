/*
 * Grows a whole deck from a seed: halls on a grid, a random tree of corridors between them, then
 * doors and keys, alcoves, monsters and items. All chance comes from one generator whose state
 * moves with every draw, so a plan always gives the same deck, and a draw added or dropped changes
 * what follows. Halls go into deck.rooms first, which makes a hall's number its room number too.
 * `order` keeps the halls as the tree reached them, and later steps use it to stay away from the
 * start.
 */
#include "tools/forge/deck_generator.h"

#include <algorithm>
#include <array>

namespace forge {

namespace {

// Halls are at most 512 across, so neighbours stay at least 288 apart. Two alcoves 128 deep can
// face each other in that gap with 32 to spare.
constexpr int kPitch = 800;       // cell spacing of the hall grid
constexpr int kCorridorHalf = 48; // corridors are 96 wide
constexpr int kAlcove = 128;      // pod and pad alcoves are 128 square

struct Random {
    uint32_t state;
    // Uses bits 16 to 30 of the state, a number from 0 to 32767, and takes the remainder. n must
    // be above zero.
    int below(int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) & 0x7FFF) % n;
    }
};

struct Hall {
    int x0, y0, x1, y1;
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
};

struct Link {
    int from, to; // halls; `from` is nearer the start
    bool horizontal;
};

// The order of the corners does not have to suit the game, because the deck compiler turns
// outlines to its own winding.
std::vector<std::pair<int, int>> rect(int x0, int y0, int x1, int y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Indexed by plan.race. The last list is empty, and the monster loop then places nothing.
const std::array<std::vector<int>, 5> kRaceMonsters = {
    std::vector<int>{8, 9, 10, 11, 12, 13}, std::vector<int>{4, 5, 6, 7},
    std::vector<int>{14, 15, 16, 17, 18, 19}, std::vector<int>{0, 1, 2, 3}, std::vector<int>{}};

} // namespace

DeckSource generate_deck(const DeckPlan& plan) {
    Random rng{plan.seed * 2654435761u + 7};
    DeckSource deck;
    deck.path = plan.path;
    deck.spare_records = 32;
    const int cols = plan.columns, rows = plan.rows, count = cols * rows;
    // Centres the grid on the origin. With three columns ox is -1200 and the hall centres lie at x
    // = -800, 0 and 800.
    const int ox = -cols * kPitch / 2, oy = -rows * kPitch / 2;

    std::vector<Hall> halls;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            // Sizes run from 384 to 512 in steps of 32, so halving is exact and each hall's centre
            // is its grid point. A corridor drawn through the centre of one hall therefore also
            // meets the middle of the next.
            const int w = 384 + 32 * rng.below(5), h = 384 + 32 * rng.below(5);
            const int cx = ox + i * kPitch + kPitch / 2, cy = oy + j * kPitch + kPitch / 2;
            halls.push_back({cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2});
        }

    // A random spanning tree from the start hall, in the order it grows.
    const int start = rng.below(count);
    std::vector<int> order{start}, parent(size_t(count), -1);
    std::vector<bool> reached(size_t(count), false);
    reached[size_t(start)] = true;
    std::vector<Link> links;
    // Steps off the grid or into a reached hall are simply drawn again. Each success adds one hall
    // and one link, so the tree has count - 1 links and exactly one way between two halls.
    while (int(order.size()) < count) {
        const int from = order[size_t(rng.below(int(order.size())))];
        const int i = from % cols, j = from / cols;
        const int step = rng.below(4);
        const int ni = i + (step == 0) - (step == 1), nj = j + (step == 2) - (step == 3);
        if (ni < 0 || nj < 0 || ni >= cols || nj >= rows) continue;
        const int to = nj * cols + ni;
        if (reached[size_t(to)]) continue;
        reached[size_t(to)] = true;
        parent[size_t(to)] = from;
        order.push_back(to);
        links.push_back({from, to, nj == j});
    }

    std::vector<int> degree(size_t(count), 0);
    for (const Link& l : links) ++degree[size_t(l.from)], ++degree[size_t(l.to)];
    int lift_hall = -1;
    // Takes a dead end as the raised hall, so no route leads through it. The hall reached last has
    // nothing grown from it and fits at once; a deck of one hall has none.
    for (auto it = order.rbegin(); it != order.rend() && lift_hall < 0; ++it)
        if (*it != start && degree[size_t(*it)] == 1) lift_hall = *it;

    for (int h = 0; h < count; ++h) {
        DeckRoom r;
        r.name = "hall" + std::to_string(h);
        const Hall& g = halls[size_t(h)];
        r.polygon = rect(g.x0, g.y0, g.x1, g.y1);
        r.floor = h == lift_hall ? -160 : 0;
        r.ceiling = h == lift_hall ? -416 : -256 - 32 * rng.below(3);
        r.light = 150 + rng.below(106);
        r.floor_texture = 1 + rng.below(3); // plates, grating, tiles
        r.ceiling_texture = 5;              // lit panels
        r.wall_texture = 6 + rng.below(3);  // plating, ribs, pipes
        r.upper_texture = 9;
        deck.rooms.push_back(r);
    }
    if (count > 1) {
        // The first hall reached from the start gets a light block with its full and half level,
        // for example 200 and 100.
        DeckRoom& breathing = deck.rooms[size_t(order[1])];
        const uint8_t l = uint8_t(breathing.light);
        breathing.light_block = {4, 0, l, l, uint8_t(l / 2), uint8_t(l / 2), 0, 8};
        breathing.has_light_block = breathing.animated = true;
    }

    // Corridors: hall, corridor, door, corridor, hall. Up to two doors are locked.
    int keys = 0;
    for (size_t k = 0; k < links.size(); ++k) {
        const Link& l = links[k];
        // The lower number is the left or upper hall, whichever way the tree grew, so "near"
        // always touches that hall and "far" the other.
        const Hall& a = halls[size_t(std::min(l.from, l.to))];
        const Hall& b = halls[size_t(std::max(l.from, l.to))];
        const std::string id = std::to_string(k);
        std::vector<std::pair<int, int>> near_part, door, far_part;
        if (l.horizontal) {
            // With a.x1 = -576 and b.x0 = -192 the middle is -384: the near part ends at -392, the
            // door is 16 thick and the far part begins at -376.
            const int y = a.cy(), xm = (a.x1 + b.x0) / 2;
            near_part = rect(a.x1, y - kCorridorHalf, xm - 8, y + kCorridorHalf);
            door = rect(xm - 8, y - kCorridorHalf, xm + 8, y + kCorridorHalf);
            far_part = rect(xm + 8, y - kCorridorHalf, b.x0, y + kCorridorHalf);
        } else {
            const int x = a.cx(), ym = (a.y1 + b.y0) / 2;
            near_part = rect(x - kCorridorHalf, a.y1, x + kCorridorHalf, ym - 8);
            door = rect(x - kCorridorHalf, ym - 8, x + kCorridorHalf, ym + 8);
            far_part = rect(x - kCorridorHalf, ym + 8, x + kCorridorHalf, b.y0);
        }
        const std::string hall_a = "hall" + std::to_string(std::min(l.from, l.to));
        const std::string hall_b = "hall" + std::to_string(std::max(l.from, l.to));
        const bool to_lift = l.to == lift_hall;
        // The way to a raised hall is tall and has no door: a body the lift holds up walks
        // off it back to the corridor's floor, which a door or a low ceiling would bar.
        auto corridor = [&](const std::string& name, std::vector<std::pair<int, int>> poly,
                            bool lift) {
            DeckRoom r;
            r.name = name;
            r.polygon = std::move(poly);
            r.ceiling = to_lift ? -480 : -200;
            r.room_type = lift ? 2 : 0;
            r.light = 200;
            r.floor_texture = lift ? 13 : 2;
            r.ceiling_texture = 4;
            r.wall_texture = lift ? 12 : 7;
            r.upper_texture = 9;
            deck.rooms.push_back(r);
        };
        // Only the corridor half that touches the raised hall becomes the lift.
        const bool lift_is_b = to_lift && std::max(l.from, l.to) == lift_hall;
        corridor("near" + id, near_part, to_lift && !lift_is_b);
        corridor("far" + id, far_part, lift_is_b);
        const int choice = to_lift ? 0 : rng.below(6);
        if (to_lift) rng.below(6); // the draws of the rest of the deck stay as they were
        if (choice == 0) {
            corridor("open" + id, door, false); // an open arch
            continue;
        }
        DeckRoom d;
        d.name = "door" + id;
        d.polygon = door;
        // Floor and ceiling at the same height leave no opening, so the door starts closed.
        d.floor = d.ceiling = 0;
        d.wall_texture = d.upper_texture = 10;
        d.floor_texture = 1;
        d.ceiling_texture = 4;
        // Once two keys are out, a draw of 1 gives an ordinary door.
        const bool locked = choice == 1 && keys < 2 && !to_lift;
        d.room_type = locked ? 4 : 1;
        if (locked) d.wall_texture = d.upper_texture = 11;
        deck.rooms.push_back(d);
        if (!locked) continue;
        // Two colours belong to each remainder of the seed by 4: seed 5 gives 2 and 3. The key on
        // the floor is kind 0x80 plus the colour.
        const int colour = keys++ + int(plan.seed % 4) * 2;
        const std::string script = "unlock" + id;
        deck.scripts.push_back({script,
                                {{28, {std::to_string(colour), "0"}},
                                 {0, {d.name, "-128", "-128", "0", "0", "0", "0", "0", "0"}}}});
        // The same script hangs on both corridor mouths, so it runs when the door is approached
        // from either hall.
        deck.triggers.push_back({hall_a, "near" + id, script, false});
        deck.triggers.push_back({hall_b, "far" + id, script, false});
        // The key lies in the hall nearer the start. As the halls form a tree, it can be reached
        // without passing the door it opens.
        const Hall& keep = halls[size_t(l.from)];
        deck.things.push_back({0x80 + colour, keep.cx() + 64, keep.cy() - 64, 0, 0, 0});
    }

    // Alcoves on the north and south walls of each hall where no corridor meets them.
    struct Slot {
        int hall, x0;
        bool north;
    };
    std::vector<Slot> slots;
    // Only vertical links touch the north and south walls. The hall with the higher number is the
    // southern one, so the corridor meets its north wall.
    auto has_link = [&](int h, bool north) {
        for (const Link& l : links) {
            if (l.horizontal) continue;
            const int upper = std::min(l.from, l.to), lower = std::max(l.from, l.to);
            if ((north && lower == h) || (!north && upper == h)) return true;
        }
        return false;
    };
    for (int h : order) {
        const Hall& g = halls[size_t(h)];
        for (bool north : {true, false}) {
            slots.push_back({h, g.x0 + 16, north});
            // A middle alcove needs a width of 448: the corner alcove ends at x0 + 144 and the
            // middle one starts at x0 + 160. In a hall of 384 a corridor begins exactly at x0 +
            // 144, so it does not overlap the corner alcoves.
            if (!has_link(h, north) && g.x1 - g.x0 >= 448)
                slots.push_back({h, g.cx() - kAlcove / 2, north});
            slots.push_back({h, g.x1 - 16 - kAlcove, north});
        }
    }
    size_t next_slot = 0;
    // `dir` points out of the hall, so y_wall + dir * depth moves into the alcove on either wall.
    auto alcove_y = [&](const Slot& s, int& y_wall, int& dir) {
        const Hall& g = halls[size_t(s.hall)];
        y_wall = s.north ? g.y0 : g.y1;
        dir = s.north ? -1 : 1;
    };
    auto pad = [&](const std::string& name, int type, const Slot& s) {
        int yw, dir;
        alcove_y(s, yw, dir);
        DeckRoom r;
        r.name = name;
        r.polygon = rect(s.x0, std::min(yw, yw + dir * kAlcove), s.x0 + kAlcove,
                         std::max(yw, yw + dir * kAlcove));
        r.room_type = type;
        r.light = 255;
        r.floor_texture = 40;
        r.wall_texture = r.upper_texture = 41;
        r.floor = deck.rooms[size_t(s.hall)].floor;
        r.ceiling = r.floor - 256;
        deck.rooms.push_back(r);
    };
    // The slots follow `order`, so the first one belongs to the start hall.
    pad("padhome", 10, slots[next_slot++]);
    if (plan.next_deck_pad) {
        // The farthest hall from the start that is not the raised one.
        size_t far = slots.size() - 1;
        while (slots[far].hall == lift_hall || slots[far].hall == start) --far;
        pad("padnext", 9, slots[far]);
        // Removed so that no pod is built over the pad.
        slots.erase(slots.begin() + long(far));
    }
    for (int group = 0; plan.pods && group < 18 && next_slot < slots.size(); ++group) {
        const Slot& s = slots[next_slot++];
        int yw, dir;
        alcove_y(s, yw, dir);
        const int floor = deck.rooms[size_t(s.hall)].floor;
        const int a = s.x0;
        // Depth is measured from the hall's wall, which lets one set of numbers serve both walls;
        // on the north side the shape is mirrored.
        auto y = [&](int depth) { return yw + dir * depth; };
        const std::string g = "pod" + std::to_string(group);
        DeckRoom f;
        f.name = g + "floor";
        // The alcove's square with two bites taken from its back: 64 by 64 for the pedestal and 16
        // by 16 for the column. The three rooms fill the square without overlapping.
        f.polygon = {{a, y(0)},         {a, y(128)},      {a + 32, y(128)},  {a + 32, y(64)},
                     {a + 96, y(64)},   {a + 96, y(112)}, {a + 112, y(112)}, {a + 112, y(128)},
                     {a + 128, y(128)}, {a + 128, y(0)}};
        f.floor = floor;
        f.ceiling = floor - 224;
        // Each group owns four room types, with the part in the low two bits: group 3 uses 28 for
        // the pedestal, 29 for the column and 30 for the floor.
        f.room_type = 16 + 4 * group + 2;
        f.floor_texture = 30;
        f.wall_texture = f.upper_texture = 32;
        f.light = 230;
        // The copies are taken before `linked` is set, so both parts point to the floor room while
        // the floor itself has no link.
        DeckRoom p = f, c = f;
        p.name = g + "pedestal";
        p.polygon = rect(a + 32, std::min(y(64), y(128)), a + 96, std::max(y(64), y(128)));
        p.floor = floor - 64;
        p.room_type = 16 + 4 * group;
        p.linked = f.name;
        // The pod's faces only on the block: the wall behind it stays the alcove's.
        p.floor_texture = 33;
        p.wall_texture = 34;
        p.solid_texture = c.solid_texture = 32;
        c.name = g + "column";
        c.polygon = rect(a + 96, std::min(y(112), y(128)), a + 112, std::max(y(112), y(128)));
        c.floor = floor - 8;
        c.room_type = 16 + 4 * group + 1;
        c.linked = f.name;
        c.floor_texture = c.wall_texture = 35;
        // The floor goes in first: the compiler gives a shared side the look of the later room,
        // which is how the block and the column show their own faces.
        deck.rooms.push_back(f);
        deck.rooms.push_back(p);
        deck.rooms.push_back(c);
    }

    // Monsters of the race and bonus energy, away from the start hall.
    const std::vector<int>& kinds = kRaceMonsters[size_t(plan.race)];
    for (int m = 0; m < plan.monsters && !kinds.empty() && count > 1; ++m) {
        // Index 0 of `order` is the start hall, so adding 1 keeps monsters out of it.
        int h = order[size_t(1 + rng.below(count - 1))];
        const Hall& g = halls[size_t(h)];
        // Positions keep 64 clear of the walls. Headings are eighths of the 0x4000 circle. The
        // braces evaluate from left to right, which fixes the order of the draws.
        deck.things.push_back({kinds[size_t(rng.below(int(kinds.size())))],
                               g.x0 + 64 + rng.below(g.x1 - g.x0 - 128),
                               g.y0 + 64 + rng.below(g.y1 - g.y0 - 128), rng.below(8) * 0x800,
                               48 + 8 * rng.below(5), 0x20});
    }
    // The plan's own items, one a hall from the last reached back toward the start.
    for (size_t k = 0; k < plan.items.size() && count > 1; ++k) {
        // With four halls the items go to order[3], order[2], order[1] and then order[3] again,
        // never to the start hall.
        const int h = order[size_t(count - 1) - k % size_t(count - 1)];
        deck.things.push_back(
            {plan.items[k], halls[size_t(h)].cx(), halls[size_t(h)].cy(), 0, 0, 0});
    }
    for (int e = 0; e < 2 && count > 1; ++e) {
        const Hall& g = halls[size_t(order[size_t(1 + rng.below(count - 1))])];
        // Bonus energy lies on the opposite diagonal from a key, and items lie at the centre, so
        // the three kinds do not cover each other in one hall.
        deck.things.push_back({0xAA + rng.below(15), g.cx() - 64, g.cy() + 64, 0, 0, 0});
    }

    const Hall& s = halls[size_t(start)];
    deck.start_x = s.cx();
    deck.start_y = s.cy();
    deck.start_direction = rng.below(8);
    return deck;
}

} // namespace forge
