/*
 * Paints procedural pictures into a Canvas of float colours: value noise, glows, star fields,
 * planets, anti-aliased polygons and styled text, ending in a dithered conversion to palette
 * indices. Colours stay unrounded while the drawing functions add or blend on top of what is
 * already there, so the caller's drawing order decides what covers what. The palette comes in at
 * both ends, through pal() and ramp() as a source of colours and through quantise() for the
 * result. The noise depends on nothing but its arguments and the star field on its seed, so equal
 * input repeats a picture.
 */
#include "tools/forge/canvas.h"

#include <algorithm>
#include <cmath>

#include "tools/forge/palette.h"

namespace forge {

Colour pal(int index) {
    Rgb8 c = palette_colour(index);
    return {float(c.r), float(c.g), float(c.b)};
}

// Here row is the palette index of the first of 16 consecutive entries, not a row number. With t =
// 0.5 the position is 7.5, halfway between entries row + 7 and row + 8. Capping s at 14 lets t = 1
// land on row + 15 without reading an entry past the ramp.
Colour ramp(int row, float t) {
    t = std::clamp(t, 0.0f, 1.0f) * 15.0f;
    int s = std::min(14, int(t));
    return mix(pal(row + s), pal(row + s + 1), t - float(s));
}

namespace {

// Relies on unsigned wrap-around, so negative coordinates are fine. Changing any constant or shift
// changes every picture built on the noise.
uint32_t hash(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    uint32_t h = seed * 0x27d4eb2dU;
    h ^= uint32_t(x) * 0x85ebca6bU;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xc2b2ae35U;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(z) * 0x165667b1U;
    h ^= h >> 15;
    h *= 0x2c1b3c6dU;
    h ^= h >> 12;
    h *= 0x297a2d39U;
    h ^= h >> 15;
    return h;
}
// Keeps the top 24 bits, which a float holds exactly, so the result runs from 0 to 1 with both
// ends possible.
float lattice(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    return float(hash(x, y, z, seed) >> 8) / 16777215.0f;
}
// The slope is zero at t = 0 and t = 1, which hides the creases plain linear interpolation would
// leave along cell borders.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

} // namespace

float noise2(float x, float y, uint32_t seed) {
    // Floor, not a cast, keeps negative coordinates continuous: x = -0.25 falls in cell -1 at
    // fraction 0.75, where truncation would give cell 0.
    float fx = std::floor(x), fy = std::floor(y);
    int32_t ix = int32_t(fx), iy = int32_t(fy);
    float tx = smooth(x - fx), ty = smooth(y - fy);
    float a = lattice(ix, iy, 0, seed), b = lattice(ix + 1, iy, 0, seed);
    float c = lattice(ix, iy + 1, 0, seed), d = lattice(ix + 1, iy + 1, 0, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

float noise3(float x, float y, float z, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int32_t ix = int32_t(fx), iy = int32_t(fy), iz = int32_t(fz);
    float tx = smooth(x - fx), ty = smooth(y - fy), tz = smooth(z - fz);
    float v[2];
    // Does the noise2 interpolation on the two lattice planes iz and iz + 1, then blends between
    // them. At z = 0 the result equals noise2 for the same seed.
    for (int k = 0; k < 2; ++k) {
        float a = lattice(ix, iy, iz + k, seed), b = lattice(ix + 1, iy, iz + k, seed);
        float c = lattice(ix, iy + 1, iz + k, seed), d = lattice(ix + 1, iy + 1, iz + k, seed);
        v[k] = (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
    }
    return v[0] + (v[1] - v[0]) * tz;
}

// Each octave has half the weight of the one before and about twice the frequency. Dividing by the
// summed weights (0.875 for three octaves) keeps the result within 0 to 1; octaves must be at
// least 1, or that sum is zero.
float fbm2(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise2(x, y, seed + uint32_t(i) * 101);
        norm += amp;
        // The uneven factor and the offsets keep the lattice cells of successive octaves from
        // lining up around the origin.
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.7f;
        amp *= 0.5f;
    }
    return sum / norm;
}

float fbm3(float x, float y, float z, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise3(x, y, z, seed + uint32_t(i) * 101);
        norm += amp;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.7f;
        z = z * 2.03f + 11.3f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Each result is stored at once, in row order, so a callback that reads the canvas itself finds
// the pixels above and to the left already changed.
void Canvas::shade(const std::function<Colour(int, int, Colour)>& f) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) at(x, y) = f(x, y, at(x, y));
}

std::vector<uint8_t> Canvas::quantise(float dither) const {
    static const int bayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    std::vector<uint8_t> out(px_.size());
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Colour& c = at(x, y);
            // The matrix value becomes an offset from -0.5 up to just under 0.5, scaled by dither:
            // 16 gives -8 to 7.75. All three channels get the same offset, so dithering shifts
            // brightness rather than hue.
            float d = (float(bayer[y & 7][x & 7]) / 64.0f - 0.5f) * dither;
            // Dark pixels get less dither, so black space stays black.
            float lum = 0.3f * c.r + 0.5f * c.g + 0.2f * c.b;
            // Full dither applies from a luminance of 24 up; at 12 it is halved.
            d *= std::clamp(lum / 24.0f, 0.0f, 1.0f);
            out[size_t(y * w_ + x)] = nearest_colour(
                int(std::lround(c.r + d)), int(std::lround(c.g + d)), int(std::lround(c.b + d)));
        }
    return out;
}

void draw_glow(Canvas& c, float cx, float cy, float radius, Colour colour, float intensity,
               float sharpness, float squash) {
    // The box is clipped to the canvas, so the centre may lie outside it. Both radius and squash
    // must be above zero, as they are divisors below.
    int x0 = std::max(0, int(cx - radius)), x1 = std::min(c.width() - 1, int(cx + radius) + 1);
    int y0 = std::max(0, int(cy - radius * squash)),
        y1 = std::min(c.height() - 1, int(cy + radius * squash) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = (float(x) - cx) / radius, dy = (float(y) - cy) / (radius * squash);
            float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1) continue;
            // Full intensity at the centre, nothing at the rim. Halfway out, sharpness 2.5 leaves
            // about 0.18 of it.
            float f = std::pow(1 - d, sharpness) * intensity;
            c.add(x, y, colour * f);
        }
}

