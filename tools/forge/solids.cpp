/*
 * Draws shaded spheres, tubes, ellipsoids and triangles into per-pixel buffers and turns those
 * into palette indices. A shape goes from body space to pixels through to_camera, is walked over
 * its bounding box, and is handed pixel by pixel to plot, which keeps the surface nearest the
 * viewer with its light and material. Depth decides, so shapes may be drawn in any order except
 * where surfaces tie. pixels() only reads the buffers, so it shows what has been drawn up to that
 * call.
 */
#include "tools/forge/solids.h"

#include <algorithm>
#include <limits>

namespace forge {

namespace {

const Vec3 kLight = normalised({-0.5f, 0.6f, 0.65f});

// Ambient 0.18, up to 0.82 from the light, and up to 0.15 more where the surface turns edge-on to
// the viewer. A unit normal straight at the viewer gets about 0.18 + 0.82 * 0.64 = 0.70.
float lighting(Vec3 n) {
    const float diffuse = std::max(0.0f, dot(n, kLight));
    const float rim = 0.15f * std::pow(1.0f - std::max(0.0f, n.z), 2.0f);
    return std::clamp(0.18f + 0.82f * diffuse + rim, 0.0f, 1.0f);
}

} // namespace

// Minus infinity lets the first surface at a pixel pass the depth test; material -1 marks a pixel
// nothing has covered.
SolidScene::SolidScene(int width, int height, const SolidView& view)
    : w_(width), h_(height), view_(view),
      depth_(size_t(width) * size_t(height), -std::numeric_limits<float>::infinity()),
      light_(size_t(width) * size_t(height), 0), material_(size_t(width) * size_t(height), -1) {
    for (int i = 0; i < 3; ++i) {
        Vec3 e{};
        (i == 0 ? e.x : i == 1 ? e.y : e.z) = 1;
        axis_[i] = turn(e);
    }
}

Vec3 SolidScene::turn(Vec3 v) const {
    // Lean about the body's x axis, then the yaw, then the roll in the picture plane.
    const float cp = std::cos(view_.pitch), sp = std::sin(view_.pitch);
    v = {v.x, v.y * cp - v.z * sp, v.y * sp + v.z * cp};
    const Vec3 f{std::sin(view_.yaw), 0, std::cos(view_.yaw)};
    // At yaw 0 this is (-1, 0, 0): a model facing the viewer has its right side on the left of the
    // picture.
    const Vec3 r{-f.z, 0, f.x};
    Vec3 c = r * v.x + Vec3{0, v.y, 0} + f * v.z;
    const float cr = std::cos(view_.roll), sr = std::sin(view_.roll);
    return {c.x * cr - c.y * sr, c.x * sr + c.y * cr, c.z};
}

Vec3 SolidScene::to_camera(Vec3 body) const {
    const Vec3 f{std::sin(view_.yaw), 0, std::cos(view_.yaw)};
    const Vec3 r{-f.z, 0, f.x};
    // The pivot is yawed but neither pitched nor rolled, so that point stays put while the rest
    // swings round it.
    const Vec3 pivot = r * view_.pivot.x + Vec3{0, view_.pivot.y, 0} + f * view_.pivot.z;
    const Vec3 c = turn(body - view_.pivot) + pivot;
    return {view_.centre_x + c.x * view_.scale, view_.ground - c.y * view_.scale,
            c.z * view_.scale};
}

void SolidScene::plot(int x, int y, float depth, Vec3 normal, const Material& m) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const size_t i = size_t(y) * size_t(w_) + size_t(x);
    // Larger depth is nearer the viewer; on a tie the surface drawn first stays.
    if (depth <= depth_[i]) return;
    depth_[i] = depth;
    light_[i] = lighting(normal);
    int16_t id = -1;
    for (size_t k = 0; k < materials_.size(); ++k) {
        const Material& o = materials_[k];
        if (o.row == m.row && o.dark == m.dark && o.bright == m.bright && o.glow == m.glow)
            id = int16_t(k);
    }
    if (id < 0) {
        materials_.push_back(m);
        id = int16_t(materials_.size() - 1);
    }
    material_[i] = id;
}

void SolidScene::sphere(Vec3 centre, float radius, Material m) {
    const Vec3 c = to_camera(centre); // x, y in pixels (y down), z toward the viewer
    const float r = radius * view_.scale;
    if (r <= 0.2f) return;
    for (int y = int(c.y - r) - 1; y <= int(c.y + r) + 1; ++y)
        for (int x = int(c.x - r) - 1; x <= int(c.x + r) + 1; ++x) {
            const float dx = float(x) + 0.5f - c.x, dy = c.y - (float(y) + 0.5f);
            const float d2 = dx * dx + dy * dy;
            if (d2 >= r * r) continue;
            const float dz = std::sqrt(r * r - d2);
            plot(x, y, c.z + dz, {dx / r, dy / r, dz / r}, m);
        }
}

void SolidScene::tube(Vec3 a, Vec3 b, float ra, float rb, Material m) {
    const Vec3 d = b - a;
    const float length = std::sqrt(dot(d, d)) * view_.scale;
    // Spheres about 0.4 pixels apart blend into a smooth tube. The minimum of 1 avoids dividing by
    // zero when a and b coincide.
    const int steps = std::max(1, int(length / 0.4f));
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        sphere(a + d * t, ra + (rb - ra) * t, m);
    }
}

