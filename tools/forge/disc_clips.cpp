// The disc's animation clips: for every scene (a ship type, the player's own scenes) the
// actions the space screens ask for, drawn by the scene renderer and encoded for the player.
//
// The names follow the game's rule: scene prefix, action, a variant digit for the player's
// scene (PLFL1.MPG). Ships' clips are 240 x 134, the picture area of the scanner, which also
// fits the combat view; the sun, the Nova Bomb, the Stasis Device and the shock are 320 x 200
// for the flight and galaxy screens; the cut-scenes are 320 x 200, the death 340 x 191.
#include "tools/forge/disc_clips.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include "tools/forge/clip_encoder.h"
#include "tools/forge/clip_scenes.h"
#include "tools/forge/freetype_raster.h"
#include "tools/forge/palette.h"

namespace forge {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kShipW = 240, kShipH = 134;
constexpr int kWideW = 320, kWideH = 200;

// Indexed by scene number: 0 to 12 are the types that all_plans passes to ship_of_type, 13 is the
// player's own scene. kScanClips uses the same index, so the two tables must keep the same order.
const char* const kPrefixes[14] = {"IMSC", "IMDD", "IMFF", "IMB", "VSC", "VDD", "VFF",
                                   "VB",   "PSC",  "PDD",  "PFF", "PB",  "DBB", "PL"};
// The order carries meaning. The first three groups of four are indexed by weapon 0 to 3: firing
// from kFL, near misses from kLM, hits from kHL. A hit by weapon 2 is kHL + 2 = 10, which is kMH.
// all_plans also relies on the firing actions being the lowest values, and the background seeds of
// the firing, miss and hit clips are built from these numbers.
enum Action {
    kFL,
    kFT,
    kFM,
    kFD,
    kLM,
    kTM,
    kMM,
    kDM,
    kHL,
    kTHD,
    kMH,
    kDH,
    kTHI,
    kIW,
    kFLY,
    kJUMP,
    kEXPL,
    kCON,
    kDON,
    kNOVA,
    kSTASIS,
    kSHOCK,
    kSUN,
    kINTRO,
    kEXTRO
};
// Parallel to Action, one name per enumerator; a value added in the middle of one has to go in the
// same place in the other.
const char* const kActions[25] = {"FL",    "FT",   "FM",    "FD",   "LM",  "TM",   "MM",
                                  "DM",    "HL",   "THD",   "MH",   "DH",  "THI",  "IW",
                                  "FLY",   "JUMP", "EXPL",  "CON",  "DON", "NOVA", "STASIS",
                                  "SHOCK", "SUN",  "INTRO", "EXTRO"};
// The scanner's four clips of each shown type (the player's scene for 13 and above).
const Action kScanClips[14][4] = {
    {kFLY, kFL, kLM, kDM},    {kFLY, kFL, kFT, kMM},  {kFLY, kFL, kFT, kLM}, {kFLY, kFL, kFT, kFLY},
    {kFLY, kFD, kTM, kMM},    {kFLY, kFM, kFD, kLM},  {kFLY, kFM, kFD, kDM}, {kFLY, kFM, kFD, kFLY},
    {kFLY, kJUMP, kFM, kFT},  {kFLY, kFM, kFT, kFD},  {kFLY, kFM, kFT, kFD}, {kFLY, kFM, kFT, kFL},
    {kFLY, kFLY, kFLY, kFLY}, {kFLY, kJUMP, kMM, kDM}};

using Draw = std::function<void(Canvas& c, int frame)>;

// One clip still to be drawn. The background is painted once and shared; render copies it for each
// frame and calls draw with frame numbers from 0 to frames - 1. Plans are rendered on several
// threads, so a draw function should work only from its captured values and the frame number.
struct Plan {
    std::string name;
    int width, height, frames;
    std::shared_ptr<const Canvas> background;
    Draw draw;
};

// Variant 0 adds no digit, so clip_name(0, kJUMP) gives IMSCJUMP.MPG. The digit is a single
// character, which limits variants to 1 to 9.
std::string clip_name(int scene, int action, int variant = 0) {
    std::string n = std::string(kPrefixes[scene]) + kActions[action];
    if (variant > 0) n += char('0' + variant);
    return n + ".MPG";
}

// Not clamped: t beyond 1 goes on past b. Near misses rely on this to carry a plasma ball or
// missile past its end point.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
Point lerp(Point a, Point b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

// Sets the placement only; engines and light keep the defaults of ShipPose until the caller
// changes them.
ShipPose pose_at(float x, float y, float length, float heading, float squash) {
    ShipPose p;
    p.x = x;
    p.y = y;
    p.length = length;
    p.heading = heading;
    p.squash = squash;
    return p;
}

// The ship's length in a 240-wide picture by its size.
float ship_length(const ShipStyle& s) {
    // The Dark and Player races have one fixed length whatever their size class. For the others
    // the class indexes the table and must lie in 0 to 3.
    if (s.race == Race::Dark) return 150;
    if (s.race == Race::Player) return 96;
    return std::array<float, 4>{70, 92, 124, 108}[size_t(s.size_class)];
}

// Class 3 means a station only for the other races, so the two special ones are ruled out first.
bool is_station(const ShipStyle& s) {
    return s.race != Race::Dark && s.race != Race::Player && s.size_class == 3;
}

// A shot of weapon `w` from `from` toward `to`, `u` 0..1 of the way, `age` its frame count.
void draw_shot(Canvas& c, int w, Point from, Point to, float u, int age, uint32_t seed) {
    const float heading = std::atan2(to.y - from.y, to.x - from.x);
    switch (w) {
    case 0: { // a laser: a beam that reaches out and fades
        // Head and tail run on the same clock, the tail 0.7 behind. The head reaches the target at
        // u = 0.56, the tail leaves the muzzle at 0.39 and arrives at 0.94, so the beam first
        // grows out of the nose and then shrinks into the target.
        const Point head = lerp(from, to, std::min(1.0f, u * 1.8f));
        const Point tail = lerp(from, to, std::max(0.0f, u * 1.8f - 0.7f));
        draw_beam(c, tail, head, {255, 230, 220}, {255, 60, 40}, 1.6f);
        break;
    }
    case 1: // Magna Pulse: a ball of plasma
        draw_plasma(c, lerp(from, to, u), 4.5f, {90, 160, 255}, float(age));
        break;
    case 2: // a missile with its trail
        draw_missile(c, lerp(from, to, u), heading, 12, float(age) * 0.2f);
        break;
    default: { // disruptors: a crackling bolt
        // The head arrives at u = 0.67 and the tail at 1, so the bolt covers at most half the way.
        // Adding the age to the seed gives the bolt a new seed on each frame while a rerun still
        // draws the same clip.
        const Point head = lerp(from, to, std::min(1.0f, u * 1.5f));
        draw_bolt(c, lerp(from, to, std::max(0.0f, u * 1.5f - 0.5f)), head, {120, 255, 140},
                  seed + uint32_t(age));
        break;
    }
    }
}

// The tint of muzzle flash, shield and sparks by weapon, in the order of the cases in draw_shot; w
// must be 0 to 3.
Colour shot_colour(int w) {
    return std::array<Colour, 4>{Colour{255, 90, 60}, Colour{100, 170, 255}, Colour{255, 180, 80},
                                 Colour{120, 255, 140}}[size_t(w)];
}

// The length is scaled with the picture: the player's ship, 96 long at a width of 240, becomes 136
// in the 340-wide explosion.
ShipPose centre_pose(const ShipStyle& s, int width, int height, float heading) {
    ShipPose p =
        pose_at(float(width) / 2, float(height) / 2, ship_length(s) * float(width) / kShipW,
                heading, is_station(s) ? 0.55f : 0.62f);
    return p;
}

// Paints the starfield once from the seed and passes the same seed on to draw, so the random
// effects of a clip repeat exactly from run to run.
Plan ship_plan(const std::string& name, int frames, uint32_t seed,
               std::function<void(Canvas&, int, uint32_t)> draw, int width = kShipW,
               int height = kShipH) {
    auto bg = std::make_shared<const Canvas>(space_background(width, height, seed));
    return {name, width, height, frames, bg, [draw, seed](Canvas& c, int f) { draw(c, f, seed); }};
}

// The ship of scene `s` flies across (a station turns in place).
Plan fly(int scene, const ShipStyle& ship, int variant = 0) {
    return ship_plan(clip_name(scene, kFLY, variant), 30, 100 + uint32_t(scene),
                     [ship](Canvas& c, int f, uint32_t) {
                         // 30 frames, so dividing by 29 makes t reach exactly 1 on the last one.
                         const float t = float(f) / 29;
                         ShipPose p = centre_pose(ship, c.width(), c.height(), -0.25f);
                         // These stay in view: they turn from -0.3 to 0.2 and drift 30 pixels
                         // across the centre instead of crossing the picture.
                         if (is_station(ship) || ship.race == Race::Dark) {
                             p.heading = -0.3f + t * 0.5f;
                             p.x += (t - 0.5f) * 30;
                         } else {
                             // Starts and ends a fifth of the width outside the picture, from x =
                             // -48 to 288 at a width of 240, so that the ship's centre enters and
                             // leaves during the clip.
                             p.x = lerp(-0.2f, 1.2f, t) * float(c.width());
                             p.y = lerp(0.7f, 0.35f, t) * float(c.height());
                             // Grows from 0.8 to 1.1 of its length, as if it were coming nearer.
                             p.length *= 0.8f + 0.3f * t;
                         }
                         p.engines = 0.8f + 0.2f * std::sin(float(f));
                         draw_ship(c, ship, p);
                     });
}

// The ship gathers speed and leaves in a streak of light.
Plan jump(int scene, const ShipStyle& ship) {
    return ship_plan(
        clip_name(scene, kJUMP), 30, 200 + uint32_t(scene), [ship](Canvas& c, int f, uint32_t) {
            ShipPose p = centre_pose(ship, c.width(), c.height(), -0.2f);
            p.x = float(c.width()) * 0.35f + float(f) * 1.5f;
            const Colour glow = {200, 220, 255};
            // Three phases: the ship gathers power up to frame 17, turns into a streak from 18 to
            // 22, and leaves a fading glow from 23 on. Its engines climb from 1 to about 3.8, and
            // from frame 11 the hull and a halo brighten as well.
            if (f < 18) {
                p.engines = 1 + float(f) / 6;
                if (f > 10) p.light = 1 + float(f - 10) * 0.12f;
                draw_ship(c, ship, p);
                if (f > 10) draw_glow(c, p.x, p.y, p.length, glow, float(f - 10) * 0.06f, 2);
            } else if (f < 23) {
                // k runs from 0.2 to 1 over five frames, stretching the streak from 1.8 to 5 ship
                // lengths while it and its white core dim.
                const float k = float(f - 17) / 5;
                draw_streak(c, p.x, p.y, p.heading, p.length * (1 + 4 * k), 1.2f - k * 0.4f, glow);
                draw_glow(c, p.x, p.y, p.length * 0.7f, {255, 255, 255}, 1.3f - k, 1.6f);
            } else {
                // Falls from 0.5 at frame 23 to 0 at frame 29, so the glow has died away when the
                // clip ends.
                draw_glow(c, float(c.width()) * 0.8f, p.y - 20, 14, glow, 0.5f * float(29 - f) / 6,
                          2);
            }
        });
}

// The ship of the scene fires its weapon toward the right edge.
Plan fire(int scene, const ShipStyle& ship, int w, int variant = 0) {
    // The weapon number doubles as the action, since kFL to kFD are 0 to 3. Variant 0 is used for
    // the other ships, 1 to 3 for the player's three views.
    return ship_plan(clip_name(scene, w, variant), 26, 300 + uint32_t(scene * 4 + w + variant * 50),
                     [ship, w, variant](Canvas& c, int f, uint32_t seed) {
                         ShipPose p = centre_pose(ship, c.width(), c.height(), -0.12f);
                         const float headings[4] = {-0.12f, -0.4f, kPi + 0.4f, -kPi / 2};
                         p.heading = headings[variant];
                         // Places the ship opposite to where it points, leaving room for the shot:
                         // heading -0.12 puts it at 22% of the width, kPi + 0.4 at 76%. Variant 3
                         // has a cosine of 0 and stays in the middle, so it is set lower at 78% of
                         // the height to shoot toward the top.
                         const float back = std::cos(p.heading);
                         p.x = float(c.width()) * (0.5f - 0.28f * back);
                         p.y = float(c.height()) * (variant == 3 ? 0.78f : 0.58f);
                         // The Dark ship is the longest, so it starts further left.
                         if (ship.race == Race::Dark) p.x -= 20;
                         p.x += float(f) * 0.5f - 6;
                         p.engines = 0.85f + 0.15f * std::sin(float(f) * 1.3f);
                         draw_ship(c, ship, p);
                         // Taken only after the pose is final; an earlier nose would leave the
                         // shot detached from the ship.
                         const Point nose = ship_nose(p);
                         // The shot stays in the picture: it fades toward its far side.
                         const float reach = float(c.width()) * 0.62f;
                         // The shorter vertical reach suits the flat picture: in variant 3 the
                         // shot covers about 89 pixels of the 134 in height, where the full reach
                         // would be 149.
                         const Point aim = {nose.x + std::cos(p.heading) * reach,
                                            nose.y + std::sin(p.heading) * reach * 0.6f};
                         // Each shot lives for ages 0 to 12: the first on frames 2 to 14, the
                         // second on 13 to 25, which is the clip's last frame.
                         for (int shot : {2, 13}) {
                             if (w == 2 && shot == 13) continue; // one missile a clip
                             const int age = f - shot;
                             if (age < 0 || age > 12) continue;
                             draw_shot(c, w, nose, aim, float(age) / 12, age, seed);
                             // The muzzle flash lasts three frames at strengths 1.0, 0.7 and 0.4.
                             if (age < 3)
                                 draw_glow(c, nose.x, nose.y, 9, shot_colour(w),
                                           1.0f - float(age) * 0.3f, 1.6f);
                         }
                     });
}

// A shot of weapon `w` passes the ship by, or strikes its shield.
Plan attacked(int scene, const ShipStyle& ship, int w, bool hit, int variant = 0) {
    // The weapon is an offset into the miss or hit group of Action: a hit by weapon 3 is 8 + 3 =
    // 11, kDH.
    const int action = (hit ? kHL : kLM) + w;
    return ship_plan(
        clip_name(scene, action, variant), 26, 400 + uint32_t(scene * 8 + action + variant * 70),
        [ship, w, hit, variant](Canvas& c, int f, uint32_t seed) {
            ShipPose p =
                centre_pose(ship, c.width(), c.height(), variant == 2 ? 0.3f : kPi - 0.25f);
            // It keeps moving slowly, its engines breathing.
            p.x += float(f) * 0.6f - 8;
            p.engines = 0.85f + 0.15f * std::sin(float(f) * 1.3f);
            const float half = p.length * 0.5f;
            // The shot enters from outside the left edge, from above by default and from below in
            // variant 2, where the ship's heading is changed as well.
            const Point from = {-10, float(c.height()) * (variant == 2 ? 0.9f : 0.15f)};
            // A hit aims at the ship's centre line, a miss at a point almost half a ship length
            // away from it in y.
            const Point target = {p.x + (variant == 2 ? -4.0f : 6.0f),
                                  p.y - (hit ? 0 : half * 0.95f)};
            // Extends the path by 1.2 times the distance already covered, so the target lies 1 /
            // 2.2 = 45% along it. At f / 18 the shot passes the ship near frame 8, about when a
            // hit would land.
            const Point beyond = {target.x + (target.x - from.x) * 1.2f,
                                  target.y + (target.y - from.y) * 1.2f};
            const int impact = 9;
            // Four frames of recoil, 2 pixels to alternate sides. The target was computed before
            // this, so the point of impact stays still while the hull and shield shake.
            if (hit && f >= impact && f < impact + 4) {
                p.x += float((f % 2) * 2 - 1) * 2; // the blow shakes it
                p.light = 1.3f;
            }
            draw_ship(c, ship, p);
            // A hit reaches u = 1 exactly on the impact frame. A miss runs on the slower scale of
            // 18 both here and in the next branch, so its motion does not jump at frame 9.
            if (f <= impact) {
                draw_shot(c, w, from, hit ? target : beyond, float(f) / float(hit ? impact : 18), f,
                          seed);
            } else if (!hit) {
                draw_shot(c, w, from, beyond, float(f) / 18, f, seed);
            } else {
                // The strength falls from 0.9 at frame 10 to 0 at frame 19; from there k exceeds 1
                // and the clamp keeps the strength from going negative.
                const float k = float(f - impact) / 10;
                const float strength = std::max(0.0f, 1 - k);
                // The ellipse stands 15% beyond the ship's half length; its height follows the
                // squash, with 8 pixels to spare.
                const float rx = half * 1.15f, ry = half * 0.8f * p.squash + 8;
                draw_shield(c, p.x, p.y, rx, ry, shot_colour(w), strength);
                draw_glow(c, target.x - rx * 0.5f, target.y, 12 + 10 * k, {255, 240, 220},
                          strength * 1.2f, 1.6f);
                // Reseeded with the frame number, so the sparks scatter anew on each frame yet
                // repeat between runs.
                Rng rng(seed + uint32_t(f));
                for (int i = 0; i < 10; ++i) {
                    // This range of angles has a negative cosine throughout, so the sparks fly
                    // back to the left, where the shot came from.
                    const float a = rng.range(kPi * 0.6f, kPi * 1.4f),
                                d = 6 + 40 * k * rng.uniform();
                    draw_glow(c, target.x - rx * 0.5f + std::cos(a) * d, target.y + std::sin(a) * d,
                              2.5f, shot_colour(w), strength, 1.5f);
                }
            }
        });
}

// Frames and size are parameters because the player's end is longer and larger than the other
// ships' explosions.
Plan explode(int scene, const ShipStyle& ship, int variant = 0, int width = kShipW,
             int height = kShipH, int frames = 30) {
    return ship_plan(
        clip_name(scene, kEXPL, variant), frames, 500 + uint32_t(scene + variant * 17),
        [ship, variant, frames](Canvas& c, int f, uint32_t seed) {
            ShipPose p = centre_pose(ship, c.width(), c.height(), variant == 2 ? 0.4f : -0.2f);
            // The ship is still drawn on frames 6 and 7, under the main burst, so it does not
            // vanish before the fire hides it.
            const int burst = 6;
            if (f < burst + 2) {
                p.light = 1 + float(f) * 0.1f;
                p.x += float(f % 2) * 1.5f;
                draw_ship(c, ship, p);
                // The seed is the same on each frame, unlike the sparks of a hit, so blast i keeps
                // its place relative to the ship and only grows. One more is added per frame:
                // frame 5 shows five of them.
                Rng rng(seed);
                for (int i = 0; i < f; ++i)
                    draw_explosion(c, p.x + rng.range(-0.4f, 0.4f) * p.length,
                                   p.y + rng.range(-0.15f, 0.15f) * p.length, p.length * 0.18f,
                                   0.2f + 0.1f * float(f - i), seed + uint32_t(i));
            }
            // Scaled by the clip's length: the last of 30 frames is at 23 / 24, so the burst is
            // almost spent when the clip ends.
            if (f >= burst)
                draw_explosion(c, p.x, p.y, p.length * 0.95f,
                               float(f - burst) / float(frames - burst), seed + 99);
        },
        width, height);
}

// The Black Ship comes to a sun, reaches into it with its beam and the star dies.
Plan sun_death(int variant) {
    // One column per variant. Variants count from 1, because 0 would leave the digit out of the
    // file name, hence the variant - 1 below.
    const Colour cores[4] = {{255, 250, 210}, {255, 150, 110}, {220, 235, 255}, {255, 205, 140}};
    const Colour coronas[4] = {{255, 190, 60}, {230, 70, 40}, {120, 170, 255}, {255, 140, 50}};
    const Colour core = cores[variant - 1], corona = coronas[variant - 1];
    const uint32_t seed = 600 + uint32_t(variant);
    auto bg = std::make_shared<Canvas>(space_background(kWideW, kWideH, seed, 0.3f));
    // The planet does not move, so it is painted into the shared background once instead of on
    // each frame.
    draw_world(*bg, 262, 150, 18, seed, variant);
    return {clip_name(13, kSUN, variant), kWideW, kWideH, 48, bg, [=](Canvas& c, int f) {
                const float sx = 120, sy = 95;
                float radius = 34;
                float light = 1;
                // The comma puts both assignments under the if. By frame 35 the radius is down to
                // 9.8 and the light to 0.45, just before the star bursts at 36.
                if (f > 24) radius = 34 - float(f - 24) * 2.2f, light = 1 - float(f - 24) * 0.05f;
                if (f < 36) {
                    draw_sun(c, sx, sy, std::max(6.0f, radius), core * light, corona * light,
                             float(f) * 0.1f);
                } else {
                    draw_explosion(c, sx, sy, 120, float(f - 36) / 12, seed);
                    // The ring starts at radius 14 and reaches 168 on the last frame, fading
                    // almost to nothing.
                    draw_ring(c, sx, sy, float(f - 35) * 14, 4, corona, 1 - float(f - 36) / 12);
                }
                // The ship comes in from beyond the right edge and stops at x = 245 on frame 14,
                // the frame on which its beam starts.
                ShipPose p = pose_at(lerp(360, 245, std::min(1.0f, float(f) / 14)), 62, 110,
                                     kPi + 0.1f, 0.5f);
                draw_ship(c, {Race::Dark, 0}, p);
                // The beam ends when the star bursts; the sine makes its thickness pulse between
                // 1.0 and 2.6.
                if (f >= 14 && f < 36) {
                    const Point nose = ship_nose(p);
                    draw_beam(c, nose, {sx + 10, sy - 6}, {255, 220, 255}, {170, 60, 255},
                              1.8f + 0.8f * std::sin(float(f)));
                }
            }};
}

// A star goes nova: it swells white and its shock runs across the system.
Plan nova() {
    auto bg = std::make_shared<Canvas>(space_background(kWideW, kWideH, 701, 0.35f));
    draw_world(*bg, 60, 160, 14, 701, 0);
    return {
        clip_name(13, kNOVA), kWideW, kWideH, 45, bg, [](Canvas& c, int f) {
            const float sx = 180, sy = 90;
            // The star swells from radius 26 to 38 over twelve frames and holds that size under
            // the explosion.
            const float swell = f < 12 ? float(f) / 12 : 1;
            draw_sun(c, sx, sy, 26 + 12 * swell, {255, 255, 240}, {255, 220, 120}, float(f) * 0.2f);
            if (f >= 6 && f < 12) draw_glow(c, sx - 20, sy + 10, 18, {255, 255, 255}, 1.5f, 1.3f);
            if (f >= 12) {
                const float t = float(f - 12) / 33;
                draw_explosion(c, sx, sy, 150, t, 702);
                draw_ring(c, sx, sy, t * 330, 6, {255, 240, 200}, 1.2f * (1 - t));
                // A white flash over the whole picture, from 0.9 at frame 12 down to 0.15 at frame
                // 17.
                if (f < 18)
                    c.shade([&](int, int, Colour old) {
                        return mix(old, {255, 255, 255}, 0.9f * (1 - float(f - 12) / 6));
                    });
            }
        }};
}

// The Stasis Device wraps the prototype in frozen time while the blast goes by.
Plan stasis() {
    auto bg = std::make_shared<Canvas>(space_background(kWideW, kWideH, 703, 0.4f));
    return {clip_name(13, kSTASIS), kWideW, kWideH, 40, bg, [](Canvas& c, int f) {
                ShipPose p = pose_at(160, 100, 120, -0.3f, 0.6f);
                // The shell is at full size by frame 10, two frames before the blast front starts.
                const float shell = std::min(1.0f, float(f) / 10);
                draw_ship(c, {Race::Player, 1}, p);
                // The blast front sweeps over from the left; the shell holds.
                if (f >= 12 && f < 32) {
                    // The front moves from x = -40 to 359, past the right edge. The ring's centre
                    // lies 300 pixels behind it with a radius of 300, so its right side coincides
                    // with the front.
                    const float t = float(f - 12) / 20, front = -40 + t * 420;
                    draw_ring(c, front - 300, 100, 300, 10, {255, 220, 160}, 1 - t * 0.5f);
                    // Pixels the front has passed take on a warm tint that weakens as the front
                    // moves on; those ahead of it are left alone.
                    c.shade([&](int x, int, Colour old) {
                        return float(x) < front ? old + Colour{70, 45, 20} * (1 - t) : old;
                    });
                }
                // The shell fades over the last frames, down to an eighth on frame 39.
                const float fade = f > 32 ? 1 - float(f - 32) / 8 : 1;
                draw_shield(c, p.x, p.y, 80 * shell + 10, 52 * shell + 8, {130, 220, 255},
                            shell * fade * 1.2f);
                draw_glow(c, p.x, p.y, 70, {80, 160, 255}, 0.25f * shell * fade, 2.0f);
            }};
}

// The Black Ship caught by the shock of the star.
Plan shock() {
    auto bg = std::make_shared<Canvas>(space_background(kWideW, kWideH, 704, 0.5f));
    return {clip_name(12, kSHOCK), kWideW, kWideH, 36, bg, [](Canvas& c, int f) {
                ShipPose p = pose_at(175, 100, 180, kPi + 0.2f, 0.5f);
                const float t = float(f) / 35;
                // The shaking starts on frame 9, when the ring of line-wide light, then at radius
                // 108, has passed the ship's near end at about x = 85. The comma keeps both
                // changes under the if.
                if (f > 8) p.x += std::sin(float(f) * 2.3f) * 3, p.light = 1 + 0.6f * t;
                // The explosion starts at frame 24, so the ship disappears behind a burst already
                // six frames old.
                if (f < 30) draw_ship(c, {Race::Dark, 0}, p);
                // Centred on the left edge; on the last frame its radius is 420, beyond the
                // picture, and its strength is 0.
                draw_ring(c, 0, 100, float(f) * 12, 8, {255, 220, 170}, 1 - t);
                if (f > 10)
                    for (int i = 0; i < 4; ++i)
                        draw_bolt(c, {p.x - 60 + float(i) * 35, p.y - 30},
                                  {p.x - 40 + float(i) * 30, p.y + 25}, {200, 90, 255},
                                  710 + uint32_t(f * 4 + i));
                if (f >= 24) draw_explosion(c, p.x, p.y, 140, float(f - 24) / 12, 711);
            }};
}

// Captions of the cut-scenes: drawn once, faded in and out on their frames.
struct Caption {
    // Black marks the places without text, which show_caption leaves untouched.
    std::shared_ptr<Canvas> layer;
    // Both ends are inclusive, counted in frames of the clip.
    int first, last;
};

// The layer must have the size of the clip, because show_caption reads it at the canvas's own
// coordinates. The font path is looked up once and kept for later captions.
Caption caption(const std::string& text, int size, int y, int first, int last, int width = kWideW,
                int height = kWideH) {
    static const std::string font = dejavu_font("DejaVuSans-Bold.ttf");
    const FontFace face(font, size);
    const TextMask m = render_text(face, text);
    auto layer = std::make_shared<Canvas>(width, height);
    TextStyle s;
    s.top = {255, 240, 200};
    s.bottom = {230, 170, 90};
    s.glow_colour = {200, 120, 40};
    s.glow = 0.6f;
    s.glow_radius = 4;
    draw_text_centred(*layer, m, y, s);
    return {layer, first, last};
}

void show_caption(Canvas& c, const Caption& cap, int f) {
    if (f < cap.first || f > cap.last) return;
    // Fades over six frames at either end and is 0 on the first and last frame themselves: a
    // caption for 40 to 78 is at full strength from 46 to 72.
    const float in = std::min(1.0f, float(f - cap.first) / 6),
                out = std::min(1.0f, float(cap.last - f) / 6);
    const float k = std::min(in, out);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // The sum of the channels serves as coverage: 300 or more counts as solid and 150 as
            // half, so the dim glow around the letters blends into the scene.
            const Colour& v = cap.layer->at(x, y);
            if (v.r + v.g + v.b > 0)
                c.at(x, y) = mix(c.at(x, y), v, k * std::min(1.0f, (v.r + v.g + v.b) / 300));
        }
}

// The story's opening: the Black Ship comes, a sun dies, the prototype sets out.
Plan intro() {
    auto bg = std::make_shared<Canvas>(space_background(kWideW, kWideH, 801, 0.5f));
    // Rendered once while the plan is built and captured with it; copying a caption copies only
    // the pointer to its layer. Each one ends within the scene it belongs to, so no text runs over
    // a cut at frame 40 or 120.
    const std::vector<Caption> caps = {
        caption("For a thousand years the races fought", 13, 16, 0, 36),
        caption("Then the Black Ship came", 15, 16, 40, 78),
        caption("Where it passes, stars die", 15, 170, 82, 118),
        caption("QUOR VANT", 30, 80, 128, 159)};
    return {clip_name(13, kINTRO), kWideW, kWideH, 160, bg, [caps](Canvas& c, int f) {
                // 0..38: the old wars, ships crossing before a world.
                if (f < 40) {
                    // Painted per frame, not into the background, because the three scenes of this
                    // clip share one starfield.
                    draw_world(c, 230, 130, 60, 802, 1);
                    for (int i = 0; i < 3; ++i) {
                        // The middle ship crosses from right to left, against the other two; the
                        // third starts at x = -160 and so enters later.
                        const float t = float(f) / 40;
                        const ShipPose p =
                            pose_at(i == 1 ? lerp(360, -40, t) : lerp(-40 - 60 * float(i), 360, t),
                                    60 + 45 * float(i), 40 + 12 * float(i),
                                    i == 1 ? kPi - 0.1f : -0.1f, 0.55f);
                        draw_ship(c, ship_of_type(i * 5), p);
                        // A beam shows for 4 of every 13 frames, and the 7 shifts it per ship so
                        // that they do not fire in step.
                        if ((f + i * 7) % 13 < 4)
                            draw_beam(c, ship_nose(p),
                                      {ship_nose(p).x + (i == 1 ? -60.0f : 60.0f), p.y + 20},
                                      {255, 220, 200}, shot_colour(i % 4), 1.2f);
                    }
                } else if (f < 120) {
                    // 40..119: the sun, the Black Ship out of the dark and its beam.
                    const int g = f - 40;
                    // From g = 51 the star shrinks and dims, to radius 14.7 and light 0.425 at g =
                    // 73, the frame before it bursts.
                    float radius = 40, light = 1;
                    if (g > 50)
                        radius = 40 - float(g - 50) * 1.1f, light = 1 - float(g - 50) * 0.025f;
                    if (g < 74) {
                        draw_sun(c, 110, 110, std::max(5.0f, radius), Colour{255, 250, 215} * light,
                                 Colour{255, 180, 60} * light, float(g) * 0.1f);
                    } else {
                        // Six frames remain before the cut at frame 120, so the burst is shown up
                        // to half of its course.
                        draw_explosion(c, 110, 110, 140, float(g - 74) / 10, 803);
                    }
                    ShipPose p = pose_at(250, 64, 150, kPi + 0.15f, 0.45f);
                    // Rising from 0 over 24 frames, the light and engines bring the ship out of
                    // the dark; the beam waits until g = 30.
                    p.light = std::min(1.0f, float(g) / 24);
                    p.engines = p.light;
                    draw_ship(c, {Race::Dark, 0}, p);
                    if (g >= 30 && g < 74)
                        draw_beam(c, ship_nose(p), {118, 104}, {255, 220, 255}, {170, 60, 255},
                                  2 + std::sin(float(g)));
                } else {
                    // 120..159: the prototype leaves its world for the hunt.
                    const int g = f - 120;
                    draw_world(c, 70, 150, 80, 804, 1);
                    const float t = float(g) / 40;
                    // The squared t makes the length grow slowly at first: halfway it is 65,
                    // though the end point is 170.
                    ShipPose p = pose_at(lerp(110, 300, t), lerp(130, 40, t), lerp(30, 170, t * t),
                                         -0.5f, 0.55f);
                    p.engines = 1.3f;
                    draw_ship(c, {Race::Player, 1}, p);
                }
                // Drawn last so that the text lies over the ships and explosions.
                for (const Caption& cap : caps) show_caption(c, cap, f);
            }};
}

// Victory: the star bursts beside the Black Ship, the prototype waits in its stasis shell,
// and the light comes back.
Plan extro() {
    auto bg = std::make_shared<Canvas>(space_background(kWideW, kWideH, 901, 0.45f));
    const std::vector<Caption> caps = {caption("The star is turned against them", 14, 16, 0, 40),
                                       caption("The shadow is gone", 16, 16, 70, 112),
                                       caption("The galaxy lives on", 14, 176, 84, 119)};
    return {clip_name(13, kEXTRO), kWideW, kWideH, 120, bg, [caps](Canvas& c, int f) {
                if (f < 60) {
                    // The star bursts at frame 30. Its ring spreads 11 pixels a frame and covers
                    // the 125 to the Black Ship by about frame 42, and the ship's own explosion
                    // follows at 44.
                    const float t = float(f) / 60;
                    draw_sun(c, 90, 100, 30 + 10 * t, {255, 255, 240}, {255, 210, 100},
                             float(f) * 0.2f);
                    ShipPose black = pose_at(215, 70, 150, kPi, 0.45f);
                    if (f > 30)
                        black.light = 1 + float(f - 30) * 0.05f,
                        black.x += std::sin(float(f) * 2) * 2;
                    // Still drawn for the first six frames of its explosion, which hides its
                    // disappearance.
                    if (f < 50) draw_ship(c, {Race::Dark, 0}, black);
                    if (f >= 30) {
                        draw_explosion(c, 90, 100, 220, float(f - 30) / 30, 902);
                        draw_ring(c, 90, 100, float(f - 30) * 11, 6, {255, 230, 190},
                                  1 - float(f - 30) / 30);
                    }
                    if (f >= 44) draw_explosion(c, 215, 70, 110, float(f - 44) / 16, 903);
                    // The pose is fixed and the shell has constant strength, so the prototype is
                    // the one thing at rest while the blast passes.
                    ShipPose me = pose_at(260, 155, 46, -0.2f, 0.6f);
                    draw_ship(c, {Race::Player, 1}, me);
                    draw_shield(c, me.x, me.y, 34, 22, {130, 220, 255}, 0.9f);
                } else {
                    // The calm after: a new light over a living world, the prototype going home.
                    const int g = f - 60;
                    draw_world(c, 160, 230, 120, 904, 1);
                    draw_sun(c, 250, 50, 14, {255, 250, 220}, {255, 200, 90}, float(g) * 0.1f);
                    const float t = float(g) / 60;
                    // The length shrinks from 120 to 24 as the ship moves toward the world, so it
                    // seems to fly away from the viewer.
                    const ShipPose me =
                        pose_at(lerp(60, 170, t), lerp(60, 140, t), lerp(120, 24, t), 0.35f, 0.6f);
                    draw_ship(c, {Race::Player, 1}, me);
                }
                for (const Caption& cap : caps) show_caption(c, cap, f);
            }};
}

// The order here becomes the order of the list forge_disc_clips returns. Names must stay unique,
// since a name is also the path under which an earlier clip is looked up.
std::vector<Plan> all_plans() {
    std::vector<Plan> plans;
    // The ships: every hit and near miss of each weapon, the explosion, and the scanner's
    // clips of the type.
    for (int scene = 0; scene <= 12; ++scene) {
        const ShipStyle ship = ship_of_type(scene);
        for (int w = 0; w < 4; ++w) {
            plans.push_back(attacked(scene, ship, w, false));
            plans.push_back(attacked(scene, ship, w, true));
        }
        plans.push_back(explode(scene, ship));
        // Repeated actions are dropped so that no clip is made twice: type 12 lists kFLY four
        // times and gets one clip.
        std::vector<int> scan;
        for (Action a : kScanClips[scene])
            if (std::find(scan.begin(), scan.end(), int(a)) == scan.end()) scan.push_back(a);
        // Near misses in the scanner's list match none of the branches, because the weapon loop
        // above has already made them. For a firing action the value is also the weapon number.
        for (int a : scan) {
            if (a == kFLY)
                plans.push_back(fly(scene, ship));
            else if (a == kJUMP)
                plans.push_back(jump(scene, ship));
            else if (a <= kFD)
                plans.push_back(fire(scene, ship, a));
        }
    }
    plans.push_back(shock());
    // The player's scene: its weapons from three sides, the blows it takes, its end.
    const ShipStyle me = {Race::Player, 1};
    for (int w = 0; w < 4; ++w)
        for (int v = 1; v <= 3; ++v) plans.push_back(fire(13, me, w, v));
    // Hits by weapons 0 and 3 come in two numbered variants, such as PLHL1 and PLHL2; weapons 1
    // and 2 have a single one without a digit, PLTHD and PLMH.
    for (int w = 0; w < 4; ++w) {
        plans.push_back(attacked(13, me, w, false));
        if (w == 0 || w == 3) {
            plans.push_back(attacked(13, me, w, true, 1));
            plans.push_back(attacked(13, me, w, true, 2));
        } else {
            plans.push_back(attacked(13, me, w, true));
        }
    }
    for (int v = 1; v <= 2; ++v) plans.push_back(explode(13, me, v, 340, 191, 40));
    plans.push_back(fly(13, me));
    plans.push_back(jump(13, me));
    for (int v = 1; v <= 4; ++v) plans.push_back(sun_death(v));
    plans.push_back(nova());
    plans.push_back(stasis());
    plans.push_back(intro());
    plans.push_back(extro());
    return plans;
}

// The stamp goes into the encoded clip, where clip_stamp finds it on a later run.
Bytes render(const Plan& plan, uint64_t stamp) {
    ClipSource clip;
    clip.width = plan.width;
    clip.height = plan.height;
    clip.palette = clip_game_palette();
    clip.stamp = stamp;
    for (int f = 0; f < plan.frames; ++f) {
        // A fresh copy per frame; drawing on the shared background would leave the traces of
        // earlier frames behind and affect other users of it.
        Canvas c = *plan.background;
        plan.draw(c, f);
        clip.frames.push_back(quantise_clip_frame(c));
    }
    return encode_clip(clip);
}

// A stamp of the sources the clips are drawn by; 0 (draw them all) when they cannot be read.
uint64_t renderer_stamp() {
    // One running hash over the bytes of these files, in this order. Editing a listed file makes
    // the old clips stale; a change in a drawing source that is not listed leaves the stamp as it
    // was, and the old clips are kept.
    uint64_t h = 1469598103934665603ull;
    for (const char* file :
         {"disc_clips.cpp", "clip_scenes.cpp", "clip_scenes.h", "clip_encoder.cpp", "canvas.cpp",
          "canvas.h", "palette.cpp", "freetype_raster.cpp"}) {
        std::ifstream in(std::filesystem::path(VANT_FORGE_SOURCE_DIR) / file, std::ios::binary);
        if (!in) return 0;
        for (char c; in.get(c);) h = (h ^ uint8_t(c)) * 1099511628211ull;
    }
    return h | 1; // never 0
}

// A clip that cannot be opened yields no bytes.
Bytes existing(const Output& out, const std::string& name) {
    std::ifstream in(out.host_path("DISC\\ANIMS\\" + name), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

// Reuses a clip whose stamp matches the current sources and renders the rest. The result is handed
// back to the caller; nothing is written here.
std::vector<DiscFileSource> forge_disc_clips(const Output& out) {
    // Done once before the threads start, ahead of the first quantised frame.
    prepare_clip_quantiser();
    const uint64_t stamp = renderer_stamp();
    const std::vector<Plan> plans = all_plans();
    // Sized in advance so that each thread fills its own slots without a lock, and the order does
    // not depend on which thread finishes first.
    std::vector<DiscFileSource> files(plans.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment gives each index to exactly one thread, so long and short clips
        // spread themselves over the pool.
        for (size_t i = next++; i < plans.size(); i = next++) {
            Bytes bytes = existing(out, plans[i].name);
            if (stamp == 0 || clip_stamp(bytes) != stamp) bytes = render(plans[i], stamp);
            files[i] = {"ANIMS\\" + plans[i].name, std::move(bytes)};
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1 and
    // caps the pool at 4.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread takes a share itself through work() below; with one
    // thread the pool stays empty.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // The workers hold references to the locals of this function, so they must have finished
    // before it returns.
    for (std::thread& t : pool) t.join();
    return files;
}

} // namespace forge
