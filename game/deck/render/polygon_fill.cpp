/*
 * Draws textured walls, floors and ceilings into the back buffer by inverse projection.
 * fill_surface passes a surface to fill_textured_polygon, which fetches the texels and combines
 * light with deck darkness, then chooses fill_wall or fill_flat. Walls are drawn in columns and
 * flats in rows, because depth is constant along each of these, so one shade and linear texture
 * steps serve the whole strip. Both clip to the shared wall clip columns and the view layout,
 * which must be set beforehand. View heights grow downwards from the eye, and screen rows count
 * from the horizon.
 */
#include "game/deck/render/polygon_fill.h"

#include <algorithm>

#include "game/deck/render/renderer.h"
#include "game/deck/render/texture_sets.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/platform/maths.h"
#include "game/platform/palette.h"
#include "game/platform/video_present.h"

int32_t g_shade_level = 0;
// Counts walls that pass the facing and clip tests; it grows until reset_polygon_fill clears it.
uint32_t g_fill_wall_count = 0;

namespace {

// Low enough to cancel distance: even at the darkening limit, 12 - 67 = -55, which depth_shade
// clamps to 0.
constexpr int32_t kFullLight = -67;
constexpr int32_t kMaxDistanceDarkening = 12;
constexpr int64_t kOne30 = int64_t(1) << 30;

// Where the pixel at view column xs (from the centre) and row y (from the horizon) lies.
uint8_t* view_pixel(int32_t xs, int32_t y) {
    const ViewLayout& v = g_view_layout;
    return back_buffer() + v.top_left + g_row_offsets[v.horizon + y] + v.centre_column + xs;
}

// Textures are 128 by 128 bytes. address holds the column in its low seven bits and the first row
// in the next seven; fraction adds 16.16 rows and wraps, so first row 120 plus 10 reads row 2. The
// flags are template parameters to keep their tests out of the pixel loop.
template <bool kTransparent, bool kShaded>
void draw_wall_column(uint8_t* pixel, int32_t rows, const uint8_t* texels, uint32_t address,
                      uint64_t fraction, uint64_t step, const uint8_t* shade_row) {
    const uint32_t column = address & 0x7F;
    const uint32_t first_row = (address >> 7) & 0x7F;
    const uint32_t pitch = uint32_t(g_render_pitch);
    for (int32_t i = 0; i < rows; ++i, pixel += pitch, fraction += step) {
        const uint32_t row = (first_row + uint32_t(fraction >> 16)) & 0x7F;
        const uint8_t texel = texels[row << 7 | column];
        if (kTransparent && texel == 0) continue;
        *pixel = kShaded ? shade_row[texel] : texel;
    }
}

template <bool kShaded>
void draw_flat_span(uint8_t* pixel, int32_t count, const uint8_t* texels, uint32_t u, uint32_t v,
                    uint32_t du, uint32_t dv, const uint8_t* shade_row) {
    // Only bits 16 to 22 of u and v choose the texel, so negative or overflowing positions wrap
    // correctly in 32 bits.
    for (int32_t i = 0; i < count; ++i, u += du, v += dv) {
        const uint8_t texel = texels[((v >> 16) & 0x7F) << 7 | ((u >> 16) & 0x7F)];
        pixel[i] = kShaded ? shade_row[texel] : texel;
    }
}

const uint8_t* shade_row_of(int32_t level) {
    return level == 0 ? nullptr : shade_table() + uint32_t(level) * 256;
}

// The column where a wall end projects, for the end on the right (first) and left (other).
bool wall_columns(const FillVertex& first, const FillVertex& other, int64_t hw, int64_t* left,
                  int64_t* right) {
    const int64_t x0 = first.x, z0 = first.depth, x3 = other.x, z3 = other.depth;
    // The view's edges are the lines x = depth and x = -depth. An end beyond an edge is moved to
    // that edge, or the wall is refused when it lies wholly outside. With hw = 160, x = 50 at
    // depth 100 projects to column 80.
    if (x0 >= 0) {
        // An end exactly at the eye has no projection: it reaches the view edge.
        *right = x0 > z0 || z0 == 0 ? hw - 1 : nearest_quotient(x0 * hw, z0);
    } else if (z0 < 0) {
        if (x3 < 0) return false;
        *right = hw - 1;
    } else if (-x0 > z0) {
        return false;
    } else {
        *right = nearest_quotient(x0 * hw, z0);
    }
    *right = std::min(*right, hw - 1);
    if ((x3 < 0 && -x3 > z3) || (x3 >= 0 && z3 < 0)) {
        *left = -hw;
    } else if (x3 >= 0 && x3 > z3) {
        return false;
    } else {
        *left = z3 == 0 ? -hw : nearest_quotient(x3 * hw, z3);
    }
    return true;
}

bool wall_faces_eye(const FillVertex& first, const FillVertex& other) {
    const int64_t x0 = first.x, z0 = first.depth, x3 = other.x, z3 = other.depth;
    if (z0 < 0 && z3 < 0) return false;
    // At equal depths the first end must lie to the right. Otherwise the cross product's sign
    // decides: ends (100, 100) and (-50, 200) give -5000 - 20000, so that wall is drawn.
    if (z0 == z3) return z0 != 0 && x0 > x3;
    return x3 * z0 - x0 * z3 < 0;
}

void fill_wall(const SurfaceFill& f, const uint8_t* texels, int32_t shade) {
    const ViewLayout& view = g_view_layout;
    const int64_t hw = view.half_width;
    const FillVertex& v0 = f.view[0];
    const FillVertex& v1 = f.view[1];
    const FillVertex& v3 = f.view[3];
    if (!wall_faces_eye(v0, v3)) return;
    int64_t left = 0, right = 0;
    if (!wall_columns(v0, v3, hw, &left, &right)) return;
    if (left > g_wall_clip_right || right < g_wall_clip_left) return;
    right = std::min<int64_t>(right, g_wall_clip_right);
    left = std::max<int64_t>({left, g_wall_clip_left, -hw});
    if (right - left + 1 <= 0) return;
    ++g_fill_wall_count;

    // compute_sin_cos takes its angle from a global and leaves its results in globals, so both are
    // copied before use.
    g_trig_angle = f.wall_angle - g_player_angle;
    compute_sin_cos();
    const int64_t s = g_trig_sin, c = g_trig_cos;
    const int64_t x3 = v3.x, z3 = v3.depth;
    const int64_t dx = int64_t(v0.x) - x3, dz = int64_t(v0.depth) - z3;
    const int64_t length = compute_square_root64(uint64_t(dx * dx + dz * dz));
    const int64_t h0 = v0.height, h1 = v1.height;
    const uint64_t dh = uint64_t(h0 > h1 ? h0 - h1 : h1 - h0);
    const int variant = f.scale & 3;
    const int shift = variant < 2 ? 17 : variant == 2 ? 15 : 14;
    const bool transparent = (f.texture & kTextureTransparent) != 0;

    for (int64_t xs = left; xs <= right; ++xs) {
        // Finds the distance t along the wall from v3 where the ray through column xs meets it, as
        // n / d. For v3 at x = -100, depth 200, with sine 1, cosine 0 and hw = 160, column 40
        // gives -24000 / -160 = 150, which is x = 50. A ray parallel to the wall gives d = 0 and
        // is skipped.
        const int64_t d = nearest_quotient((xs << 16) * c - s * (hw << 16), kOne30);
        if (d == 0) continue;
        const int64_t n = (-z3 << 16) * xs + x3 * (hw << 16);
        const int64_t t = nearest_quotient(n, d);
        if (t < 0 || t > length) continue;
        // Dividing by a scaled d changes the texel density along the wall: variants 0 to 3 give 1,
        // 2, 1/2 and 1/4 texels per unit. Halving d can make it 0, hence the second test.
        const int64_t d_scaled = variant == 0   ? d
                                 : variant == 1 ? d >> 1
                                 : variant == 2 ? 2 * d
                                                : 4 * d;
        if (d_scaled == 0) continue;
        const int64_t u = n / d_scaled;
        // Only the column bits take part in the addition, so a carry can't disturb the starting
        // row in the higher bits.
        const uint32_t address = (f.origin & ~0x7Fu) | (uint32_t(u + int64_t(f.origin)) & 0x7Fu);
        // The floor of 2 keeps the divisions by z below valid.
        const int64_t z = std::max<int64_t>(z3 + ((t * c) >> 30), 2);
        const int32_t level = depth_shade(int32_t(std::min<int64_t>(z, 0x7FFFFFFF)), shade);

        int64_t top = nearest_quotient(hw * h0, z);
        if (top >= view.rows_below) continue;
        int64_t bottom = nearest_quotient(hw * h1, z);
        if (bottom < -view.rows_above || bottom <= top) continue;
        // The step must come from the unclipped height, or clipping would stretch the texture. A
        // wall 128 high covering 128 rows with shift 17 steps by 2 texels a row; rows cut off
        // above are then added to fraction.
        const uint64_t step = (dh << shift) / uint64_t(bottom - top);
        bottom = std::min<int64_t>(bottom, view.rows_below - 1);
        uint64_t fraction = 0;
        if (top < -view.rows_above) {
            fraction = uint64_t(-view.rows_above - top) * step;
            top = -view.rows_above;
        }
        const int32_t rows = int32_t(bottom - top + 1);
        uint8_t* pixel = view_pixel(int32_t(xs), int32_t(top));
        const uint8_t* shade_row = shade_row_of(level);
        if (transparent) {
            if (shade_row)
                draw_wall_column<true, true>(pixel, rows, texels, address, fraction, step,
                                             shade_row);
            else
                draw_wall_column<true, false>(pixel, rows, texels, address, fraction, step,
                                              nullptr);
        } else if (shade_row) {
            draw_wall_column<false, true>(pixel, rows, texels, address, fraction, step, shade_row);
        } else {
            draw_wall_column<false, false>(pixel, rows, texels, address, fraction, step, nullptr);
        }
    }
}

// One edge of a floor or ceiling outline, from its nearer end.
struct ChainEdge {
    // build_edge_chain fills these by position, so their order must match its initialiser.
    int64_t depth, x, depth_span, x_span, map_y, map_y_span, map_x, map_x_span;
};

struct EdgeChain {
    ChainEdge edges[kMaxFillCorners];
    int count = 0;
};

// The chain from the nearest vertex to the farthest, walking the outline by `step`.
void build_edge_chain(const SurfaceFill& f, int n, int nearest, int64_t far_depth, int step,
                      EdgeChain* chain) {
    auto next = [&](int i) { return (i + step + n) % n; };
    int i = nearest;
    const int64_t near_depth = f.view[nearest].depth;
    // Steps past corners that share the nearest depth, leaving out the near edge parallel to the
    // screen. For depths 100, 100, 300, 300 starting at corner 1, the forward chain is 1 to 2 and
    // the backward chain 0 to 3.
    for (int k = 0; k < n && f.view[next(i)].depth == near_depth; ++k) i = next(i);
    chain->count = 0;
    for (int k = 0; k < n && f.view[i].depth != far_depth; ++k) {
        const int j = next(i);
        const FillVertex& a = f.view[i];
        const FillVertex& b = f.view[j];
        chain->edges[chain->count++] = {a.depth,
                                        a.x,
                                        int64_t(b.depth) - a.depth,
                                        int64_t(b.x) - a.x,
                                        f.map[i].y,
                                        int64_t(f.map[j].y) - f.map[i].y,
                                        f.map[i].x,
                                        int64_t(f.map[j].x) - f.map[i].x};
        i = j;
    }
}

struct ChainPoint {
    int64_t x, map_x, map_y;
};

ChainPoint chain_point(const EdgeChain& chain, int64_t z) {
    const ChainEdge& first = chain.edges[0];
    const ChainEdge& last = chain.edges[chain.count - 1];
    // The chain needs at least one edge, with depths rising along it. Clamping keeps rounded
    // depths on the outline; an edge from depth 100 to 300 with x from -50 to 50 gives x = -25 at
    // depth 150.
    z = std::clamp(z, first.depth, last.depth + last.depth_span);
    int k = 0;
    while (k + 1 < chain.count && z > chain.edges[k].depth + chain.edges[k].depth_span) ++k;
    const ChainEdge& e = chain.edges[k];
    const int64_t along = z - e.depth;
    if (e.depth_span == 0) return {e.x, e.map_x, e.map_y};
    return {e.x + nearest_quotient(along * e.x_span, e.depth_span),
            e.map_x + nearest_quotient(along * e.map_x_span, e.depth_span),
            e.map_y + nearest_quotient(along * e.map_y_span, e.depth_span)};
}

void fill_flat(const SurfaceFill& f, const uint8_t* texels, int32_t shade) {
    const ViewLayout& view = g_view_layout;
    const int64_t hw = view.half_width;
    const int n = std::clamp<int>(f.corners, 3, kMaxFillCorners);
    const bool floor = f.kind == kSurfaceFloor;
    const int64_t height = f.view[0].height;
    // A floor is seen only from above and a ceiling only from below; the first corner's height
    // stands for the whole surface.
    if (floor ? height <= 0 : height >= 0) return;

    int farthest = 0, nearest = 0;
    for (int i = 1; i < n; ++i) {
        if (f.view[i].depth >= f.view[farthest].depth) farthest = i;
        if (f.view[i].depth <= f.view[nearest].depth) nearest = i;
    }
    const int64_t z_max = f.view[farthest].depth, z_min = f.view[nearest].depth;
    if (z_max <= 0 || farthest == nearest) return;
    EdgeChain forward, backward;
    build_edge_chain(f, n, nearest, z_max, 1, &forward);
    build_edge_chain(f, n, nearest, z_max, -1, &backward);
    if (forward.count == 0 || backward.count == 0) return;

    const int64_t hh = hw * height;
    const int64_t rows_above = view.rows_above, rows_below = view.rows_below;
    int64_t near_row, far_row, step;
    if (floor) {
        if ((rows_below - 1) * z_max - hh < 0) return;
        far_row = nearest_quotient(hh, z_max);
        // Comparing products avoids dividing by a near depth that may be zero or negative; such a
        // floor simply starts at the bottom row.
        near_row = (rows_below - 1) * z_min - hh < 0 ? rows_below - 1 : nearest_quotient(hh, z_min);
        if (near_row < far_row) return;
        step = -1;
    } else {
        if (rows_above * z_max + hh < 0) return;
        far_row = nearest_quotient(hh, z_max);
        near_row = rows_above * z_min + hh < 0 ? -rows_above : nearest_quotient(hh, z_min);
        if (near_row > far_row) return;
        step = 1;
    }
    const int64_t clip_left = std::max<int64_t>(g_wall_clip_left, -hw);
    const int64_t clip_end = std::min<int64_t>(g_wall_clip_right, hw); // exclusive
    const int64_t count = (near_row > far_row ? near_row - far_row : far_row - near_row) + 1;
    for (int64_t k = 0, y = near_row; k < count; ++k, y += step) {
        // Row 0 is the horizon, where a flat surface has no finite depth.
        if (y == 0 || y < -rows_above || y > rows_below - 1) continue;
        int64_t z = nearest_quotient(hh, y);
        // The increment also keeps z at 1 or more, so the projections below have a valid divisor.
        if (z >= 0) ++z;
        if (z <= 0) continue;
        const ChainPoint l = chain_point(forward, z);
        int64_t left = nearest_quotient(l.x * hw, z);
        if (left > g_wall_clip_right) continue;
        const ChainPoint r = chain_point(backward, z);
        const int64_t right = nearest_quotient(r.x * hw, z);
        if (right < g_wall_clip_left) continue;
        const int64_t span = right - left;
        int64_t du = 0, dv = 0;
        if (span != 0) {
            du = nearest_quotient((r.map_x - l.map_x) * 65536, span);
            dv = nearest_quotient((r.map_y - l.map_y) * 65536, span);
        }
        int64_t u = l.map_x * 65536, v = l.map_y * 65536;
        if (left < clip_left) {
            const int64_t skipped = clip_left - left;
            if (skipped > span) continue;
            u += skipped * du;
            v += skipped * dv;
            left = clip_left;
        }
        if (left >= clip_end) continue;
        const int64_t last = std::min(right, clip_end - 1);
        if (last < left) continue;
        if (floor) {
            // Floors run the map's y axis backwards. The offsets are added afterwards so that they
            // aren't negated too.
            v = -v;
            dv = -dv;
        }
        u += int64_t(f.u_offset) * 65536;
        v += int64_t(f.v_offset) * 65536;
        const uint8_t* shade_row =
            shade_row_of(depth_shade(int32_t(std::min<int64_t>(z, 0x7FFFFFFF)), shade));
        uint8_t* pixel = view_pixel(int32_t(left), int32_t(y));
        const int32_t pixels = int32_t(last - left + 1);
        if (shade_row)
            draw_flat_span<true>(pixel, pixels, texels, uint32_t(u), uint32_t(v), uint32_t(du),
                                 uint32_t(dv), shade_row);
        else
            draw_flat_span<false>(pixel, pixels, texels, uint32_t(u), uint32_t(v), uint32_t(du),
                                  uint32_t(dv), nullptr);
    }
}

} // namespace