void draw_starfield(Canvas& c, uint32_t seed, int count, float max_y) {
    Rng rng(seed);
    const Colour tints[] = {
        {255, 255, 255}, {200, 220, 255}, {255, 240, 200}, {255, 210, 180}, {190, 230, 255}};
    for (int i = 0; i < count; ++i) {
        float x = rng.range(0, float(c.width())), y = rng.range(0, float(c.height()));
        float u = rng.uniform();
        // Cubing makes most stars faint: u = 0.5 gives only about 0.26.
        float bright = 0.15f + 0.85f * u * u * u;
        Colour t = tints[rng.next() % 5];
        // Skipping comes after all the random draws, so max_y hides stars without moving or
        // recolouring the others.
        if (y > max_y) continue;
        int ix = int(x), iy = int(y);
        c.add(ix, iy, t * bright);
        if (bright > 0.55f) {
            // Starts at zero at the threshold, so the four neighbours fade in with brightness.
            // They may fall off the canvas; nothing here clips them, which leaves the bounds to
            // Canvas::add.
            float s = (bright - 0.55f) * 2.2f;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                c.add(ix + dx, iy + dy, t * (0.45f * s));
        }
        if (bright > 0.85f) {
            draw_glow(c, x, y, 7, t, 0.25f, 2.5f);
            // The spikes begin at 2 because the pixels at distance 1 were lit above, and fade from
            // about 0.39 to 0.06 at distance 8.
            for (int k = 2; k < 9; ++k) {
                float f = 0.5f * (1 - float(k) / 9.0f);
                for (auto [dx, dy] : {std::pair{k, 0}, {-k, 0}, {0, k}, {0, -k}})
                    c.add(ix + dx, iy + dy, t * f);
            }
        }
    }
}

