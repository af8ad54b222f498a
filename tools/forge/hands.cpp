// The player's hands over the deck view (PACS\OVERLAYS.WSP): the left hand as the game draws it
// from its frame's place to the right (the right hand is its mirror image), forearm rising from
// the bottom of the view. Look 0 grips the Mindblade, look 1 casts, look 2 is the Molten Man's
// burning hand; the glow of each follows its spell's colour.
#include <cmath>
#include <functional>

#include "tools/forge/deck_art.h"
#include "tools/forge/palette.h"
#include "tools/forge/solids.h"

namespace forge {

namespace {

constexpr float kPi = 3.14159265f;

struct HandLook {
    Material skin, sleeve;
    int glow_row;
};

// A forearm from `elbow` to `wrist`, the hand beyond it with the palm away from the viewer
// (its back seen), fingers spread by `spread` and curled by `curl`; `angle` turns the hand in
// the picture plane (0 fingers up).
void arm_and_hand(SolidScene& s, const HandLook& look, Vec3 elbow, Vec3 wrist, float angle,
                  float spread, float curl, float size) {
    s.tube(elbow, wrist, size * 0.42f, size * 0.3f, look.sleeve);
    s.tube(elbow + (wrist - elbow) * 0.78f, wrist, size * 0.36f, size * 0.33f, look.skin);
    const Vec3 up{-std::sin(angle), std::cos(angle), 0}, side{std::cos(angle), std::sin(angle), 0};
    const Vec3 palm = wrist + up * (size * 0.45f);
    s.ellipsoid(palm, {size * 0.42f, size * 0.45f, size * 0.18f}, look.skin);
    for (int f = 0; f < 4; ++f) {
        const float a = (float(f) - 1.5f) * spread;
        const Vec3 base = palm + side * (size * (0.27f * (float(f) - 1.5f))) + up * (size * 0.35f);
        const Vec3 dir = normalised(up * std::cos(a) + side * std::sin(a) + Vec3{0, 0, curl});
        const float len = size * (f == 0 || f == 3 ? 0.5f : 0.62f);
        const Vec3 mid = base + dir * len;
        s.tube(base, mid, size * 0.14f, size * 0.12f, look.skin);
        s.tube(mid, mid + normalised(dir + Vec3{0, 0, curl * 1.5f}) * (len * 0.7f), size * 0.12f,
               size * 0.1f, look.skin);
    }
    // The thumb toward the view's centre.
    const Vec3 thumb = palm + side * (size * 0.38f) - up * (size * 0.1f);
    s.tube(thumb, thumb + normalised(side + up * 0.8f) * (size * 0.5f), size * 0.12f, size * 0.09f,
           look.skin);
}

IndexedImage frame(int w, int h, const std::function<void(SolidScene&)>& draw) {
    SolidView view;
    view.yaw = kPi; // the model's x to the right, y up, z away from the viewer
    view.centre_x = 0;
    view.ground = float(h);
    SolidScene s(w, h, view);
    draw(s);
    return {w, h, s.pixels(true, false)};
}

void glow_ball(SolidScene& s, Vec3 at, float r, int row) {
    s.sphere(at + Vec3{0, 0, -r * 0.2f}, r, glowing(row, 10));
    s.sphere(at + Vec3{0, 0, -r * 0.6f}, r * 0.7f, glowing(row, 13));
    s.sphere(at + Vec3{0, 0, -r * 0.9f}, r * 0.4f, glowing(row, 15));
}

// Look 0: the Mindblade. Entries 0..4 the swing from high left across to low right, 5..7 the
// blade held ready, its glow shimmering.
IndexedImage blade_frame(int e) {
    const HandLook look{{kPaletteRowTan, 0.2f, 0.85f}, {kPaletteRowDim, 0.1f, 0.6f}, spell_row(4)};
    const int w = 128, h = 110;
    // Grip place and blade direction of each entry.
    struct Swing {
        float x, y, blade; // blade angle: 0 up, positive to the right
    };
    const Swing kSwings[8] = {{30, 40, -0.5f}, {40, 80, 0.4f}, {40, 70, 1.3f},  {40, 60, 2.1f},
                              {40, 60, 2.7f},  {50, 30, 0.5f}, {50, 31, 0.55f}, {50, 30, 0.45f}};
    const Swing sw = kSwings[e];
    return frame(w, h, [&](SolidScene& s) {
        const Vec3 grip{sw.x, sw.y, 0};
        const Vec3 elbow{sw.x - 34, sw.y - 80, 10};
        arm_and_hand(s, look, elbow, grip - Vec3{0, 10, 0}, 0.2f, 0.05f, -1.6f, 18);
        const Vec3 dir{std::sin(sw.blade), std::cos(sw.blade), 0};
        const Vec3 side{dir.y, -dir.x, 0};
        const Vec3 root = grip + dir * 6.0f;
        const float len = 70;
        const int shimmer = e >= 5 ? (e - 5) * 2 : 0;
        s.triangle(root + side * 5.0f, root - side * 5.0f, root + dir * len,
                   glowing(look.glow_row, 11 + shimmer / 2));
        s.triangle(root + side * 2.0f + Vec3{0, 0, -1}, root - side * 2.0f + Vec3{0, 0, -1},
                   root + dir * (len - 6) + Vec3{0, 0, -1},
                   glowing(look.glow_row, 14 + (shimmer > 2)));
        s.tube(grip - side * 9.0f + dir * 4.0f, grip + side * 9.0f + dir * 4.0f, 2.5f, 2.5f,
               {kPaletteRowGold, 0.3f, 1.0f});
    });
}

// Looks 1 and 2: the casting hand rises with the palm forward, the cast gathers in it (entries
// 3..6) and it drops again (7).
IndexedImage casting_frame(int look_index, int e) {
    const bool molten = look_index == 2;
    const HandLook look = molten ? HandLook{{kPaletteRowMolten, 0.35f, 1.0f},
                                            {kPaletteRowRust, 0.2f, 0.8f},
                                            spell_row(0)}
                                 : HandLook{{kPaletteRowTan, 0.2f, 0.85f},
                                            {kPaletteRowDim, 0.1f, 0.6f},
                                            kPaletteRowCyan};
    const int w = 120, h = 140;
    const float spread[8] = {0.12f, 0.14f, 0.18f, 0.22f, 0.26f, 0.3f, 0.3f, 0.16f};
    const float glow[8] = {0, 0, 0.15f, 0.4f, 0.7f, 1.0f, 0.85f, 0.2f};
    return frame(w, h, [&](SolidScene& s) {
        // The fingertips reach the frame's top rows, which are all the view shows at rest.
        const Vec3 wrist{62, 88, 0};
        if (glow[e] > 0) { // the cast gathers round the hand, brightest at the palm
            const float r = 34 * glow[e];
            s.ellipsoid(wrist + Vec3{0, 26, 40}, {r, r, 2}, glowing(look.glow_row, 5));
            s.ellipsoid(wrist + Vec3{0, 26, 36}, {r * 0.7f, r * 0.7f, 2},
                        glowing(look.glow_row, 9));
        }
        arm_and_hand(s, look, {20, -40, 20}, wrist, -0.2f, spread[e], -0.15f, 24);
        if (molten) // flames licking up the fingers
            for (int f = 0; f < 5; ++f)
                s.tube(wrist + Vec3{-14.0f + 7.0f * float(f), 26, -10},
                       wrist + Vec3{-15.0f + 7.0f * float(f), 44 + float((f * 7 + e * 3) % 9), -10},
                       3.5f, 0.6f, glowing(kPaletteRowYellow, 12 + (f + e) % 3));
        if (glow[e] > 0.5f) glow_ball(s, wrist + Vec3{4, 34, -14}, 9 * glow[e], look.glow_row);
    });
}

} // namespace

std::vector<IndexedImage> hand_images() {
    std::vector<IndexedImage> out;
    for (int e = 0; e < 8; ++e) out.push_back(blade_frame(e));
    for (int look = 1; look <= 2; ++look)
        for (int e = 0; e < 8; ++e) out.push_back(casting_frame(look, e));
    return out;
}

} // namespace forge
