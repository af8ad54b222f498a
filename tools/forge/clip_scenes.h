// The forge's small scene renderer for the disc's animation clips: ships of each race, suns,
// planets, beams, pulses, missiles, bolts, shields, explosions and jumps over a starfield,
// drawn in true colour and quantised to the game palette. Everything is a function of the
// clip's time, so a frame can be drawn on its own.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/forge/canvas.h"

namespace forge {

enum class Race { Empire, Varg, Pirate, Dark, Player };

// A ship as the clips show it: its race and size class (0 small .. 3 station); the Dark
// race has one ship, the Black Ship.
struct ShipStyle {
    Race race = Race::Empire;
    int size_class = 0;
};
// The ship of a game ship type: 0..11 race * 4 + class, 12 the Black Ship, else the player's.
ShipStyle ship_of_type(int type);

// Where a ship is drawn: centre, length in pixels, heading (radians, 0 = nose to the right),
// the squash of its depth (1 = seen from above, small = nearly edge on), and a hull light
// (1 normal, above 1 flashing).
struct ShipPose {
    float x = 0, y = 0;
    float length = 60;
    float heading = 0;
    float squash = 0.6f;
    float light = 1;
    float engines = 1; // engine glow
};
void draw_ship(Canvas& c, const ShipStyle& ship, const ShipPose& pose);
// The point of a ship's nose (where its shots leave) and its engines' (where it glows).
Point ship_nose(const ShipPose& pose);

// Space: black with stars, optionally a nebula haze and a planet.
Canvas space_background(int width, int height, uint32_t seed, float nebula = 0.4f);
void draw_world(Canvas& c, float x, float y, float radius, uint32_t seed, int kind);
// A star: its core colour, a corona that turns with `t` (seconds).
void draw_sun(Canvas& c, float x, float y, float radius, Colour core, Colour corona, float t);

// Shots.
void draw_beam(Canvas& c, Point from, Point to, Colour core, Colour glow, float width);
void draw_plasma(Canvas& c, Point at, float radius, Colour colour, float t);
void draw_missile(Canvas& c, Point at, float heading, float length, float t);
void draw_bolt(Canvas& c, Point from, Point to, Colour colour, uint32_t seed);
// A flare on a ship's shield around (x, y), strength 0..1.
void draw_shield(Canvas& c, float x, float y, float rx, float ry, Colour colour, float strength);
// An explosion at age `t` 0..1 (fireball, sparks, debris and the shock ring), `size` its
// largest radius.
void draw_explosion(Canvas& c, float x, float y, float size, float t, uint32_t seed);
// A ring of light expanding from (x, y).
void draw_ring(Canvas& c, float x, float y, float radius, float width, Colour colour,
               float strength);
// A hyperspace streak: the ship stretched to a line of light toward `heading`.
void draw_streak(Canvas& c, float x, float y, float heading, float length, float strength,
                 Colour colour);

// The frame in the game palette, without dither (still parts stay the same between frames).
std::vector<uint8_t> quantise_clip_frame(const Canvas& c);
// Fills the palette look-up before frames are drawn on several threads.
void prepare_clip_quantiser();

} // namespace forge