void SolidScene::ellipsoid(Vec3 centre, Vec3 radii, Material m) {
    const Vec3 c = to_camera(centre);
    // All three radii must be non-zero, since the form below divides by their squares.
    const float s[3] = {radii.x * view_.scale, radii.y * view_.scale, radii.z * view_.scale};
    // Q = sum of u u^T / s^2 over the axes, in a y-up camera frame.
    float q[3][3] = {};
    float ex = 0, ey = 0;
    for (int i = 0; i < 3; ++i) {
        const float u[3] = {axis_[i].x, axis_[i].y, axis_[i].z};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) q[r][k] += u[r] * u[k] / (s[i] * s[i]);
        // Half the ellipsoid's extent on screen is the root of the summed squares of its projected
        // radii: radii 3 and 4, both at 45 degrees to x, give sqrt(4.5 + 8) = 3.54.
        ex += (u[0] * s[i]) * (u[0] * s[i]);
        ey += (u[1] * s[i]) * (u[1] * s[i]);
    }
    ex = std::sqrt(ex);
    ey = std::sqrt(ey);
    for (int y = int(c.y - ey) - 1; y <= int(c.y + ey) + 1; ++y)
        for (int x = int(c.x - ex) - 1; x <= int(c.x + ex) + 1; ++x) {
            const float dx = float(x) + 0.5f - c.x, dy = c.y - (float(y) + 0.5f);
            const float qa = q[2][2], qb = 2 * (q[0][2] * dx + q[1][2] * dy);
            const float qc = q[0][0] * dx * dx + 2 * q[0][1] * dx * dy + q[1][1] * dy * dy - 1;
            const float disc = qb * qb - 4 * qa * qc;
            if (disc < 0) continue;
            // Of the two depths where the line of sight meets the surface, the larger is the front
            // one.
            const float t = (-qb + std::sqrt(disc)) / (2 * qa);
            const Vec3 n = normalised({q[0][0] * dx + q[0][1] * dy + q[0][2] * t,
                                       q[1][0] * dx + q[1][1] * dy + q[1][2] * t,
                                       q[2][0] * dx + q[2][1] * dy + q[2][2] * t});
            plot(x, y, c.z + t, n, m);
        }
}

void SolidScene::triangle(Vec3 a, Vec3 b, Vec3 c, Material m) {
    const Vec3 p[3] = {to_camera(a), to_camera(b), to_camera(c)};
    // The face normal in the y-up frame, turned toward the viewer.
    const Vec3 e1{p[1].x - p[0].x, p[0].y - p[1].y, p[1].z - p[0].z};
    const Vec3 e2{p[2].x - p[0].x, p[0].y - p[2].y, p[2].z - p[0].z};
    Vec3 n = normalised(cross(e1, e2));
    // Flipping a normal that points away lights both sides alike, whatever the winding of the
    // corners.
    if (n.z < 0) n = n * -1;
    const float area =
        (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (std::abs(area) < 1e-4f) return;
    const int x0 = int(std::floor(std::min({p[0].x, p[1].x, p[2].x})));
    const int x1 = int(std::ceil(std::max({p[0].x, p[1].x, p[2].x})));
    const int y0 = int(std::floor(std::min({p[0].y, p[1].y, p[2].y})));
    const int y1 = int(std::ceil(std::max({p[0].y, p[1].y, p[2].y})));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Dividing by the signed area makes the weights positive inside for either winding.
            // Zero weights count as inside, so triangles sharing an edge leave no gap.
            const float w0 = ((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area;
            const float w1 = ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area;
            const float w2 = 1 - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            plot(x, y, w0 * p[0].z + w1 * p[1].z + w2 * p[2].z, n, m);
        }
}

void SolidScene::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Material m) {
    triangle(a, b, c, m);
    triangle(a, c, d, m);
}

std::vector<uint8_t> SolidScene::pixels(bool rim, bool dither) const {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<uint8_t> out(size_t(w_) * size_t(h_), 0);
    auto covered = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w_ && y < h_ && material_[size_t(y * w_ + x)] >= 0;
    };
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const size_t i = size_t(y * w_ + x);
            if (material_[i] < 0) continue;
            const Material& m = materials_[size_t(material_[i])];
            int shade;
            if (m.glow > 0) {
                shade = m.glow;
            } else {
                // With the default range, light 0.5 gives t = 0.52 and 0.52 * 15 + 0.5 = 8.3, so
                // shade 8. The lower clamp of 1 keeps a covered pixel from becoming transparent 0.
                const float t = m.dark + (m.bright - m.dark) * light_[i];
                const float jitter = dither ? (float(kBayer[y & 3][x & 3]) / 16.0f - 0.47f) : 0;
                shade = std::clamp(int(t * 15.0f + 0.5f + jitter), 1, 15);
                // Neighbours beyond the picture count as uncovered, so a shape cut off by the
                // border is darkened there too. Shade 8 becomes 8 * 2 / 5 = 3.
                if (rim && !(covered(x - 1, y) && covered(x + 1, y) && covered(x, y - 1) &&
                             covered(x, y + 1)))
                    shade = std::max(1, shade * 2 / 5);
            }
            out[i] = uint8_t((m.row & 0xF0) | shade);
        }
    return out;
}

} // namespace forge
