// The companion's pictures: the launcher's title, the button labels, the race pictures, the
// About icon and the deck-map viewer's tool icons, all drawn here from seeds.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/forge/companion_canvas.h"

namespace forge {
namespace {

using companion::Canvas;
using companion::Rgb;
using companion::Rng;

// Button glyphs show their bottom-left colour as transparent.
constexpr Rgb kKey{255, 0, 255};

// The gradient comes first because it overwrites the whole canvas; haze and stars are then blended
// over it.
void SpaceBackground(Canvas& c, uint32_t seed, Rgb top, Rgb bottom, Rgb nebula) {
    c.VerticalGradient(top, bottom);
    Rng rng(seed);
    for (int i = 0; i < 5; ++i)
        c.Glow(rng.unit() * c.width(), rng.unit() * c.height(), 40 + 60 * rng.unit(), nebula,
               0.25 + 0.2 * rng.unit());
    // The stars take seed + 1 so that they don't repeat the number sequence that placed the haze.
    // The count follows the area: 407 for the 470 x 260 title, 118 for a 236 x 150 race picture.
    c.Stars(seed + 1, c.width() * c.height() / 300);
}

Bytes TitlePicture() {
    Canvas c(470, 260, {});
    SpaceBackground(c, 7, {2, 2, 16}, {12, 4, 30}, {90, 30, 120});
    // Painted from back to front: a wide haze, the large planet, a thin glow over its rim, then
    // the small disc.
    c.Glow(360, 70, 120, {40, 90, 160}, 0.35);
    c.Disc(372, 188, 86, {120, 170, 210}, {8, 16, 40});
    c.Glow(372, 188, 100, {80, 150, 255}, 0.15);
    c.Disc(96, 64, 14, {230, 190, 140}, {50, 30, 20});
    // A ship crossing the planet's limb.
    c.Polygon({{236, 150}, {300, 138}, {322, 144}, {300, 152}, {236, 158}, {246, 154}},
              {170, 180, 196});
    c.Polygon({{250, 150}, {270, 128}, {282, 140}}, {120, 130, 150});
    c.Glow(234, 154, 10, {255, 160, 60}, 0.9);
    const std::string name = "QUOR VANT";
    const int size = 58, width = c.TextWidth(name, size), x = (c.width() - width) / 2;
    // Builds a halo from offset copies of the name, widest first. A distance of 4 mixes in 0.0625
    // of the green and a distance of 1 mixes in 0.25, so the halo brightens towards the letters.
    // Stepping by d gives the offsets -d, 0 and d; the bright name drawn afterwards covers the
    // middle.
    for (int d = 4; d >= 1; --d)
        for (int dx = -d; dx <= d; dx += d)
            for (int dy = -d; dy <= d; dy += d)
                c.Text(name, x + dx, 112 + dy, size,
                       companion::Mix({0, 0, 0}, {0, 140, 90}, 0.25 / d));
    c.Text(name, x, 112, size, {170, 255, 170});
    const std::string line = "THE COMPANION";
    c.Text(line, (c.width() - c.TextWidth(line, 16)) / 2, 142, 16, {200, 220, 255});
    return c.Bmp();
}

// Draws a rounded panel on the key colour. The two-pixel inset keeps the bottom-left pixel, which
// defines transparency, in that colour.
Bytes LabelPicture(const std::string& text) {
    Canvas c(440, 40, kKey);
    const int inset = 2, radius = 8;
    for (int y = inset; y < c.height() - inset; ++y)
        for (int x = inset; x < c.width() - inset; ++x) {
            // Clamping finds the nearest point of an inner rectangle, and pixels more than the
            // radius from it are skipped. Pixel (2, 2) clamps to (10, 10), 11.3 away, and stays
            // key; (2, 20) clamps to (10, 20), exactly 8 away, and is filled.
            const int cx = std::clamp(x, inset + radius, c.width() - inset - radius - 1);
            const int cy = std::clamp(y, inset + radius, c.height() - inset - radius - 1);
            if (std::hypot(x - cx, y - cy) > radius) continue;
            const double t = double(y - inset) / (c.height() - 2 * inset);
            c.set(x, y, companion::Mix({70, 80, 96}, {14, 16, 28}, t));
        }
    const int size = 22, x = (c.width() - c.TextWidth(text, size)) / 2;
    // The shadow goes down first, one pixel right and below, so the green text covers most of it.
    c.Text(text, x + 1, 29, size, {0, 0, 0});
    c.Text(text, x, 28, size, {130, 255, 110});
    return c.Bmp();
}

// The palette serves both of a race's pictures; seed and tall are read by ShipPicture alone.
// clip_scenes.h declares another Race in namespace forge, so including it here would make the name
// ambiguous in forge_companion_pictures.
struct Race {
    const char* prefix;
    Rgb hull, light, dark;
    uint32_t seed;
    bool tall;
};

Bytes ShipPicture(const Race& race) {
    Canvas c(236, 150, {});
    SpaceBackground(c, race.seed, {2, 2, 12}, {6, 6, 22}, race.dark);
    // The hull's points are fractions of l and h around the centre, so these two values set the
    // proportions: a tall ship spans x 48 to 188, the others 28 to 208.
    const double cx = 118, cy = 75, l = race.tall ? 70 : 90, h = race.tall ? 34 : 22;
    c.Polygon({{cx - l, cy + h * 0.3},
               {cx + l * 0.2, cy - h},
               {cx + l, cy - h * 0.2},
               {cx + l * 0.9, cy + h * 0.4},
               {cx - l * 0.2, cy + h}},
              race.hull);
    c.Polygon({{cx - l * 0.5, cy}, {cx + l * 0.3, cy - h * 0.6}, {cx + l * 0.7, cy - h * 0.1}},
              race.light);
    c.Polygon(
        {{cx - l * 0.2, cy + h * 0.5}, {cx + l * 0.5, cy + h * 0.2}, {cx - l * 0.6, cy + h * 0.6}},
        race.dark);
    // The engine glow sits on the hull's first point, its tail, so the two must move together.
    c.Glow(cx - l, cy + h * 0.3, 16, {255, 170, 80}, 0.9);
    // Another offset from the race's seed keeps the lit windows apart from the haze and star
    // sequences. They fall between 0.4 l behind the centre and 0.6 l ahead of it.
    Rng rng(race.seed + 9);
    for (int i = 0; i < 8; ++i)
        c.set(int(cx - l * 0.4 + rng.unit() * l), int(cy - h * 0.2 + rng.unit() * h * 0.5),
              {255, 240, 160});
    return c.Bmp();
}

Bytes ForcesPicture(const Race& race) {
    Canvas c(236, 150, {});
    c.VerticalGradient(companion::Mix(race.dark, {0, 0, 0}, 0.6), {4, 4, 8});
    // The centre lies just below the last row, so the upper half of the glow shows, as light
    // rising behind the figures.
    c.Glow(118, 150, 140, race.light, 0.25);
    const double xs[] = {50, 118, 186};
    for (int i = 0; i < 3; ++i) {
        // Offsets are scaled by s and measured up from base, so the larger middle figure stands on
        // the same line as its neighbours: its head is centred at y 41.6, theirs at 62.1.
        const double x = xs[i], s = i == 1 ? 1.2 : 0.95, base = 140;
        c.Polygon({{x - 22 * s, base},
                   {x - 16 * s, base - 60 * s},
                   {x, base - 70 * s},
                   {x + 16 * s, base - 60 * s},
                   {x + 22 * s, base}},
                  race.hull);
        c.Polygon(
            {{x - 16 * s, base - 60 * s}, {x - 30 * s, base - 30 * s}, {x - 24 * s, base - 28 * s}},
            race.dark);
        c.Polygon(
            {{x + 16 * s, base - 60 * s}, {x + 30 * s, base - 30 * s}, {x + 24 * s, base - 28 * s}},
            race.dark);
        // The head overlaps the torso's peak by s pixels, so the two join without a gap. The eyes
        // come after it, or the disc would cover them.
        c.Disc(x, base - 82 * s, 13 * s, race.light, race.dark);
        c.Glow(x - 4 * s, base - 84 * s, 4, {255, 60, 40}, 0.9);
        c.Glow(x + 4 * s, base - 84 * s, 4, {255, 60, 40}, 0.9);
    }
    return c.Bmp();
}

Bytes AboutIcon() {
    Canvas c(16, 16, kKey);
    c.Disc(8, 8, 7, {150, 230, 160}, {10, 60, 40});
    c.Polygon({{1, 10}, {15, 5}, {15, 6.5}, {1, 11.5}}, {220, 220, 120});
    return c.Bmp();
}

// The deck-map viewer's tool-button icons, 24 x 24, hard-edged so that the key colour
// round them stays exact.
void Box(Canvas& c, double x0, double y0, double x1, double y1, Rgb colour) {
    // Coordinates are pixel edges, not pixel numbers: a box from 9 to 11 fills pixels 9 and 10.
    c.Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, colour);
}

Canvas Magnifier() {
    Canvas c(24, 24, kKey);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // Measured from the pixel's centre to the lens's: under 5.8 is glass, up to 8 is rim,
            // and beyond that the key colour is left alone.
            const double d = std::hypot(x + 0.5 - 10, y + 0.5 - 10);
            if (d <= 8) c.set(x, y, d >= 5.8 ? Rgb{40, 40, 60} : Rgb{205, 228, 250});
        }
    c.Polygon({{14.5, 17}, {17, 14.5}, {23, 20.5}, {20.5, 23}}, {110, 70, 30});
    return c;
}