int32_t shade_level_of_light(uint8_t light) {
    if (light == 255) return kFullLight;
    // Higher levels are darker: light 0 gives 11, 191 gives 0 and 254 gives -4.
    return ((255 - int32_t(light)) - 64) >> 4;
}

int32_t depth_shade(int32_t depth, int32_t shade_level) {
    // The nearest-quotient depth of a far surface reaches the top of the 32-bit range.
    const int32_t distance =
        int32_t(std::min<int64_t>((int64_t(depth) + 64) >> 7, kMaxDistanceDarkening));
    // Depth 1000 with level -2 gives 8 - 2 = 6; the clamp keeps the result within the 16 shade
    // rows.
    return std::clamp(distance + shade_level, 0, 15);
}

int64_t nearest_quotient(int64_t numerator, int64_t denominator) {
    if (denominator == 0) return 0;
    // Doubling first keeps the half bit for rounding, with halves going away from zero: 7 / 2
    // gives 4 and -7 / 2 gives -4. Twice the numerator must fit in 64 bits. A zero denominator
    // returns 0, so callers that must tell it apart test it themselves.
    const int64_t q = (2 * numerator) / denominator;
    return (q >> 1) + (q >= 0 ? (q & 1) : 0);
}

void fill_surface(const SurfaceFill& fill) {
    if (fill.texture == kTextureNotDrawn) return;
    // The caller's light level is put back after the fill, so it holds for the next surface.
    const int32_t kept = g_shade_level;
    fill_textured_polygon(fill);
    g_shade_level = kept;
}

void fill_textured_polygon(const SurfaceFill& fill) {
    const uint8_t* texels = texture_texels(fill.texture);
    if (texels == nullptr || g_back_buffer == 0) return;
    const int32_t shade = g_shade_level - g_deck_darkness;
    if (fill.kind < kSurfaceFloor)
        fill_wall(fill, texels, shade);
    else
        fill_flat(fill, texels, shade);
}

void reset_polygon_fill() {
    g_shade_level = 0;
    g_fill_wall_count = 0;
}
