// The ships of the game as models: one table shared by the encyclopedia's pictures and the
// combat screen's turning sprites, a small mesh built from each entry, and a flat-shaded
// renderer that draws a mesh from any heading into the game palette.
#pragma once

#include <cstdint>
#include <vector>

namespace forge {

struct ShipLook {
    uint8_t hull[3], light[3], dark[3]; // RGB
    int palette_row;                    // the game palette row the sprites are drawn in
    int trim_row;                       // lights, engines and markings
};

struct ShipModel {
    int type;         // the game's ship type, 0..13
    const char* file; // the encyclopedia's picture, BITMAPS\SHIPS\<file>.bmp
    const char* name; // as the encyclopedia captions it
    const ShipLook* look;
    double length, height; // hull half-sizes in the encyclopedia's pixels
    int fins;              // spikes along the hull (or round a station)
    bool station;
};

// The 14 ships, in the encyclopedia's order.
const std::vector<ShipModel>& ship_models();
// The model of a ship type 0..13.
const ShipModel& ship_model(int type);

// A picture in palette indices, 0 transparent.
struct ShipSprite {
    int width, height;
    std::vector<uint8_t> pixels;
};

// The ship of `type` seen from the combat camera (22 degrees above the floor), pointing at
// `heading` 0..63 (0 away from the viewer, 16 to the right), fitted into a square of `size`.
ShipSprite render_ship_heading(int type, int heading, int size);
// The ship seen from its right side, a little from above, fitted into width x height.
ShipSprite render_ship_profile(int type, int width, int height);
// Combat's two shots: a missile turned to `heading`, and the Magna Pulse's glowing orb.
ShipSprite render_missile_heading(int heading, int size);
ShipSprite render_magna_pulse(int frame, int size);

} // namespace forge
