// The complete check of a deck map before anything uses it: every count, offset and index
// inside the file and its tables, list ends present, segments contiguous, neighbours that
// name each other, scripts and commands that refer to what exists. The game runs it on
// every map it loads; the forge runs it on every map it writes.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/deck/world/deck_map_format.h"

namespace deck_validation {

// A view of the file's bytes that does not own them. The readers below do no bounds check of their
// own, so a caller must first have shown with fits() that the range lies inside.
struct MapBytes {
    const uint8_t* data;
    uint32_t size;

    // Subtracting instead of adding keeps the test free of overflow, and the first half stops
    // `size - offset` from wrapping. With size 100, offset 96 admits 4 bytes but not 5, and offset
    // 101 fails at once.
    bool fits(uint64_t offset, uint64_t length) const {
        return offset <= size && length <= size - offset;
    }
    // Copied rather than read through a cast pointer, because an offset from the file may be odd.
    uint16_t u16(uint32_t offset) const {
        uint16_t v;
        std::memcpy(&v, data + offset, 2);
        return v;
    }
    uint32_t u32(uint32_t offset) const {
        uint32_t v;
        std::memcpy(&v, data + offset, 4);
        return v;
    }
    // T must be a plain struct whose layout in memory matches the file byte for byte, since the
    // bytes are copied straight over it.
    template <typename T> T record(uint32_t offset) const {
        T v;
        std::memcpy(&v, data + offset, sizeof(T));
        return v;
    }
};

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments of each call against its format text.
inline std::string fault(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string fault(const char* format, ...) {
    // A longer message is cut to 159 characters and still ends in a zero, as vsnprintf guarantees
    // for a non-empty buffer.
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Corner words start 4 bytes into the record. There is one more of them than the segment has
// corners, so `i` may equal the corner count and then reads the repeated first corner.
inline uint16_t corner(const MapBytes& m, uint32_t segment, int i) {
    return m.u16(segment + 4 + 2 * uint32_t(i));
}
// Edges follow the corner words: 4 bytes of head plus 2 * (corners + 1) gives 6 + 2 * corners.
// With 4 corners, edge 0 lies at byte 14 and edge 3 at byte 26.
inline MapEdge edge(const MapBytes& m, uint32_t segment, int corners, int i) {
    return m.record<MapEdge>(segment + 6 + 2 * uint32_t(corners) + 4 * uint32_t(i));
}

// Runs before the other checks, so that the table sizes and vectors they derive from these counts
// stay bounded. A count equal to its limit passes.
inline std::string check_counts(const MapBytes&, const DeckMapHeader& h) {
    struct Limit {
        const char* what;
        uint32_t count, most;
    };
    const Limit limits[] = {{"points", h.point_count, kMaxMapPoints},
                            {"sides", h.side_count, kMaxMapSides},
                            {"segments", h.segment_count, kMaxMapSegments},
                            {"sectors", h.sector_count, kMaxMapSectors},
                            {"monster records", h.monster_count, kMaxMonsterRecords},
                            {"scripts", h.script_count, kMaxMapScripts},
                            {"commands", h.command_count, kMaxMapCommands}};
    for (const Limit& l : limits)
        if (l.count > l.most) return fault("%u %s, more than %u", l.count, l.what, l.most);
    return {};
}

// Once this passes, the later checks read table entries without asking fits() again. What the
// entries point at is still unproven and is checked record by record.
inline std::string check_tables(const MapBytes& m, const DeckMapHeader& h) {
    struct Table {
        const char* what;
        uint32_t offset;
        uint64_t bytes;
    };
    // Sizes are 64-bit so that a product cannot wrap. The point array needs room for two points
    // beyond its count. The segment data has length 0 here because its records vary in size;
    // check_segments measures them.
    const Table tables[] = {{"script table", h.script_table, 4ull * h.script_count},
                            {"command table", h.command_table, 4ull * h.command_count},
                            {"monster table", h.monster_table, 4ull * h.monster_count},
                            {"sector table", h.sector_table, 4ull * h.sector_count},
                            {"segment table", h.segment_table, 4ull * h.segment_count},
                            {"side array", h.side_array, 16ull * h.side_count},
                            {"point array", h.point_array, 8ull * (h.point_count + 2)},
                            {"segment data", h.segment_data, 0},
                            {"start record", h.start, sizeof(MapStart)}};
    for (const Table& t : tables)
        if (!m.fits(t.offset, t.bytes)) return fault("the %s lies outside the file", t.what);
    return {};
}

// Accepts both orders because a side may be written against the direction in which a segment walks
// the same edge.
inline bool same_edge(uint16_t a0, uint16_t a1, uint16_t b0, uint16_t b1) {
    return (a0 == b0 && a1 == b1) || (a0 == b1 && a1 == b0);
}

// Works in two passes, because an edge may name a segment further on, whose offset and corner
// count are proven only when the first pass is over. The offsets gathered here also serve
// check_overlaps.
inline std::string check_segments(const MapBytes& m, const DeckMapHeader& h,
                                  std::vector<uint32_t>& offsets, bool with_monster_chains) {
    // Where the next record has to start: first at segment_data, then right behind the record
    // before. A gap is refused just like an overlap.
    uint32_t next = h.segment_data;
    for (uint32_t i = 0; i < h.segment_count; ++i) {
        const uint32_t at = m.u32(h.segment_table + 4 * i);
        if (at != next) return fault("segment %u does not follow segment %d", i, int(i) - 1);
        // The fixed head is proven first, because the corner count that gives the full size is
        // inside it.
        if (!m.fits(at, sizeof(MapSegment))) return fault("segment %u lies outside the file", i);
        const MapSegment head = m.record<MapSegment>(at);
        // A chain head is a link index plus one, so 0 means no chain. In a map file it must be 0,
        // since the links it would refer to exist only in a running game.
        if (head.chain_head != 0 && !with_monster_chains)
            return fault("segment %u holds a monster chain", i);
        const int n = head.shape & kSegmentCornerMask;
        if (n < kMinSegmentCorners || n > kMaxSegmentCorners)
            return fault("segment %u has %d corners", i, n);
        // The second range test covers the corner and edge words, whose number is known only now.
        if (!m.fits(at, segment_record_size(n)))
            return fault("segment %u lies outside the file", i);
        const uint32_t sector = head.sector_word & kSectorIndexMask;
        if (sector >= h.sector_count)
            return fault("segment %u names sector %u of %u", i, sector, h.sector_count);
        // Runs to `n` inclusive to take in the repeated first corner.
        for (int c = 0; c <= n; ++c)
            if (corner(m, at, c) >= h.point_count)
                return fault("segment %u names point %u of %u", i, corner(m, at, c), h.point_count);
        // The repeat lets edge e run from corner e to corner e + 1 without wrapping round at the
        // last edge.
        if (corner(m, at, n) != corner(m, at, 0))
            return fault("segment %u does not repeat its first corner", i);
        for (int e = 0; e < n; ++e) {
            const MapEdge ed = edge(m, at, n, e);
            // -1 marks an edge without a neighbour; other negative values are refused.
            if (ed.neighbour < -1 ||
                (ed.neighbour >= 0 && uint32_t(ed.neighbour) >= h.segment_count))
                return fault("segment %u names neighbour %d of %u", i, ed.neighbour,
                             h.segment_count);
            if (ed.neighbour >= 0 && uint32_t(ed.neighbour) == i)
                return fault("segment %u is its own neighbour", i);
            // Compared as a whole word, before the top bit is masked off to get the side index.
            if (ed.side == kNoSide) continue;
            const uint32_t side = ed.side & 0x7FFF;
            if (side >= h.side_count)
                return fault("segment %u names side %u of %u", i, side, h.side_count);
            const MapSide s = m.record<MapSide>(h.side_array + 16 * side);
            // The side must join the same two points as the edge, in either order; a valid index
            // alone is not enough.
            if (!same_edge(s.first_point & 0x7FFF, s.second_point & 0x7FFF, corner(m, at, e),
                           corner(m, at, e + 1)))
                return fault("segment %u edge %d names side %u of other points", i, e, side);
        }
        offsets.push_back(at);
        next = at + segment_record_size(n);
    }
    // Neighbours name each other through the shared edge.
    for (uint32_t i = 0; i < h.segment_count; ++i) {
        const uint32_t at = offsets[i];
        const int n = m.record<MapSegment>(at).shape & kSegmentCornerMask;
        for (int e = 0; e < n; ++e) {
            const int16_t other = edge(m, at, n, e).neighbour;
            if (other < 0) continue;
            const uint32_t ot = offsets[uint32_t(other)];
            const int on = m.record<MapSegment>(ot).shape & kSegmentCornerMask;
            bool back = false;
            // Two neighbours walk their shared edge in opposite directions. If this edge runs from
            // point 5 to point 9, the other segment needs an edge from 9 to 5 that names this one.
            for (int j = 0; j < on && !back; ++j)
                back = edge(m, ot, on, j).neighbour == int16_t(i) &&
                       corner(m, ot, j) == corner(m, at, e + 1) &&
                       corner(m, ot, j + 1) == corner(m, at, e);
            if (!back)
                return fault("segment %u edge %d: segment %d does not name it back", i, e, other);
        }
    }
    return {};
}

// A disabled trigger may hold any script number, since it cannot run. Commands that enable
// triggers are tested for this separately in check_commands. A map without scripts passes if its
// triggers are all disabled.
inline std::string check_trigger(uint8_t trigger, const DeckMapHeader& h, const char* where,
                                 uint32_t index) {
    if ((trigger & kTriggerDisabled) == 0 && (trigger & kTriggerScriptMask) >= h.script_count)
        return fault("%s %u triggers script %u of %u", where, index, trigger & kTriggerScriptMask,
                     h.script_count);
    return {};
}

inline std::string check_sides(const MapBytes& m, const DeckMapHeader& h) {
    for (uint32_t i = 0; i < h.side_count; ++i) {
        const MapSide s = m.record<MapSide>(h.side_array + 16 * i);
        // The top bit of each point word is not part of the index, so it is masked off before the
        // comparison.
        if ((s.first_point & 0x7FFF) >= h.point_count || (s.second_point & 0x7FFF) >= h.point_count)
            return fault("side %u names a point beyond %u", i, h.point_count);
        if (std::string f = check_trigger(s.trigger, h, "side", i); !f.empty()) return f;
    }
    return {};
}

// Loads each sector and its lists first, then tests the links, then looks for loops among the
// children. The later steps need the whole set, because a link or child may name a sector with a
// higher number.
inline std::string check_sectors(const MapBytes& m, const DeckMapHeader& h) {
    std::vector<std::vector<uint16_t>> children(h.sector_count);
    std::vector<MapSector> sectors(h.sector_count);
    for (uint32_t i = 0; i < h.sector_count; ++i) {
        const uint32_t at = m.u32(h.sector_table + 4 * i);
        if (!m.fits(at, sizeof(MapSector))) return fault("sector %u lies outside the file", i);
        sectors[i] = m.record<MapSector>(at);
        // The side list is found by an offset counted from the sector record itself, not from the
        // start of the file.
        uint32_t list = at + sectors[i].side_list_offset;
        for (uint32_t k = 0;; ++k, list += 2) {
            if (!m.fits(list, 2)) return fault("sector %u has no end to its side list", i);
            const int16_t side = int16_t(m.u16(list));
            if (side < 0) {
                // At least one side is required, because a sector's effects are played at the
                // first point of its first side.
                if (k == 0) return fault("sector %u has an empty side list", i);
                break;
            }
            if (uint32_t(side) >= h.side_count)
                return fault("sector %u lists side %d of %u", i, side, h.side_count);
        }
        // The child list has no offset of its own: it starts right behind the sector record and
        // ends at a word with the top bit set. It may be empty.
        for (uint32_t child = at + sizeof(MapSector);; child += 2) {
            if (!m.fits(child, 2)) return fault("sector %u has no end to its child list", i);
            const uint16_t c = m.u16(child);
            if (c & 0x8000) break;
            if (c >= h.sector_count)
                return fault("sector %u lists child %u of %u", i, c, h.sector_count);
            children[i].push_back(c);
        }
    }
    for (uint32_t i = 0; i < h.sector_count; ++i) {
        const MapSector& s = sectors[i];
        // In an ordinary room the ceiling value is below the floor value; a two-level sector has
        // them the other way round. Equal values count as neither, so such a sector cannot serve
        // as the link of a two-level one.
        const bool two_level = s.ceiling > s.floor;
        // Scripts can make any sector two-level while playing, so every link is followed.
        if (s.linked_sector >= h.sector_count)
            return fault("sector %u links sector %u of %u", i, s.linked_sector, h.sector_count);
        if (two_level) {
            const MapSector& l = sectors[s.linked_sector];
            if (!(l.ceiling < l.floor))
                return fault("two-level sector %u links sector %u, which is not an ordinary room",
                             i, s.linked_sector);
        }
    }
    // No sector may be among its own children, however deep (commands 9 and 11 recurse).
    std::vector<uint8_t> state(h.sector_count, 0); // 0 new, 1 on the path, 2 done
    // Depth-first walk with its own stack, so deep nesting cannot exhaust the call stack. Meeting
    // a sector still on the path means a loop. Two parents may share a child: with 0 over 1 and 2,
    // and both over 3, sector 3 is done when 2 reaches it and is skipped.
    for (uint32_t root = 0; root < h.sector_count; ++root) {
        if (state[root]) continue;
        std::vector<std::pair<uint32_t, size_t>> path{{root, 0}};
        state[root] = 1;
        while (!path.empty()) {
            // These are references into the vector. The push_back below may move its elements, so
            // neither may be used after it.
            auto& [sector, next] = path.back();
            if (next == children[sector].size()) {
                state[sector] = 2;
                path.pop_back();
                continue;
            }
            // The position is advanced before the child is entered, so the walk resumes with the
            // next child when it comes back.
            const uint16_t c = children[sector][next++];
            if (state[c] == 1) return fault("sector %u is among its own children", c);
            if (state[c] == 0) {
                state[c] = 1;
                path.push_back({c, 0});
            }
        }
    }
    return {};
}

// A script is a run of command numbers, one byte each, ended by a byte with the top bit set. A
// script can therefore name commands 0 to 127 only, and it may be empty.
inline std::string check_scripts(const MapBytes& m, const DeckMapHeader& h) {
    for (uint32_t i = 0; i < h.script_count; ++i) {
        uint32_t at = m.u32(h.script_table + 4 * i);
        for (;; ++at) {
            if (!m.fits(at, 1)) return fault("script %u has no end", i);
            const int8_t command = int8_t(m.data[at]);
            if (command < 0) break;
            if (uint32_t(command) >= h.command_count)
                return fault("script %u runs command %d of %u", i, command, h.command_count);
        }
    }
    return {};
}

// Opcodes 0 to 11 take a sector index as their first operand word. A new opcode that does so must
// be added here, or its operand goes unchecked.
inline bool names_sector(int opcode) {
    return opcode <= 11;
}
// These opcodes start with the two point indices of an edge. Opcodes in neither group have no
// sector or edge operand tested.
inline bool names_edge(int opcode) {
    return opcode == 12 || opcode == 13 || (opcode >= 20 && opcode <= 24);
}

// Each command is an opcode word followed by as many operand bytes as kCommandOperandBytes gives
// for it.
inline std::string check_commands(const MapBytes& m, const DeckMapHeader& h) {
    for (uint32_t i = 0; i < h.command_count; ++i) {
        const uint32_t at = m.u32(h.command_table + 4 * i);
        if (!m.fits(at, 2)) return fault("command %u lies outside the file", i);
        const uint16_t opcode = m.u16(at);
        // Must come before the size test, which uses the opcode as an index into
        // kCommandOperandBytes.
        if (opcode > kLastOpcode) return fault("command %u has opcode %u", i, opcode);
        if (!m.fits(at + 2, kCommandOperandBytes[opcode]))
            return fault("command %u lies outside the file", i);
        const uint32_t operands = at + 2;
        if (names_sector(opcode) && m.u16(operands) >= h.sector_count)
            return fault("command %u names sector %u of %u", i, m.u16(operands), h.sector_count);
        if (names_edge(opcode)) {
            const uint16_t p0 = m.u16(operands) & 0x7FFF, p1 = m.u16(operands + 2) & 0x7FFF;
            if (p0 >= h.point_count || p1 >= h.point_count)
                return fault("command %u names an edge of points beyond %u", i, h.point_count);
        }
        // The low byte of the third operand word is a trigger, held to the same rule as a trigger
        // stored in a side.
        if (opcode == 20)
            if (std::string f = check_trigger(uint8_t(m.u16(operands + 4)), h, "command", i);
                !f.empty())
                return f;
        if (opcode >= 21 && opcode <= 23) {
            // Enabling a trigger: every side of the edge must name an existing script.
            const uint16_t p0 = m.u16(operands), p1 = m.u16(operands + 2);
            for (uint32_t s = 0; s < h.side_count; ++s) {
                const MapSide side = m.record<MapSide>(h.side_array + 16 * s);
                if (!same_edge(side.first_point, side.second_point, p0, p1)) continue;
                // The disabled bit is ignored on purpose here: check_sides lets a disabled trigger
                // name a missing script, and this command could bring it to life.
                if ((side.trigger & kTriggerScriptMask) >= h.script_count)
                    return fault("command %u enables side %u, whose script %u is missing", i, s,
                                 side.trigger & kTriggerScriptMask);
            }
        }
        if (opcode == 28 && m.u16(operands) >= kDoorKeyCount)
            return fault("command %u tests key %u", i, m.u16(operands));
        if (opcode == 29 && m.u16(operands) >= kOverlayScreenCount)
            return fault("command %u opens screen %u", i, m.u16(operands));
    }
    return {};
}

// Two separate ranges: monsters count up from 0 and items from 0x80. Anything between them or
// beyond the items is refused.
inline bool known_kind(int32_t kind) {
    return (kind >= 0 && kind < kMonsterKindCount) ||
           (kind >= 0x80 && kind < 0x80 + kItemKindCount);
}

inline std::string check_monsters(const MapBytes& m, const DeckMapHeader& h) {
    for (uint32_t i = 0; i < h.monster_count; ++i) {
        const uint32_t at = m.u32(h.monster_table + 4 * i);
        if (!m.fits(at, sizeof(MonsterRecord)))
            return fault("monster record %u lies outside the file", i);
        const MonsterRecord r = m.record<MonsterRecord>(at);
        // The marker in x makes the whole record empty, so its other fields may hold anything.
        if (r.x == kEmptyRecord) continue;
        if (!known_kind(r.kind)) return fault("monster record %u has kind %d", i, r.kind);
        // Places are walked with 16-bit differences.
        if (r.x != int16_t(r.x) || r.y != int16_t(r.y))
            return fault("monster record %u stands at %d, %d", i, r.x, r.y);
    }
    return {};
}

// The bytes of the side list or child list that starts at `at`, its end word included.
inline uint32_t word_list_bytes(const MapBytes& m, uint32_t at, bool (*ends)(uint16_t)) {
    // The count starts with one word and grows until the last word counted is the end, so the list
    // 3, 7, 0xFFFF gives 6 bytes. There is no bounds test: check_sectors must already have found
    // the end.
    uint32_t bytes = 2;
    while (!ends(m.u16(at + bytes - 2))) bytes += 2;
    return bytes;
}

// Relocation and play change the tables and records in place, so no two of them may share
// a byte: a table over a record would be changed after it was checked.
inline std::string check_overlaps(const MapBytes& m, const DeckMapHeader& h,
                                  const std::vector<uint32_t>& segments) {
    struct Region {
        // The end is exclusive, so regions that merely touch do not overlap.
        uint32_t begin, end;
        std::string what;
    };
    std::vector<Region> regions;
    // An empty table takes up no bytes and is left out; its offset may then fall inside another
    // region without harm.
    auto add = [&regions](uint32_t begin, uint64_t bytes, std::string what) {
        if (bytes != 0) regions.push_back({begin, uint32_t(begin + bytes), std::move(what)});
    };
    add(0, sizeof(DeckMapHeader), "the header");
    add(h.script_table, 4ull * h.script_count, "the script table");
    add(h.command_table, 4ull * h.command_count, "the command table");
    add(h.monster_table, 4ull * h.monster_count, "the monster table");
    add(h.sector_table, 4ull * h.sector_count, "the sector table");
    add(h.segment_table, 4ull * h.segment_count, "the segment table");
    add(h.side_array, 16ull * h.side_count, "the side array");
    add(h.point_array, 8ull * (h.point_count + 2), "the point array");
    add(h.start, sizeof(MapStart), "the start record");
    // The segments were shown to be contiguous, so one region from the first to the end of the
    // last covers them all.
    if (!segments.empty()) {
        const uint32_t last = segments.back();
        add(h.segment_data,
            last - h.segment_data +
                segment_record_size(m.record<MapSegment>(last).shape & kSegmentCornerMask),
            "the segments");
    }
    // Each table entry adds its own region, so two entries that point at the same script are
    // reported as an overlap. The same goes for commands, monster records and sectors.
    for (uint32_t i = 0; i < h.script_count; ++i) {
        const uint32_t at = m.u32(h.script_table + 4 * i);
        uint32_t bytes = 1;
        while (int8_t(m.data[at + bytes - 1]) >= 0) ++bytes;
        add(at, bytes, fault("script %u", i));
    }
    for (uint32_t i = 0; i < h.command_count; ++i) {
        const uint32_t at = m.u32(h.command_table + 4 * i);
        add(at, 2u + kCommandOperandBytes[m.u16(at)], fault("command %u", i));
    }
    for (uint32_t i = 0; i < h.monster_count; ++i)
        add(m.u32(h.monster_table + 4 * i), sizeof(MonsterRecord), fault("monster record %u", i));
    // The child list is counted with its sector, as it follows directly. The side list is a region
    // of its own, so two sectors cannot share one.
    for (uint32_t i = 0; i < h.sector_count; ++i) {
        const uint32_t at = m.u32(h.sector_table + 4 * i);
        const auto child_end = [](uint16_t w) { return (w & 0x8000) != 0; };
        const auto side_end = [](uint16_t w) { return int16_t(w) < 0; };
        add(at, sizeof(MapSector) + word_list_bytes(m, at + sizeof(MapSector), child_end),
            fault("sector %u", i));
        const uint32_t list = at + m.record<MapSector>(at).side_list_offset;
        add(list, word_list_bytes(m, list, side_end), fault("the side list of sector %u", i));
    }
    // After sorting by start, comparing direct neighbours is enough: if any two regions overlap,
    // some adjacent pair does too.
    std::sort(regions.begin(), regions.end(),
              [](const Region& a, const Region& b) { return a.begin < b.begin; });
    for (size_t k = 1; k < regions.size(); ++k)
        if (regions[k].begin < regions[k - 1].end)
            return regions[k - 1].what + " and " + regions[k].what + " overlap";
    return {};
}

// The largest angle a record can hold: a map's u16 direction in eighths of a turn.
inline constexpr int32_t kMostRecordAngle = 0xFFFF << 11;

// A record as the running game holds it (in a save or the monster cache): a deck file's
// rules, and a state, frame, heading and place the monster tick can work from.
inline std::string check_running_monster(const MonsterRecord& r) {
    // An empty record is accepted before its other fields are looked at.
    if (r.x == kEmptyRecord) return {};
    if (!known_kind(r.kind)) return fault("kind %d", r.kind);
    if (r.state < 0 || r.state > 6) return fault("state %d", r.state);
    if (r.frame < 0 || r.frame > 0xFFFF) return fault("frame %d", r.frame);
    // The upper limit is 65,535 * 2048 = 134,215,680, so a heading may hold many whole turns and
    // need not be reduced to one.
    if (r.heading < 0 || r.heading > kMostRecordAngle) return fault("heading %d", r.heading);
    if (r.x != int16_t(r.x) || r.y != int16_t(r.y)) return fault("place %d, %d", r.x, r.y);
    return {};
}

} // namespace deck_validation

// The first fault of the map in `data` (its file bytes, offsets not yet turned into
// addresses), or an empty text when the map is sound. A file holds no monster chains; a
// saved map block does (`with_monster_chains`).
inline std::string validate_deck_map(const uint8_t* data, uint32_t size,
                                     bool with_monster_chains = false) {
    using namespace deck_validation;
    const MapBytes m{data, size};
    // Has to come first, since the header is copied out without a further bounds test.
    if (size < sizeof(DeckMapHeader)) return "shorter than its header";
    if (size > kMapBlockSize) return fault("%u bytes, larger than the map block", size);
    const DeckMapHeader h = m.record<DeckMapHeader>(0);
    std::vector<uint32_t> segments;
    using Check = std::string (*)(const MapBytes&, const DeckMapHeader&);
    // Order matters: the counts bound the table sizes, and the tables must lie inside the file
    // before the other checks read their entries. The first message found ends the run.
    for (Check check : {check_counts, check_tables, check_sides, check_sectors, check_scripts,
                        check_commands, check_monsters})
        if (std::string f = check(m, h); !f.empty()) return f;
    if (std::string f = check_segments(m, h, segments, with_monster_chains); !f.empty()) return f;
    // Comes last because it walks scripts, lists and commands again without bounds tests, relying
    // on the checks above to have found their ends.
    return check_overlaps(m, h, segments);
}