Bytes ZoomIcon(bool in) {
    // Both icons start with the bar of a minus; the second bar crosses it at the lens's centre
    // (10, 10) to make a plus.
    Canvas c = Magnifier();
    Box(c, 6, 9, 14, 11, {0, 110, 0});
    if (in) Box(c, 9, 6, 11, 14, {0, 110, 0});
    return c.Bmp();
}

Bytes TileIcon(const std::string& text) {
    Canvas c(24, 24, kKey);
    Box(c, 1, 3, 23, 21, {60, 60, 70});
    // One pixel smaller on each side, so the dark box beneath remains as a frame.
    Box(c, 2, 4, 22, 20, {255, 255, 255});
    const int size = 11;
    // Text has soft edges, so a label wider than the 22-pixel box would mix with the key colour
    // and leave a fringe.
    c.Text(text, (24 - c.TextWidth(text, size)) / 2, 16, size, {0, 0, 0});
    return c.Bmp();
}

Bytes BackgroundIcon() {
    Canvas c(24, 24, kKey);
    Box(c, 2, 2, 22, 22, {110, 110, 110});
    // The two triangles split the inner square along its rising diagonal, and the grey box beneath
    // shows as a one-pixel frame.
    c.Polygon({{3, 3}, {21, 3}, {3, 21}}, {0, 0, 0});
    c.Polygon({{21, 3}, {21, 21}, {3, 21}}, {255, 255, 255});
    return c.Bmp();
}