void draw_planet(Canvas& c, float cx, float cy, float radius, const PlanetStyle& s) {
    float lx = s.light.x, ly = s.light.y, lz = s.light_z;
    float ln = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= ln, ly /= ln, lz /= ln;
    float outer = radius * 1.08f;
    int x0 = std::max(0, int(cx - outer)), x1 = std::min(c.width() - 1, int(cx + outer) + 1);
    int y0 = std::max(0, int(cy - outer)), y1 = std::min(c.height() - 1, int(cy + outer) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float nx = (float(x) + 0.5f - cx) / radius, ny = (float(y) + 0.5f - cy) / radius;
            float d2 = nx * nx + ny * ny, d = std::sqrt(d2);
            if (d >= 1.0f) {
                // Atmosphere halo beyond the limb, on the lit side.
                float t = (1.08f - d) / 0.08f;
                if (t <= 0) continue;
                // Dividing by d leaves only the direction from the centre. The 0.35 carries the
                // halo a little past the terminator before it reaches zero.
                float lit = std::clamp((nx * lx + ny * ly) / d * 0.8f + 0.35f, 0.0f, 1.0f);
                c.add(x, y, s.atmosphere * (t * t * lit * s.atmosphere_strength));
                continue;
            }
            // Lifts the pixel onto the unit sphere's near half. Sampling the noise at that 3D
            // point makes the features crowd together towards the limb, as on a ball.
            float nz = std::sqrt(1 - d2);
            float h = fbm3(nx * s.noise_scale, ny * s.noise_scale, nz * s.noise_scale, 6, s.seed);
            if (s.bands > 0) {
                float warp = fbm3(nx * 3, ny * 3, nz * 3, 3, s.seed + 7) - 0.5f;
                // Here bands is an angular frequency, not a count: 20 gives about six cycles from
                // pole to pole. Sine and noise each contribute up to 0.3 either way, so h can span
                // -0.1 to 1.1 and needs the clamp below.
                h = 0.5f + 0.5f * std::sin((ny + warp * 0.25f) * s.bands) * 0.6f +
                    (h - 0.5f) * 0.6f;
            }
            h = std::clamp(h, 0.0f, 1.0f);
            float g = h * float(s.surface.size() - 1);
            // The surface list needs at least two colours. With five and h = 1, g is 4 and gi is
            // held at 3, so the blend ends exactly on the last colour.
            size_t gi = std::min(s.surface.size() - 2, size_t(g));
            Colour surf =
                mix(s.surface[gi], s.surface[gi + 1], std::clamp(g - float(gi), 0.0f, 1.0f));
            // The hook runs before lighting, so whatever it paints is shaded with the ground.
            if (s.detail) surf = s.detail(surf, nx, ny, nz, h);
            float lambert = std::max(0.0f, nx * lx + ny * ly + nz * lz);
            float light = s.ambient + (1 - s.ambient) * lambert;
            Colour col = surf * light;
            float rim = std::pow(1 - nz, 3.0f);
            col = col + s.atmosphere * (rim * s.atmosphere_strength *
                                        std::clamp(lambert * 1.5f + 0.1f, 0.0f, 1.0f));
            // Anti-aliased limb.
            float edge = std::clamp((1 - d) * radius, 0.0f, 1.0f);
            c.at(x, y) = mix(c.at(x, y), col, edge);
        }
}

namespace {
// Even-odd rule: each edge crossed to the right of the point flips the answer, so doubly covered
// areas of a self-crossing outline count as outside. The first test also skips horizontal edges,
// which keeps the division from hitting zero.
bool inside_polygon(const std::vector<Point>& p, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > y) != (p[j].y > y) &&
            x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}
} // namespace

