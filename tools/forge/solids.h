// A small z-buffered renderer of shaded solids (spheres, tubes, ellipsoids, triangles) for
// the sprite art: creatures, hands and items are modelled in three dimensions, so that every
// facing and pose comes from one model. Output is palette indices, 0 transparent.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace forge {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
inline float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 normalised(Vec3 a) {
    const float l = std::sqrt(dot(a, a));
    return l > 0 ? a * (1 / l) : a;
}

// A surface: a palette row, the shade range lighting spans, or a fixed glowing shade.
struct Material {
    int row;
    float dark = 0.12f, bright = 0.92f;
    int glow = 0; // 1..15: unlit, always this shade
};
inline Material glowing(int row, int shade) {
    return {row, 0, 0, shade};
}

// Body space: x to the model's right, y up, z forward. The view turns the model by `yaw`
// (0 = it faces the viewer, pi/2 = it faces screen right) and can roll it in the picture
// plane about a pivot; one body unit is `scale` pixels; y = 0 lies on row `ground`.
struct SolidView {
    float yaw = 0, pitch = 0, roll = 0;
    float centre_x = 0, ground = 0, scale = 1;
    Vec3 pivot; // body point the roll and pitch turn about
};

class SolidScene {
  public:
    SolidScene(int width, int height, const SolidView& view);
    void sphere(Vec3 centre, float radius, Material m);
    // A tapered tube from a (radius ra) to b (radius rb), round at both ends.
    void tube(Vec3 a, Vec3 b, float ra, float rb, Material m);
    // An ellipsoid with its radii along the body axes.
    void ellipsoid(Vec3 centre, Vec3 radii, Material m);
    // Flat pieces (blades, wings, cloth): two-sided, lit by their face's normal.
    void triangle(Vec3 a, Vec3 b, Vec3 c, Material m);
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Material m);

    // The picture: every covered pixel as its material's row and lit shade; `rim` darkens the
    // silhouette's edge pixels so the shape reads against any wall; `dither` spreads the
    // shades of large pictures.
    std::vector<uint8_t> pixels(bool rim = true, bool dither = false) const;
    int width() const { return w_; }
    int height() const { return h_; }

  private:
    Vec3 to_camera(Vec3 body) const;
    Vec3 turn(Vec3 v) const; // a direction
    void plot(int x, int y, float depth, Vec3 normal, const Material& m);

    int w_, h_;
    SolidView view_;
    Vec3 axis_[3]; // the body axes in camera space
    std::vector<float> depth_;
    std::vector<float> light_;
    std::vector<int16_t> material_;
    std::vector<Material> materials_;
};

} // namespace forge