Bytes GridIcon() {
    Canvas c(24, 24, kKey);
    Box(c, 2, 2, 22, 22, {235, 235, 235});
    // Lines fall at 2, 7, 12, 17 and 22, leaving cells four pixels wide. The light box ends at
    // pixel 21, so the last line in each direction closes the grid just outside it.
    for (int k = 2; k <= 22; k += 5) {
        Box(c, k, 2, k + 1, 22, {50, 80, 160});
        Box(c, 2, k, 22, k + 1, {50, 80, 160});
    }
    return c.Bmp();
}

Bytes SaveIcon() {
    Canvas c(24, 24, kKey);
    c.Polygon({{2, 2}, {19, 2}, {22, 5}, {22, 22}, {2, 22}}, {30, 50, 120});
    Box(c, 6, 2, 17, 9, {190, 190, 200});
    // The slot repeats the body's colour so that it looks like a hole in the shutter, which must
    // be drawn first.
    Box(c, 13, 3, 15, 8, {30, 50, 120});
    Box(c, 5, 13, 19, 22, {250, 250, 250});
    Box(c, 7, 15, 17, 16, {150, 150, 160});
    Box(c, 7, 18, 17, 19, {150, 150, 160});
    return c.Bmp();
}

} // namespace

void forge_companion_pictures(const Output& out) {
    out.write("BITMAPS\\HUB\\TITLE.BMP", TitlePicture());
    struct Label {
        const char* file;
        const char* text;
    };
    for (const Label& l : {Label{"L_PLAY", "PLAY GAME"}, Label{"L_NOTES", "TECHNICAL NOTES"},
                           Label{"L_ZUVA", "ZUVADUZIV"}, Label{"L_CREDIT", "CREDITS"},
                           Label{"L_EXIT", "EXIT"}, Label{"L_CLOSE", "CLOSE"}})
        out.write(std::string("BITMAPS\\HUB\\") + l.file + ".BMP", LabelPicture(l.text));
    // The fields are set by position: prefix, hull, light, dark, seed, tall. The seeds lie far
    // enough apart that the derived ones, seed + 1 and seed + 9, don't meet another race's.
    const Race races[] = {
        {"EMP", {70, 90, 150}, {150, 180, 240}, {20, 30, 90}, 101, false},
        {"PIR", {70, 130, 70}, {160, 220, 130}, {20, 60, 20}, 202, false},
        {"VAR", {140, 50, 40}, {230, 140, 110}, {70, 10, 10}, 303, true},
        {"DRK", {60, 50, 70}, {150, 140, 60}, {40, 10, 60}, 404, true},
    };
    for (const Race& r : races) {
        // The prefix forms the file name, so it must differ between races or one race's pictures
        // would be written under another's name.
        out.write(std::string("BITMAPS\\HUB\\") + r.prefix + "_SHIP.BMP", ShipPicture(r));
        out.write(std::string("BITMAPS\\HUB\\") + r.prefix + "_FORC.BMP", ForcesPicture(r));
    }
    out.write("BITMAPS\\HUB\\ABOUT.BMP", AboutIcon());
    out.write("BITMAPS\\HUB\\T_ZOOMIN.BMP", ZoomIcon(true));
    out.write("BITMAPS\\HUB\\T_ZOOMOU.BMP", ZoomIcon(false));
    out.write("BITMAPS\\HUB\\T_ZOOM11.BMP", TileIcon("1:1"));
    out.write("BITMAPS\\HUB\\T_BACKGR.BMP", BackgroundIcon());
    out.write("BITMAPS\\HUB\\T_GRID.BMP", GridIcon());
    out.write("BITMAPS\\HUB\\T_SAVE.BMP", SaveIcon());
}

} // namespace forge