void fill_polygon(Canvas& c, const std::vector<Point>& poly,
                  const std::function<Colour(float, float)>& shader, float alpha,
                  const std::function<float(float, float)>& mask) {
    if (poly.size() < 3) return;
    float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
    for (const Point& p : poly) {
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    }
    int x0 = std::max(0, int(std::floor(minx))), x1 = std::min(c.width() - 1, int(std::ceil(maxx)));
    int y0 = std::max(0, int(std::floor(miny))),
        y1 = std::min(c.height() - 1, int(std::ceil(maxy)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Four sample points per pixel give coverage in quarters. Three hits with alpha 0.8
            // and mask 0.5 blend at 0.3.
            int n = 0;
            for (float sy : {0.25f, 0.75f})
                for (float sx : {0.25f, 0.75f})
                    n += inside_polygon(poly, float(x) + sx, float(y) + sy);
            if (!n) continue;
            // Shader and mask receive the pixel centre in canvas coordinates, not relative to the
            // polygon.
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float m = mask ? mask(px, py) : 1.0f;
            if (m > 0) c.blend(x, y, shader(px, py), alpha * m * float(n) / 4.0f);
        }
}

namespace {
// Separable box blur, applied three times (close to a Gaussian).
std::vector<float> blur(const std::vector<float>& a, int w, int h, int r) {
    std::vector<float> cur = a, tmp(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            float sum = 0;
            for (int x = -r; x <= r; ++x) sum += x >= 0 && x < w ? cur[size_t(y * w + x)] : 0;
            for (int x = 0; x < w; ++x) {
                tmp[size_t(y * w + x)] = sum / float(2 * r + 1);
                int out = x - r, in = x + r + 1;
                if (out >= 0) sum -= cur[size_t(y * w + out)];
                if (in < w) sum += cur[size_t(y * w + in)];
            }
        }
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int y = -r; y <= r; ++y) sum += y >= 0 && y < h ? tmp[size_t(y * w + x)] : 0;
            for (int y = 0; y < h; ++y) {
                cur[size_t(y * w + x)] = sum / float(2 * r + 1);
                int out = y - r, in = y + r + 1;
                if (out >= 0) sum -= tmp[size_t(out * w + x)];
                if (in < h) sum += tmp[size_t(in * w + x)];
            }
        }
    }
    return cur;
}
} // namespace

void draw_text(Canvas& c, const TextMask& m, int x, int y, const TextStyle& s) {
    // Room for the widest effect, so none is cut off at the layer's edge; the glow's factor of 3
    // matches the reach of blur(). A glow radius of 4 with smaller outline and shadow gives 14.
    int pad = std::max({s.outline, s.glow > 0 ? s.glow_radius * 3 : 0, s.shadow}) + 2;
    int w = m.width + 2 * pad, h = m.height + 2 * pad;
    std::vector<float> a(size_t(w) * size_t(h), 0);
    for (int j = 0; j < m.height; ++j)
        for (int i = 0; i < m.width; ++i)
            a[size_t((j + pad) * w + i + pad)] = float(m.at(i, j)) / 255.0f;
    auto put = [&](const std::vector<float>& layer, Colour col, int ox, int oy, bool additive) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                float v = layer[size_t(j * w + i)];
                if (v <= 0.002f) continue;
                int px = x - pad + i + ox, py = y - pad + j + oy;
                if (additive)
                    c.add(px, py, col * v);
                else
                    c.blend(px, py, col, v);
            }
    };
    if (s.glow > 0) {
        std::vector<float> g = blur(a, w, h, s.glow_radius);
        for (float& v : g) v *= s.glow;
        put(g, s.glow_colour, 0, 0, true);
    }
    std::vector<float> ring = a;
    if (s.outline > 0) {
        // Disc dilation of the ink by the outline width.
        std::vector<float> d(a.size(), 0);
        int r = s.outline;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                float best = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        // The extra r rounds the disc out: for r = 2 the limit is 6, so (2, 1) is
                        // in and (2, 2) is out.
                        if (dx * dx + dy * dy > r * r + r) continue;
                        int ii = i + dx, jj = j + dy;
                        if (ii < 0 || jj < 0 || ii >= w || jj >= h) continue;
                        best = std::max(best, a[size_t(jj * w + ii)]);
                    }
                d[size_t(j * w + i)] = best;
            }
        ring = d;
    }
    // Cast from the outlined shape, and drawn before outline and face so that both cover it.
    if (s.shadow > 0) put(ring, s.shadow_colour, s.shadow, s.shadow, false);
    if (s.outline > 0) put(ring, s.outline_colour, 0, 0, false);
    for (int j = 0; j < m.height; ++j) {
        // A mask one row high takes the top colour, avoiding a division by zero.
        float t = m.height > 1 ? float(j) / float(m.height - 1) : 0;
        Colour col = mix(s.top, s.bottom, t);
        for (int i = 0; i < m.width; ++i) c.blend(x + i, y + j, col, float(m.at(i, j)) / 255.0f);
    }
}

void draw_text_centred(Canvas& c, const TextMask& m, int y, const TextStyle& s) {
    // Centres the mask's width alone, ignoring any shadow offset; text wider than the canvas gets
    // a negative x.
    draw_text(c, m, (c.width() - m.width) / 2, y, s);
}

} // namespace forge
