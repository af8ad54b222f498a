/*
 * Draws a monster or item record into the back buffer as a scaled, clipped and shaded sprite.
 * draw_monster_sprite moves the record's shade towards the light and hands the record to
 * draw_scaled_sprite, which finds the sprite data, projects it, picks a frame by the side seen,
 * clips it and decodes one source row for each screen row. The view layout, player position and
 * sprite clip columns are globals that must be set before a call. Results also stay in the record:
 * its screen box, its shade and a bit in spawn.
 */
#include "game/deck/render/monster_sprites.h"

#include <algorithm>
#include <cstring>

#include "game/deck/actors/monster_kinds.h"
#include "game/deck/render/polygon_fill.h"
#include "game/deck/render/renderer.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/platform/heap.h"
#include "game/platform/maths.h"
#include "game/platform/packs.h"
#include "game/platform/palette.h"
#include "game/platform/sprite_files.h"
#include "game/platform/video_present.h"

namespace {

constexpr int32_t kPlanetaryBase = 14;

struct Sprite {
    const uint8_t* data = nullptr; // the .LIF layout
    // The sprite owns neither pointer; for an object this is the end of the whole pack, not of the
    // one picture.
    const uint8_t* end = nullptr;
    LifHeader header{};
};

// Succeeds only for a block with an address and room for at least a LifHeader, so a caller may
// read a header at its start without another size test.
bool whole_handle(HeapHandle handle, const uint8_t** data, uint32_t* size) {
    if (handle == 0) return false;
    const HeapEntry* entry = heap_entry(handle);
    if (entry == nullptr || entry->address == 0) return false;
    *data = heap_pointer(handle);
    *size = entry->size & kHeapSizeMask;
    return *size >= sizeof(LifHeader);
}

// The record's sprite: its kind's set, or its entry of the race's object pack. Keys show on
// planetary bases only, with the picture of their colour.
bool record_sprite(const MonsterRecord* record, Sprite* sprite) {
    const uint8_t* data;
    uint32_t size;
    int32_t kind = record->kind;
    if (kind >= kItemKindFirst) {
        if (kind <= kKeyKindLast) {
            if (g_deck_ship_type != kPlanetaryBase) return false;
            kind = kItemKindFirst + (kind & 7);
        }
        if (!whole_handle(g_objects_bank(), &data, &size)) return false;
        const uint32_t entry = monster_kind(kind)->sprite;
        if (entry >= sprite_archive_count(data, size)) return false;
        uint32_t offset;
        std::memcpy(&offset, data + 4 * entry, 4);
        // The test against size comes first because the unsigned subtraction would otherwise wrap.
        if (offset >= size || size - offset < sizeof(LifHeader)) return false;
        sprite->data = data + offset;
    } else {
        const uint32_t set = monster_kind(kind)->sprite;
        if (set >= uint32_t(kMonsterSpriteSets)) return false;
        if (!whole_handle(g_monster_sprite_set(int(set)), &data, &size)) return false;
        sprite->data = data;
    }
    sprite->end = data + size;
    std::memcpy(&sprite->header, sprite->data, sizeof sprite->header);
    return sprite->header.width > 0 && sprite->header.height > 0;
}

// The frame's first row, or nullptr when the frame lies outside the sprite.
const uint8_t* frame_rows(const Sprite& sprite, uint32_t frame) {
    if (frame >= sprite.header.frame_count) return nullptr;
    // Frame offsets follow the 12-byte header, four bytes each, and count from the header's end:
    // the entry of frame 2 is at byte 20, and a value of 100 in it means row data at byte 112.
    const uint8_t* entry = sprite.data + 12 + 4 * uint64_t(frame);
    if (entry + 4 > sprite.end) return nullptr;
    uint32_t offset;
    std::memcpy(&offset, entry, 4);
    if (uint64_t(offset) + 12 >= uint64_t(sprite.end - sprite.data)) return nullptr;
    return sprite.data + 12 + offset;
}

// One source row decoded: pixel values and which are opaque.
struct SourceRow {
    uint8_t value[kLifMaxSide];
    bool opaque[kLifMaxSide];
};

// Decodes the row starting at `row`; returns the next row, nullptr when the row is bad.
const uint8_t* decode_row(const uint8_t* row, const uint8_t* end, uint32_t width, SourceRow* out) {
    // The first byte is the row's length, itself included, so 0 would never lead on to another row
    // and is refused. width must not exceed kLifMaxSide.
    if (row >= end || row[0] == 0 || uint64_t(end - row) < row[0]) return nullptr;
    const uint8_t* next = row + row[0];
    const uint8_t* p = row + 1;
    // value keeps stale bytes where nothing is written, so it may be read only where opaque is
    // set.
    std::fill(out->opaque, out->opaque + width, false);
    uint32_t x = 0;
    while (x < width && p < next) {
        const uint8_t code = *p++;
        // Code 0 skips the number of pixels in the next byte, 1 to 0x7F repeats the next byte code
        // + 1 times, and 0x80 up copies 256 - code bytes: 05 2A gives six pixels of 2A, FE 10 11
        // gives two pixels.
        if (code == 0) {
            if (p >= next) break;
            x += *p++;
        } else if (code < 0x80) {
            if (p >= next) break;
            const uint8_t v = *p++;
            for (uint32_t n = 0; n <= code && x < width; ++n, ++x) {
                out->value[x] = v;
                out->opaque[x] = true;
            }
        } else {
            for (uint32_t n = 0; n < 256u - code && x < width && p < next; ++n, ++x) {
                out->value[x] = *p++;
                out->opaque[x] = true;
            }
        }
    }
    return next;
}

// Kinds 0 to 3 and items use row 0 whatever shade they hold, so the stepping in
// draw_monster_sprite changes their record but not their picture.
int shade_row_of(const MonsterRecord* record) {
    if ((record->kind >= 0 && record->kind <= 3) || record->kind >= kItemKindFirst) return 0;
    return record->shade & 15;
}

} // namespace

