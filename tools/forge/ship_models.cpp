#include "tools/forge/ship_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "tools/forge/palette.h"

namespace forge {

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr ShipLook kImperial{
    {70, 90, 150}, {150, 180, 240}, {20, 30, 90}, kPaletteRowBlue, kPaletteRowYellow};
constexpr ShipLook kPirate{
    {70, 130, 70}, {160, 220, 130}, {20, 60, 20}, kPaletteRowMoss, kPaletteRowGold};
constexpr ShipLook kVarg{
    {140, 50, 40}, {230, 140, 110}, {70, 10, 10}, kPaletteRowRust, kPaletteRowMolten};
constexpr ShipLook kDark{
    {40, 36, 48}, {150, 140, 60}, {30, 8, 50}, kPaletteRowDim, kPaletteRowGold};
constexpr ShipLook kPrototype{
    {150, 80, 160}, {230, 190, 240}, {60, 20, 70}, kPaletteRowPurple, kPaletteRowYellow};

const std::vector<ShipModel> kModels = {
    {13, "eradic", "VIDUDAZERA PROTOTYPE", &kPrototype, 110, 26, 2, false},
    {12, "d_ship", "BLACK SHIP", &kDark, 150, 52, 6, false},
    {0, "i_scout", "IMPERIAL SCOUT", &kImperial, 80, 18, 0, false},
    {1, "i_enforc", "IMPERIAL ENFORCER", &kImperial, 120, 30, 2, false},
    {2, "i_cruis", "IMPERIAL CRUISER", &kImperial, 140, 32, 3, false},
    {3, "i_sbase", "IMPERIAL STARBASE", &kImperial, 70, 70, 4, true},
    {8, "p_maraud", "PIRATE MARAUDER", &kPirate, 85, 20, 1, false},
    {9, "p_frigat", "PIRATE FRIGATE", &kPirate, 115, 28, 2, false},
    {10, "p_gall", "PIRATE GALLEON", &kPirate, 140, 36, 3, false},
    {11, "p_hout", "PIRATE HIDEOUT", &kPirate, 72, 66, 5, true},
    {4, "v_stalk", "VARG STALKER", &kVarg, 85, 20, 3, false},
    {5, "v_destr", "VARG DESTROYER", &kVarg, 120, 30, 4, false},
    {6, "v_anihil", "VARG ANNIHILATOR", &kVarg, 145, 38, 5, false},
    {7, "v_tower", "VARG BATTLETOWER", &kVarg, 50, 80, 6, true},
};

struct Vec {
    double x, y, z; // model space: x right, y up, z forward
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(Vec a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec normalised(Vec a) {
    const double n = std::sqrt(dot(a, a));
    return n > 0 ? a * (1 / n) : Vec{0, 1, 0};
}

// How a face is coloured: the hull's row lit by the light, or a trim that glows.
enum class Material { Hull, Light, Dark, Trim, Glow };

struct Triangle {
    Vec a, b, c;
    Material material;
};

struct Mesh {
    std::vector<Triangle> faces;
    void add(Vec a, Vec b, Vec c, Material m) { faces.push_back({a, b, c, m}); }
    void quad(Vec a, Vec b, Vec c, Vec d, Material m) {
        add(a, b, c, m);
        add(a, c, d, m);
    }
    double radius() const {
        double r = 0;
        for (const Triangle& t : faces)
            for (const Vec& v : {t.a, t.b, t.c}) r = std::max(r, std::sqrt(dot(v, v)));
        return r;
    }
};

// A ring of six points round the z axis, wider than tall.
std::array<Vec, 6> hull_ring(double z, double half_width, double half_height, double lift) {
    std::array<Vec, 6> ring;
    for (int i = 0; i < 6; ++i) {
        const double a = kPi / 3 * i;
        ring[size_t(i)] = {std::cos(a) * half_width, std::sin(a) * half_height + lift, z};
    }
    return ring;
}

void join_rings(Mesh& m, const std::array<Vec, 6>& back, const std::array<Vec, 6>& front) {
    for (size_t i = 0; i < 6; ++i) {
        const size_t j = (i + 1) % 6;
        // The upper faces catch the light as hull, the lower ones lie in shadow.
        const Material material = back[i].y + back[j].y >= 0 ? Material::Hull : Material::Dark;
        m.quad(back[i], back[j], front[j], front[i], material);
    }
}

void cap_ring(Mesh& m, const std::array<Vec, 6>& ring, Vec tip, Material material) {
    for (size_t i = 0; i < 6; ++i) m.add(ring[i], ring[(i + 1) % 6], tip, material);
}

// A spike standing on the hull: two thin faces.
void spike(Mesh& m, Vec base, Vec top, double half_length, Material material) {
    const Vec front = base + Vec{0, 0, half_length}, back = base - Vec{0, 0, half_length};
    m.add(front, back, top + Vec{0.02, 0, 0}, material);
    m.add(back, front, top - Vec{0.02, 0, 0}, material);
}

Mesh hull_mesh(const ShipModel& s) {
    Mesh m;
    const double slim = s.height / s.length;
    const double w = std::clamp(slim * 2.0, 0.26, 0.6), h = w * 0.55;
    const struct {
        double z, r;
    } stations[] = {{-1.0, 0.7}, {-0.55, 1.0}, {0.1, 0.85}, {0.6, 0.45}};
    std::vector<std::array<Vec, 6>> rings;
    for (const auto& st : stations) rings.push_back(hull_ring(st.z, w * st.r, h * st.r, 0));
    cap_ring(m, rings.front(), {0, 0, -1.0}, Material::Dark);
    for (size_t i = 0; i + 1 < rings.size(); ++i) join_rings(m, rings[i], rings[i + 1]);
    cap_ring(m, rings.back(), {0, 0, 1.0}, Material::Hull);
    // Wings swept back from the middle of the hull.
    const double span = std::min(0.95, w * (2.2 + 0.3 * s.fins));
    for (double side : {-1.0, 1.0}) {
        const Vec root_front{side * w * 0.8, 0, 0.15}, root_back{side * w * 0.8, 0, -0.6};
        const Vec tip{side * span, -0.02, -0.75};
        m.add(root_front, root_back, tip, Material::Light);
        m.add(root_back, root_front, tip - Vec{0, 0.03, 0}, Material::Dark);
    }
    // Spikes along the back, a canopy near the nose, engines at the tail.
    for (int i = 0; i < s.fins; ++i) {
        const double z = -0.6 + 1.0 * (i + 0.5) / s.fins;
        spike(m, {0, h * 0.9, z}, {0, h * 0.9 + w * 0.9, z - 0.22}, 0.1, Material::Dark);
    }
    const auto canopy = hull_ring(0.35, w * 0.3, h * 0.25, h * 0.7);
    cap_ring(m, canopy, {0, h * 0.75, 0.55}, Material::Trim);
    cap_ring(m, canopy, {0, h * 0.75, 0.15}, Material::Trim);
    const auto nozzle = hull_ring(-1.02, w * 0.45, h * 0.45, 0);
    cap_ring(m, nozzle, {0, 0, -1.04}, Material::Glow);
    return m;
}

Mesh station_mesh(const ShipModel& s) {
    Mesh m;
    const bool tower = s.height > s.length;
    const int sides = 12;
    const double ring_radius = tower ? 0.55 : 1.0, ring_half = tower ? 0.12 : 0.14;
    const double hub_radius = tower ? 0.3 : 0.4, hub_half = tower ? 1.0 : 0.35;
    auto cylinder = [&](double radius, double half, double y, Material side, Material top) {
        for (int i = 0; i < sides; ++i) {
            const double a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
            const Vec p0{std::cos(a0) * radius, 0, std::sin(a0) * radius};
            const Vec p1{std::cos(a1) * radius, 0, std::sin(a1) * radius};
            const Vec up{0, y + half, 0}, down{0, y - half, 0};
            m.quad(p0 + down, p1 + down, p1 + up, p0 + up, side);
            m.add(p0 + up, p1 + up, up, top);
            m.add(p1 + down, p0 + down, down, Material::Dark);
        }
    };
    cylinder(ring_radius, ring_half, tower ? 0.3 : 0, Material::Hull, Material::Light);
    cylinder(hub_radius, hub_half, 0, Material::Dark, Material::Trim);
    for (int i = 0; i < s.fins; ++i) {
        const double a = 2 * kPi * (i + 0.5) / s.fins;
        const Vec out{std::cos(a), 0, std::sin(a)};
        const Vec base = out * (ring_radius * 0.9) + Vec{0, tower ? 0.3 : 0, 0};
        const Vec tip = out * (ring_radius + (tower ? 0.45 : 0.35)) + Vec{0, tower ? 0.55 : 0.1, 0};
        m.add(base + Vec{0, 0.06, 0}, base - Vec{0, 0.06, 0}, tip, Material::Light);
        m.add(base - Vec{0, 0.06, 0}, base + Vec{0, 0.06, 0}, tip, Material::Dark);
    }
    if (tower)
        for (int i = 0; i < 4; ++i) {
            const double a = kPi / 2 * i;
            const Vec out{std::cos(a) * hub_radius, 0.9, std::sin(a) * hub_radius};
            spike(m, out, out + Vec{std::cos(a) * 0.25, 0.45, std::sin(a) * 0.25}, 0.08,
                  Material::Trim);
        }
    return m;
}

Mesh missile_mesh() {
    Mesh m;
    const auto tail = hull_ring(-1.0, 0.22, 0.22, 0), body = hull_ring(0.5, 0.22, 0.22, 0);
    join_rings(m, tail, body);
    cap_ring(m, body, {0, 0, 1.0}, Material::Light);
    cap_ring(m, tail, {0, 0, -1.05}, Material::Glow);
    for (int i = 0; i < 4; ++i) {
        const double a = kPi / 2 * i + kPi / 4;
        const Vec out{std::cos(a), std::sin(a), 0};
        m.add(out * 0.15 + Vec{0, 0, -0.5}, out * 0.15 + Vec{0, 0, -1.0},
              out * 0.55 + Vec{0, 0, -1.0}, Material::Dark);
    }
    return m;
}

struct Camera {
    double heading; // radians, 0 = away from the viewer
    double elevation;
};

// Model space to view space: x right, y down, depth away from the viewer.
Vec to_view(Vec p, const Camera& c) {
    const double sh = std::sin(c.heading), ch = std::cos(c.heading);
    // The ship's forward (+z) turns to (sin h, cos h) on the floor plane.
    const double wx = p.x * ch + p.z * sh, wz = -p.x * sh + p.z * ch, wy = -p.y;
    const double se = std::sin(c.elevation), ce = std::cos(c.elevation);
    return {wx, wy * ce - wz * se, wz * ce + wy * se};
}

uint8_t shade_index(int row, double brightness) {
    return uint8_t(row | std::clamp(int(std::lround(brightness * 15)), 2, 15));
}

ShipSprite rasterise(const Mesh& mesh, const ShipLook& look, const Camera& camera, int width,
                     int height, double scale) {
    ShipSprite out{width, height, std::vector<uint8_t>(size_t(width) * size_t(height), 0)};
    std::vector<double> depth(out.pixels.size(), std::numeric_limits<double>::infinity());
    // The light comes from above, a little from the left and from the viewer's side.
    const Vec light = normalised({-0.45, -0.8, -0.4});
    for (const Triangle& t : mesh.faces) {
        const Vec a = to_view(t.a, camera), b = to_view(t.b, camera), c = to_view(t.c, camera);
        Vec n = normalised(cross(b - a, c - a));
        if (n.z > 0) n = n * -1; // both sides of a face are seen
        const double lit = 0.3 + 0.7 * std::max(0.0, dot(n, light));
        uint8_t colour = 0;
        switch (t.material) {
        case Material::Hull:
            colour = shade_index(look.palette_row, 0.2 + 0.7 * lit);
            break;
        case Material::Light:
            colour = shade_index(look.palette_row, 0.35 + 0.65 * lit);
            break;
        case Material::Dark:
            colour = shade_index(look.palette_row, 0.12 + 0.45 * lit);
            break;
        case Material::Trim:
            colour = shade_index(look.trim_row, 0.7 + 0.3 * lit);
            break;
        case Material::Glow:
            colour = shade_index(kPaletteRowMolten, 1.0);
            break;
        }
        const double cx = width / 2.0, cy = height / 2.0;
        const double ax = cx + a.x * scale, ay = cy + a.y * scale;
        const double bx = cx + b.x * scale, by = cy + b.y * scale;
        const double qx = cx + c.x * scale, qy = cy + c.y * scale;
        const double area = (bx - ax) * (qy - ay) - (by - ay) * (qx - ax);
        if (std::abs(area) < 1e-9) continue;
        const int x0 = std::max(0, int(std::floor(std::min({ax, bx, qx}))));
        const int x1 = std::min(width - 1, int(std::ceil(std::max({ax, bx, qx}))));
        const int y0 = std::max(0, int(std::floor(std::min({ay, by, qy}))));
        const int y1 = std::min(height - 1, int(std::ceil(std::max({ay, by, qy}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const double w0 = ((bx - px) * (qy - py) - (by - py) * (qx - px)) / area;
                const double w1 = ((qx - px) * (ay - py) - (qy - py) * (ax - px)) / area;
                const double w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const double z = w0 * a.z + w1 * b.z + w2 * c.z;
                const size_t i = size_t(y) * size_t(width) + size_t(x);
                if (z >= depth[i]) continue;
                depth[i] = z;
                out.pixels[i] = colour;
            }
    }
    return out;
}

Mesh mesh_of(const ShipModel& s) {
    return s.station ? station_mesh(s) : hull_mesh(s);
}

constexpr double kCombatElevation = 22 * kPi / 180;

} // namespace

const std::vector<ShipModel>& ship_models() {
    return kModels;
}

const ShipModel& ship_model(int type) {
    for (const ShipModel& m : kModels)
        if (m.type == type) return m;
    return kModels.front();
}

ShipSprite render_ship_heading(int type, int heading, int size) {
    const ShipModel& model = ship_model(type);
    const Mesh mesh = mesh_of(model);
    const double scale = (size / 2.0 - 1) / mesh.radius();
    return rasterise(mesh, *model.look, {2 * kPi * (heading & 63) / 64, kCombatElevation}, size,
                     size, scale);
}

ShipSprite render_ship_profile(int type, int width, int height) {
    const ShipModel& model = ship_model(type);
    const Mesh mesh = mesh_of(model);
    const Camera side{kPi / 2, 15 * kPi / 180};
    // Fit the longer of the picture's sides, with a pixel to spare.
    const double scale = std::min((width / 2.0 - 1), (height / 2.0 - 1) * 2.2) / mesh.radius();
    return rasterise(mesh, *model.look, side, width, height, scale);
}

ShipSprite render_missile_heading(int heading, int size) {
    static const ShipLook missile{
        {200, 200, 200}, {250, 250, 250}, {90, 90, 90}, kPaletteRowGold, kPaletteRowMolten};
    const Mesh mesh = missile_mesh();
    return rasterise(mesh, missile, {2 * kPi * (heading & 63) / 64, kCombatElevation}, size, size,
                     (size / 2.0 - 1) / mesh.radius());
}

ShipSprite render_magna_pulse(int frame, int size) {
    ShipSprite out{size, size, std::vector<uint8_t>(size_t(size) * size_t(size), 0)};
    const double c = size / 2.0, pulse = 0.8 + 0.2 * std::sin(frame * 2 * kPi / 8);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / (c * pulse);
            if (d > 1) continue;
            // A white-hot core inside an azure halo.
            const int row = d < 0.45 ? kPaletteRowCyan : kPaletteRowAzure;
            out.pixels[size_t(y) * size_t(size) + size_t(x)] =
                shade_index(row, std::clamp(1.05 - d * 0.8, 0.0, 1.0));
        }
    return out;
}

} // namespace forge
