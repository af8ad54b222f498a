/*
 * Builds ships, stations and a missile as lists of triangles and draws them as palette-index
 * sprites. A type number picks a table row, the row's proportions shape a hull or a station, and
 * the finished mesh gives the radius from which the drawing scale follows, so a mesh must be
 * complete before it is scaled. The mesh is then turned to its heading and handed to the solid
 * renderer. Nothing but constant data is kept between calls. The pulse sprite uses no mesh and is
 * computed pixel by pixel from the distance to its centre.
 */
#include "tools/forge/ship_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "tools/forge/palette.h"
#include "tools/forge/solids.h"

namespace forge {

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr ShipLook kImperial{
    {70, 90, 150}, {150, 180, 240}, {20, 30, 90}, kPaletteRowBlue, kPaletteRowYellow};
constexpr ShipLook kPirate{
    {70, 130, 70}, {160, 220, 130}, {20, 60, 20}, kPaletteRowMoss, kPaletteRowGold};
constexpr ShipLook kVarg{
    {140, 50, 40}, {230, 140, 110}, {70, 10, 10}, kPaletteRowRust, kPaletteRowMolten};
// The Black Ship black-purple as the dark beings are; the own ship gold as the screens and the
// clips show the player.
constexpr ShipLook kDark{
    {48, 24, 64}, {170, 110, 220}, {20, 6, 32}, kPaletteRowPurple, kPaletteRowGold};
constexpr ShipLook kPrototype{
    {190, 140, 50}, {250, 225, 150}, {80, 50, 10}, kPaletteRowGold, kPaletteRowYellow};

// Rows are found by their first number, not by position, so they may stand in any order. The first
// row is special: it is what an unknown type gets. The looks are shared by pointer and must
// outlive the table, as these namespace constants do.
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

struct Point {
    double x, y, z; // model space: x right, y up, z forward
};
Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point operator*(Point a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
double dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// How a face is coloured: the hull's row lit by the light, or a trim that glows.
enum class Face { Hull, Light, Dark, Trim, Glow };

struct Triangle {
    Point a, b, c;
    Face kind;
};

// A plain list of triangles with no shared corners, so parts can overlap or sink into each other
// without being joined.
struct Mesh {
    std::vector<Triangle> faces;
    void add(Point a, Point b, Point c, Face m) { faces.push_back({a, b, c, m}); }
    // The corners must follow each other round the outline, because the split runs along the
    // diagonal from a to c.
    void quad(Point a, Point b, Point c, Point d, Face m) {
        add(a, b, c, m);
        add(a, c, d, m);
    }
    // Measured from the origin and not from the mesh's middle, since the origin is the point the
    // model turns about. An empty mesh gives 0, and callers divide by the result, so a builder has
    // to add at least one face.
    double radius() const {
        double r = 0;
        for (const Triangle& t : faces)
            for (const Point& v : {t.a, t.b, t.c}) r = std::max(r, std::sqrt(dot(v, v)));
        return r;
    }
};

// A ring of six points round the z axis, wider than tall.
std::array<Point, 6> hull_ring(double z, double half_width, double half_height, double lift) {
    std::array<Point, 6> ring;
    for (int i = 0; i < 6; ++i) {
        // Steps of 60 degrees put points 0 and 3 at the sides, level with the lift, and points 1
        // and 2 on top at 0.866 of the half height. The cross-section thus has a flat top and
        // bottom and pointed sides.
        const double a = kPi / 3 * i;
        ring[size_t(i)] = {std::cos(a) * half_width, std::sin(a) * half_height + lift, z};
    }
    return ring;
}

// Points are paired by index, so both rings must start at the same angle and run the same way
// round. Only the back ring's heights choose the shade: with no lift, the edges from points 0, 1
// and 2 count as upper and those from 3, 4 and 5 as lower.
void join_rings(Mesh& m, const std::array<Point, 6>& back, const std::array<Point, 6>& front) {
    for (size_t i = 0; i < 6; ++i) {
        const size_t j = (i + 1) % 6;
        // The upper faces catch the light as hull, the lower ones lie in shadow.
        const Face material = back[i].y + back[j].y >= 0 ? Face::Hull : Face::Dark;
        m.quad(back[i], back[j], front[j], front[i], material);
    }
}

// Whether this makes a cone or a flat lid depends on the tip: one in the ring's own plane closes
// it flat, as at the hull's tail.
void cap_ring(Mesh& m, const std::array<Point, 6>& ring, Point tip, Face material) {
    for (size_t i = 0; i < 6; ++i) m.add(ring[i], ring[(i + 1) % 6], tip, material);
}

// A spike standing on the hull: two thin faces.
void spike(Mesh& m, Point base, Point top, double half_length, Face material) {
    // Both faces stand on the same base line with their corners in opposite order, so they face
    // opposite ways. Their tops lie 0.04 apart, which gives the spike a little thickness.
    const Point front = base + Point{0, 0, half_length}, back = base - Point{0, 0, half_length};
    m.add(front, back, top + Point{0.02, 0, 0}, material);
    m.add(back, front, top - Point{0.02, 0, 0}, material);
}

Mesh hull_mesh(const ShipModel& s) {
    Mesh m;
    const double slim = s.height / s.length;
    // The clamp keeps very slim or very stout ships readable at sprite size; the half height
    // follows the width, so the cross-section has the same shape on every ship.
    const double w = std::clamp(slim * 2.0, 0.26, 0.6), h = w * 0.55;
    const struct {
        double z, r;
    } stations[] = {{-1.0, 0.7}, {-0.55, 1.0}, {0.1, 0.85}, {0.6, 0.45}};
    std::vector<std::array<Point, 6>> rings;
    // Widest at z -0.55 and narrowing towards the nose, whose tip at 1.0 is added by the front
    // cap.
    for (const auto& st : stations) rings.push_back(hull_ring(st.z, w * st.r, h * st.r, 0));
    cap_ring(m, rings.front(), {0, 0, -1.0}, Face::Dark);
    for (size_t i = 0; i + 1 < rings.size(); ++i) join_rings(m, rings[i], rings[i + 1]);
    cap_ring(m, rings.back(), {0, 0, 1.0}, Face::Hull);
    // Wings swept back from the middle of the hull.
    const double span = std::min(0.95, w * (2.2 + 0.3 * s.fins));
    for (double side : {-1.0, 1.0}) {
        const Point root_front{side * w * 0.8, 0, 0.15}, root_back{side * w * 0.8, 0, -0.6};
        const Point tip{side * span, -0.02, -0.75};
        m.add(root_front, root_back, tip, Face::Light);
        m.add(root_back, root_front, tip - Point{0, 0.03, 0}, Face::Dark);
    }
    // Spikes along the back, a canopy near the nose, engines at the tail.
    for (int i = 0; i < s.fins; ++i) {
        // Spreads the spikes evenly between -0.6 and 0.4, each in the middle of its share: two
        // fins stand at -0.35 and 0.15. With no fins the loop does not run, so there is no
        // division by zero.
        const double z = -0.6 + 1.0 * (i + 0.5) / s.fins;
        spike(m, {0, h * 0.9, z}, {0, h * 0.9 + w * 0.9, z - 0.22}, 0.1, Face::Dark);
    }
    // One raised ring capped forwards and backwards makes a closed double cone, its lower part
    // sunk into the hull.
    const auto canopy = hull_ring(0.35, w * 0.3, h * 0.25, h * 0.7);
    cap_ring(m, canopy, {0, h * 0.75, 0.55}, Face::Trim);
    cap_ring(m, canopy, {0, h * 0.75, 0.15}, Face::Trim);
    // Set just behind the flat tail at -1.0 and smaller than it, so the glow lies in front of the
    // tail when seen from behind and keeps a dark rim.
    const auto nozzle = hull_ring(-1.02, w * 0.45, h * 0.45, 0);
    cap_ring(m, nozzle, {0, 0, -1.04}, Face::Glow);
    return m;
}

Mesh station_mesh(const ShipModel& s) {
    Mesh m;
    // The comparison is strict: a station of 70 by 70 gets the wide disc, one of 50 by 80 the tall
    // hub with a narrow ring at height 0.3.
    const bool tower = s.height > s.length;
    const int sides = 12;
    const double ring_radius = tower ? 0.55 : 1.0, ring_half = tower ? 0.12 : 0.14;
    const double hub_radius = tower ? 0.3 : 0.4, hub_half = tower ? 1.0 : 0.35;
    auto cylinder = [&](double radius, double half, double y, Face side, Face top) {
        for (int i = 0; i < sides; ++i) {
            const double a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
            const Point p0{std::cos(a0) * radius, 0, std::sin(a0) * radius};
            const Point p1{std::cos(a1) * radius, 0, std::sin(a1) * radius};
            // These serve both as offsets that lift a rim point to the top or bottom edge and as
            // the centres of the two lids; this works because p0 and p1 have height 0.
            const Point up{0, y + half, 0}, down{0, y - half, 0};
            m.quad(p0 + down, p1 + down, p1 + up, p0 + up, side);
            m.add(p0 + up, p1 + up, up, top);
            m.add(p1 + down, p0 + down, down, Face::Dark);
        }
    };
    cylinder(ring_radius, ring_half, tower ? 0.3 : 0, Face::Hull, Face::Light);
    cylinder(hub_radius, hub_half, 0, Face::Dark, Face::Trim);
    for (int i = 0; i < s.fins; ++i) {
        const double a = 2 * kPi * (i + 0.5) / s.fins;
        const Point out{std::cos(a), 0, std::sin(a)};
        // Arms start at 0.9 of the radius because the flat sides of a twelve-sided ring come in to
        // 0.966 at their middles; a base further out could leave a gap.
        const Point base = out * (ring_radius * 0.9) + Point{0, tower ? 0.3 : 0, 0};
        const Point tip =
            out * (ring_radius + (tower ? 0.45 : 0.35)) + Point{0, tower ? 0.55 : 0.1, 0};
        m.add(base + Point{0, 0.06, 0}, base - Point{0, 0.06, 0}, tip, Face::Light);
        m.add(base - Point{0, 0.06, 0}, base + Point{0, 0.06, 0}, tip, Face::Dark);
    }
    if (tower)
        for (int i = 0; i < 4; ++i) {
            const double a = kPi / 2 * i;
            // The masts start at 0.9, below the hub's top at 1.0, and lean outwards to height
            // 1.35.
            const Point out{std::cos(a) * hub_radius, 0.9, std::sin(a) * hub_radius};
            spike(m, out, out + Point{std::cos(a) * 0.25, 0.45, std::sin(a) * 0.25}, 0.08,
                  Face::Trim);
        }
    return m;
}

Mesh missile_mesh() {
    Mesh m;
    const auto tail = hull_ring(-1.0, 0.22, 0.22, 0), body = hull_ring(0.5, 0.22, 0.22, 0);
    join_rings(m, tail, body);
    cap_ring(m, body, {0, 0, 1.0}, Face::Light);
    cap_ring(m, tail, {0, 0, -1.05}, Face::Glow);
    for (int i = 0; i < 4; ++i) {
        const double a = kPi / 2 * i + kPi / 4;
        const Point out{std::cos(a), std::sin(a), 0};
        // The fins' inner edge at 0.15 lies inside the body, whose flat sides are at least 0.19
        // from the axis.
        m.add(out * 0.15 + Point{0, 0, -0.5}, out * 0.15 + Point{0, 0, -1.0},
              out * 0.55 + Point{0, 0, -1.0}, Face::Dark);
    }
    return m;
}

struct Camera {
    double heading; // radians, 0 = away from the viewer, pi/2 = to the right
    double elevation;
};

// Only the look's two palette rows count here; a glow is molten whatever the look.
Material material_of(Face kind, const ShipLook& look) {
    switch (kind) {
    case Face::Hull:
        return {look.palette_row, 0.2f, 0.9f};
    case Face::Light:
        return {look.palette_row, 0.35f, 1.0f};
    case Face::Dark:
        return {look.palette_row, 0.12f, 0.57f};
    case Face::Trim:
        return {look.trim_row, 0.7f, 1.0f};
    default:
        return glowing(kPaletteRowMolten, 15);
    }
}

// The model turned to its heading and seen from above at the camera's elevation, drawn by the
// forge's solid renderer in its camera frame (whose view of yaw 0 mirrors x: undone here).
ShipSprite render_mesh(const Mesh& mesh, const ShipLook& look, const Camera& camera, int width,
                       int height, double scale) {
    const double sh = std::sin(camera.heading), ch = std::cos(camera.heading);
    const double se = std::sin(camera.elevation), ce = std::cos(camera.elevation);
    // A pure rotation, mirroring included, so lengths and corner order survive and the mesh radius
    // holds for any heading. At heading pi/2 the nose (0, 0, 1) becomes x 1, passed on as -1.
    auto to_view = [&](Point p) {
        // Forward (+z) turns to (sin h, 0, -cos h), z toward the viewer; then the camera looks
        // down: farther points rise and the top comes nearer.
        const double x = p.x * ch + p.z * sh, z = p.x * sh - p.z * ch;
        return Vec3{float(-x), float(p.y * ce - z * se), float(z * ce + p.y * se)};
    };
    SolidView view;
    view.centre_x = float(width) / 2;
    view.ground = float(height) / 2;
    view.scale = float(scale);
    SolidScene scene(width, height, view);
    for (const Triangle& t : mesh.faces)
        scene.triangle(to_view(t.a), to_view(t.b), to_view(t.c), material_of(t.kind, look));
    return {width, height, scene.pixels(false)};
}

Mesh mesh_of(const ShipModel& s) {
    return s.station ? station_mesh(s) : hull_mesh(s);
}

// The row must have its low four bits clear, as the shade is put there. Shades below 2 are not
// used, so the darkest parts keep some of the row's colour.
uint8_t shade_index(int row, double brightness) {
    return uint8_t(row | std::clamp(int(std::lround(brightness * 15)), 2, 15));
}

// Shared by ships and missiles, so both are seen from the same angle.
constexpr double kCombatElevation = 22 * kPi / 180;

} // namespace

const std::vector<ShipModel>& ship_models() {
    return kModels;
}

// Never fails: an unknown type yields the first row. The reference stays valid because the table
// does not change.
const ShipModel& ship_model(int type) {
    for (const ShipModel& m : kModels)
        if (m.type == type) return m;
    return kModels.front();
}

ShipSprite render_ship_heading(int type, int heading, int size) {
    const ShipModel& model = ship_model(type);
    const Mesh mesh = mesh_of(model);
    // The same scale for every heading, so a turning ship does not swell or shrink between
    // sprites. One pixel is left free at the edge: size 48 gives a reach of 23. The size must
    // exceed 2 for a positive scale.
    const double scale = (size / 2.0 - 1) / mesh.radius();
    // A full turn has 64 steps and the mask wraps others, so 64 is 0 and -1 is 63; step 16 points
    // right.
    return render_mesh(mesh, *model.look, {2 * kPi * (heading & 63) / 64, kCombatElevation}, size,
                       size, scale);
}

ShipSprite render_ship_profile(int type, int width, int height) {
    const ShipModel& model = ship_model(type);
    const Mesh mesh = mesh_of(model);
    // Nose to the right, seen from a little lower than in combat. The height counts 2.2 times in
    // the fit since a ship is much longer than tall: at 100 by 40 the width offers 49 and the
    // height 19 * 2.2 = 41.8, so the height decides.
    const Camera side{kPi / 2, 15 * kPi / 180};
    // Fit the longer of the picture's sides, with a pixel to spare.
    const double scale = std::min((width / 2.0 - 1), (height / 2.0 - 1) * 2.2) / mesh.radius();
    return render_mesh(mesh, *model.look, side, width, height, scale);
}

ShipSprite render_missile_heading(int heading, int size) {
    static const ShipLook missile{
        {200, 200, 200}, {250, 250, 250}, {90, 90, 90}, kPaletteRowGold, kPaletteRowMolten};
    const Mesh mesh = missile_mesh();
    // The fin tips, 1.14 from the origin, set the radius here, not the nose at 1.0.
    return render_mesh(mesh, missile, {2 * kPi * (heading & 63) / 64, kCombatElevation}, size, size,
                       (size / 2.0 - 1) / mesh.radius());
}

ShipSprite render_magna_pulse(int frame, int size) {
    ShipSprite out{size, size, std::vector<uint8_t>(size_t(size) * size_t(size), 0)};
    // The pulse repeats every 8 frames: 0.8 at frame 0, full size at 2, smallest at 6 with 0.6. It
    // never exceeds 1, so the disc stays inside the picture.
    const double c = size / 2.0, pulse = 0.8 + 0.2 * std::sin(frame * 2 * kPi / 8);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre as a share of the current radius. Beyond 1 the
            // pixel keeps index 0; inside, brightness falls from shade 15 at the centre to 4 at
            // the rim, where 1.05 - 0.8 = 0.25.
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
