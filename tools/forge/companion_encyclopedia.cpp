// The encyclopedia's pictures (ships, enemies, the Stasis Device and Nova Bomb in every stage
// of assembly) drawn from seeds, and its three texts copied from content/companion.
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tools/forge/companion_canvas.h"
#include "tools/forge/creatures.h"
#include "tools/forge/palette.h"
#include "tools/forge/ship_models.h"

namespace forge {
namespace {

using companion::Canvas;
using companion::Mix;
using companion::Rgb;
using companion::Rng;

// Transparent pictures hide their bottom-left colour.
constexpr Rgb kKey{255, 0, 255};

struct Look {
    Rgb hull, light, dark;
};

constexpr Look kImperial{{70, 90, 150}, {150, 180, 240}, {20, 30, 90}};
constexpr Look kPirate{{70, 130, 70}, {160, 220, 130}, {20, 60, 20}};
constexpr Look kVarg{{140, 50, 40}, {230, 140, 110}, {70, 10, 10}};
constexpr Look kDark{{40, 36, 48}, {150, 140, 60}, {30, 8, 50}};

void Space(Canvas& c, uint32_t seed, Rgb nebula) {
    c.VerticalGradient({2, 2, 12}, {6, 6, 22});
    Rng rng(seed);
    for (int i = 0; i < 4; ++i)
        c.Glow(rng.unit() * c.width(), rng.unit() * c.height(), 40 + 50 * rng.unit(), nebula,
               0.2 + 0.2 * rng.unit());
    c.Stars(seed + 1, c.width() * c.height() / 250);
}

// The ship as the combat screen's sprites show it: the same model, from its right side.
Bytes ShipPicture(const ShipModel& s, uint32_t seed) {
    Canvas c(350, 195, {});
    const Rgb dark{s.look->dark[0], s.look->dark[1], s.look->dark[2]};
    const Rgb light{s.look->light[0], s.look->light[1], s.look->light[2]};
    Space(c, seed, dark);
    const ShipSprite ship = render_ship_profile(s.type, 330, 168);
    for (int y = 0; y < ship.height; ++y)
        for (int x = 0; x < ship.width; ++x) {
            const uint8_t index = ship.pixels[size_t(y) * size_t(ship.width) + size_t(x)];
            if (index == 0) continue;
            const Rgb8 p = palette_colour(index);
            c.set(10 + x, 6 + y, {p.r, p.g, p.b});
        }
    c.Text(s.name, 8, 188, 12, Mix(light, {255, 255, 255}, 0.4));
    return c.Bmp();
}

const char* const kEnemyPictures[20] = {
    "i_enem1.bmp",   "i_enem2.bmp", "i_enem3_e.bmp", "i_enem3_m.bmp", "i_enem3_r.bmp",
    "i_cap.bmp",     "p_enem1.bmp", "p_enem2.bmp",   "p_enem3_e.bmp", "p_enem3_m.bmp",
    "p_enem3_r.bmp", "p_cap.bmp",   "v_enem1.bmp",   "v_enem2.bmp",   "v_enem3.bmp",
    "v_cap.bmp",     "d_enem1.bmp", "d_enem2.bmp",   "d_enem3.bmp",   "d_cap.bmp"};

// An enemy's picture: the same model its sprite set is drawn from, in the game palette, so
// the encyclopedia shows what the player meets on the decks.
Bytes EnemyPicture(int enemy) {
    Canvas c(320, 300, kKey);
    const std::vector<uint8_t> px = creature_portrait(creature_set_of_enemy(enemy), 320, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 320; ++x)
            if (const uint8_t i = px[size_t(y * 320 + x)]) {
                const Rgb8 p = palette_colour(i);
                c.set(x, y, {p.r, p.g, p.b});
            }
    // The key colour must stay in the bottom-left pixel for transparency.
    c.set(0, c.height() - 1, kKey);
    return c.Bmp();
}

// The Stasis Device after `installed` of its six parts: bracket, crossbar, core, bandage,
// ring and catch, each drawn when it is in.
Bytes StasisPicture(int installed) {
    Canvas c(120, 92, {});
    c.VerticalGradient({10, 14, 28}, {4, 4, 10});
    const double cx = 60, cy = 46;
    const Rgb metal{170, 180, 200}, dim{50, 56, 70};
    auto in = [installed](int part) { return installed >= part; };
    c.Polygon({{cx - 40, cy + 34}, {cx + 40, cy + 34}, {cx + 34, cy + 28}, {cx - 34, cy + 28}},
              in(1) ? metal : dim);
    c.Polygon({{cx - 4, cy - 38}, {cx + 4, cy - 38}, {cx + 4, cy + 28}, {cx - 4, cy + 28}},
              in(2) ? metal : dim);
    if (in(3)) {
        c.Disc(cx, cy, 14, {120, 255, 220}, {20, 90, 100});
        c.Glow(cx, cy, 26, {80, 255, 200}, 0.4);
    } else {
        c.Disc(cx, cy, 14, dim, {20, 20, 30});
    }
    c.Polygon({{cx - 20, cy - 4}, {cx + 20, cy - 4}, {cx + 20, cy + 4}, {cx - 20, cy + 4}},
              in(4) ? Rgb{200, 160, 80} : dim);
    for (double a = 0; a < 2 * M_PI; a += 0.05)
        c.set(int(cx + 26 * std::cos(a)), int(cy + 26 * std::sin(a)),
              in(5) ? Rgb{230, 230, 120} : dim);
    c.Polygon({{cx - 8, cy - 44}, {cx + 8, cy - 44}, {cx, cy - 36}},
              in(6) ? Rgb{255, 120, 80} : dim);
    if (installed == 6) c.Glow(cx, cy, 50, {120, 220, 255}, 0.3);
    return c.Bmp();
}

// The Nova Bomb after `installed` of its four parts: driller, supply unit, warhead, time warp.
Bytes NovaPicture(int installed) {
    Canvas c(164, 50, {});
    c.VerticalGradient({24, 8, 20}, {6, 2, 8});
    const Rgb dim{60, 50, 60};
    const Rgb parts[4] = {{200, 200, 210}, {120, 200, 120}, {230, 90, 60}, {150, 120, 255}};
    const double lefts[4] = {6, 46, 86, 126};
    for (int i = 0; i < 4; ++i) {
        const Rgb colour = installed > i ? parts[i] : dim;
        const double l = lefts[i];
        if (i == 0)
            c.Polygon({{l, 25}, {l + 14, 13}, {l + 34, 13}, {l + 34, 37}, {l + 14, 37}}, colour);
        else
            c.Polygon({{l, 13}, {l + 34, 13}, {l + 34, 37}, {l, 37}}, colour);
        if (installed > i) c.Glow(l + 17, 25, 10, {255, 255, 255}, 0.25);
    }
    return c.Bmp();
}

void CopyText(const Output& out, const char* source, const char* target) {
    const auto path = content_dir() / "companion" / source;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    out.write(target, Bytes(std::istreambuf_iterator<char>(in), {}));
}

} // namespace

void forge_companion_encyclopedia(const Output& out) {
    uint32_t seed = 500;
    for (const ShipModel& ship : ship_models())
        out.write(std::string("BITMAPS\\SHIPS\\") + ship.file + ".bmp", ShipPicture(ship, seed++));
    for (int enemy = 1; enemy <= 20; ++enemy)
        out.write(std::string("BITMAPS\\ENEM\\") + kEnemyPictures[enemy - 1], EnemyPicture(enemy));
    for (int n = 0; n <= 6; ++n)
        out.write("BITMAPS\\STASIS\\stas" + std::to_string(n) + ".bmp", StasisPicture(n));
    for (int n = 0; n <= 4; ++n)
        out.write("BITMAPS\\NOVA\\nova" + std::to_string(n) + ".bmp", NovaPicture(n));
    CopyText(out, "stasis.txt", "HUB\\STASIS.TXT");
    CopyText(out, "nova.txt", "HUB\\NOVA.TXT");
    CopyText(out, "story.txt", "HUB\\STORY.TXT");
}

} // namespace forge