void draw_monster_sprite(MonsterRecord* record) {
    if (record->view_depth < 5) return;
    int32_t target = std::min((record->view_depth + 128) >> 7, 12);
    // With depth 1000, darkness 2 and level 3 the target is 8 - 2 + 3 = 9. The stored shade moves
    // by at most one per call, so a change of light fades in over several draws.
    target = std::clamp(target - g_deck_darkness + g_shade_level, 0, 15);
    int32_t shade = record->shade & 15;
    if (shade < target)
        ++shade;
    else if (shade > target)
        --shade;
    record->shade = uint8_t((record->shade & 0xF0) | shade);
    draw_scaled_sprite(record);
}

int32_t monster_sprite_width(const MonsterRecord* record) {
    Sprite sprite;
    return record_sprite(record, &sprite) ? int32_t(sprite.header.width) : 0;
}

void draw_scaled_sprite(MonsterRecord* record) {
    const ViewLayout& view = g_view_layout;
    Sprite sprite;
    if (record->view_depth <= 0 || !record_sprite(record, &sprite)) return;
    const uint64_t d = uint64_t(record->view_depth), f = uint64_t(std::max(view.half_width, 0));
    const uint32_t sw = sprite.header.width, sh = sprite.header.height;
    const uint64_t scale = uint64_t(uint32_t(record->scale));
    // scale has 14 fraction bits: at 0x4000 a sprite 64 wide, at depth 320 with half_width 160,
    // becomes 32 pixels wide. Zero sizes must leave here because w and h are divisors below.
    const int64_t w = int64_t((sw * f * scale / d) >> 14);
    if (w == 0) return;
    const int64_t h = int64_t((sh * f * scale / d) >> 14);
    if (h == 0) return;
    const int64_t cx = int64_t(f) * record->view_x / int64_t(d);
    record->screen_left = int32_t((2 * cx - w) >> 1);
    record->screen_right = int32_t(record->screen_left + w);
    record->screen_bottom = int32_t(
        int64_t(f) * (int64_t(record->height) - g_player_height) / int64_t(d) + view.horizon);
    record->screen_top = int32_t(record->screen_bottom - int64_t(record->anchor) * h / sh);
    if (record->screen_top >= view.height) return;

    const SpriteAnimation* a = current_animation(record);
    if (a == nullptr || a->directions == 0) return;
    const int o = get_direction_8(record->x - g_player_x, record->y - g_player_y) & 7;
    // Adding 0x400 rounds the heading to the nearest step of 0x800, and the & 7 wraps the
    // difference. An animation with fewer directions shows its last one for the remaining sides.
    uint32_t dir = uint32_t((((record->heading + 0x400) >> 11) - o) & 7);
    if (dir >= a->directions) dir = a->directions - 1;
    const uint64_t frame = uint64_t(a->first) + uint64_t(dir) * a->length + uint32_t(record->frame);
    const uint8_t* row = frame_rows(sprite, uint32_t(std::min<uint64_t>(frame, 0xFFFFFFFF)));
    if (row == nullptr) return;

    // Steps are 16.16 fixed point and use size - 1 so that the last pixel, at index h, lands on
    // the last source row: 65 rows over h = 32 give a step of exactly 2.
    const uint32_t vstep = uint32_t((uint64_t(sh - 1) << 16) / uint64_t(h));
    const uint32_t hstep = uint32_t((uint64_t(sw - 1) << 16) / uint64_t(w));
    int64_t top = record->screen_top, rows = h;
    uint32_t source_row = 0, vfrac = 0;
    if (view.top > top) {
        const int64_t r = view.top - top;
        rows -= r;
        if (rows < 0) return;
        const uint64_t p = uint64_t(r) * vstep;
        source_row = uint32_t((p + 32768) >> 16);
        vfrac = uint32_t(p & 0x7FFF);
        if (source_row >= sh - 1) return;
        top = view.top;
    }
    if (top + rows >= view.height) {
        // rows is the index of the last row, not a count, since the drawing loop includes it; this
        // puts that row at view.height - 1.
        rows -= top + rows - view.height + 1;
        if (rows <= 0) return;
    }
    int64_t left = record->screen_left, columns = w;
    uint32_t source_column = 0, hfrac0 = 0;
    if (g_sprite_clip_left > left) {
        const int64_t c = g_sprite_clip_left - left;
        columns -= c;
        if (columns < 0) return;
        const uint64_t q = uint64_t(c) * hstep;
        source_column = uint32_t((q + 32768) >> 16);
        hfrac0 = uint32_t(q & 0x7FFF);
        left = g_sprite_clip_left;
    }
    if (left + columns >= g_sprite_clip_right) {
        columns -= left + columns - g_sprite_clip_right + 1;
        if (columns < 0) return;
    }
    // Set only after the clip tests pass, even if the pixels left inside the clip turn out
    // transparent.
    record->spawn |= 0x80;

    // Rows differ in length, so a source row can be reached only by walking from the first.
    for (uint32_t k = 0; k < source_row && row != nullptr; ++k)
        row = row < sprite.end && row[0] != 0 ? row + row[0] : nullptr;
    const uint8_t* shades = shade_table() + 256 * shade_row_of(record);
    uint8_t* buffer = back_buffer();
    static SourceRow decoded;
    const int64_t first_column = view.centre_column + left;
    for (int64_t y = 0; y <= rows && row != nullptr && source_row < sh; ++y) {
        const int64_t dest_row = top + y;
        if (decode_row(row, sprite.end, sw, &decoded) == nullptr) return;
        const int64_t line = int64_t(view.top_left) + dest_row * view.pitch;
        uint32_t column = source_column, hfrac = hfrac0;
        for (int64_t x = 0; x <= columns && column < sw; ++x) {
            const int64_t at = line + first_column + x;
            if (decoded.opaque[column] && at >= 0 && at < int64_t(kBackBufferBytes))
                buffer[at] = shades[decoded.value[column]];
            // The fraction's carry moves the column on by one more: from a zero fraction, a step
            // of 1.5 advances 1, 2, 1, 2.
            hfrac += hstep & 0xFFFF;
            column += (hstep >> 16) + (hfrac >> 16);
            hfrac &= 0xFFFF;
        }
        vfrac += vstep & 0xFFFF;
        const uint32_t advance = (vstep >> 16) + (vfrac >> 16);
        vfrac &= 0xFFFF;
        for (uint32_t k = 0; k < advance && row != nullptr; ++k)
            row = row < sprite.end && row[0] != 0 && uint64_t(sprite.end - row) >= row[0]
                      ? row + row[0]
                      : nullptr;
        source_row += advance;
    }
}
