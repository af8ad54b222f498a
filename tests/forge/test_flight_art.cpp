// The flight screen's picture and icons where the game recolours or reads them; with
// FORGE_PREVIEW_DIR set, PNG previews of the screen and of every icon the flight family draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "tools/forge/pack_art.h"
#include "tools/forge/pack_pix.h"
#include "tools/forge/preview_png.h"
#include "tools/forge/screens_flight.h"

namespace {

using forge::IndexedImage;

uint8_t at(const std::vector<uint8_t>& screen, int x, int y) {
    return screen[size_t(y * 640 + x)];
}

IndexedImage icon(int i) {
    return *forge::flight_icon(i);
}

// Every pixel of a rectangle that lies in `row` has a shade that `lift` more keeps in the row.
void expect_liftable(const std::vector<uint8_t>& screen, int x0, int y0, int w, int h, int row,
                     int lift, const char* what) {
    int in_row = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t c = at(screen, x, y);
            if ((c & 0xF0) != row) continue;
            ++in_row;
            EXPECT_LE((c & 15) + lift, 15) << what << " at " << x << "," << y;
            EXPECT_GE(c & 15, 1) << what << " at " << x << "," << y;
        }
    EXPECT_GT(in_row, w * h / 2) << what;
}

TEST(FlightArt, GlowAndCompressionBoxesCanBeLitWithoutLeavingTheirRows) {
    const std::vector<uint8_t> screen = forge::draw_flight_screen();
    ASSERT_EQ(screen.size(), 640u * 480u);
    expect_liftable(screen, 465, 443, 139, 15, 0x20, 6, "jump glow");
    for (int i = 0; i < 5; ++i) {
        // Both rows move by 5 when a box is lit; the molten face may not climb into the
        // next row, and no pixel of the green row lies there to be moved twice.
        expect_liftable(screen, 458 + 32 * i, 410, 27, 16, 0xD0, 5, "compression box");
        for (int y = 410; y < 426; ++y)
            for (int x = 458 + 32 * i; x < 485 + 32 * i; ++x)
                EXPECT_NE(at(screen, x, y) & 0xF0, 0x20) << x << "," << y;
    }
}

TEST(FlightArt, PanelsKeepTheirLitPartsInTheRowsTheGameRecolours) {
    // The yield buttons of the Nova panel move from row 0x20 to 0x50 when chosen; nothing
    // else of the panel lies in either row inside them.
    const IndexedImage panel = icon(114);
    ASSERT_EQ(panel.width, 140);
    ASSERT_EQ(panel.height, 37);
    const int buttons[4][2] = {{16, 9}, {45, 9}, {16, 24}, {45, 24}};
    for (const auto& b : buttons) {
        int green = 0;
        for (int y = b[1]; y < b[1] + 13; ++y)
            for (int x = b[0]; x < b[0] + 26; ++x) {
                const uint8_t c = panel.pixels[size_t(y * 140 + x)];
                green += (c & 0xF0) == 0x20;
                EXPECT_NE(c & 0xF0, 0x50);
            }
        EXPECT_EQ(green, 26 * 13) << "the whole button moves";
    }
    // The Turbo's page holds its five level boxes where the page lights them.
    const IndexedImage turbo = icon(93 + 3);
    ASSERT_GE(turbo.width, 84);
    ASSERT_GE(turbo.height, 45);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(turbo.pixels[size_t(31 * turbo.width + 7 + 16 * i)] & 0xF0, 0x20) << i;
    // The Shield Flare's page holds the four power boxes the cockpit lights.
    const IndexedImage flare = icon(93 + 4);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(flare.pixels[size_t((14 + 15 * (p / 2)) * flare.width + 20 + 27 * (p & 1))] &
                      0xF0,
                  0x20)
            << p;
    EXPECT_FALSE(forge::flight_icon(105)) << "the hack panel's result icons are not a page";
}

TEST(FlightArt, EveryDeviceAndShipTypeLooksItsOwn) {
    std::set<std::vector<uint8_t>> devices, ships, planets;
    for (int d = 0; d < 10; ++d) {
        devices.insert(icon(d).pixels);
        EXPECT_EQ(icon(d).width, 40);
    }
    for (int t = 0; t < 16; ++t) {
        ships.insert(icon(132 + t).pixels);
        planets.insert(forge::planet_picture(t, 16).pixels);
        EXPECT_EQ(icon(132 + t).width, 24);
        EXPECT_EQ(icon(132 + t).height, 12);
    }
    EXPECT_EQ(devices.size(), 10u);
    EXPECT_EQ(ships.size(), 16u);
    EXPECT_EQ(planets.size(), 16u);
    // A planet picture is a disc on transparency: its corners are 0, its middle never is.
    const IndexedImage planet = forge::planet_picture(5, 60);
    EXPECT_EQ(planet.pixels[0], 0);
    EXPECT_NE(planet.pixels[size_t(30 * 60 + 30)], 0);
}

TEST(FlightArt, Previews) {
    const char* dir = std::getenv("FORGE_PREVIEW_DIR");
    if (!dir) GTEST_SKIP() << "set FORGE_PREVIEW_DIR to write PNG previews";
    const std::string out = dir;
    forge::write_indexed_png(out + "/flight_screen.png", forge::draw_flight_screen(), 640, 480);
    // Every flight icon on a grey sheet, 100 pixels a cell.
    std::vector<uint8_t> sheet(1000 * 1000, 0x04);
    for (int i = 0; i < 164; ++i) {
        const std::optional<IndexedImage> image = forge::flight_icon(i);
        if (!image) continue;
        const int cx = (i % 10) * 100 + 4, cy = (i / 10) * 60 + 4;
        for (int y = 0; y < image->height && cy + y < 1000; ++y)
            for (int x = 0; x < image->width && cx + x < 1000; ++x)
                if (uint8_t p = image->pixels[size_t(y * image->width + x)])
                    sheet[size_t((cy + y) * 1000 + cx + x)] = p;
    }
    forge::write_indexed_png(out + "/flight_icons.png", sheet, 1000, 1000);
    std::vector<uint8_t> ships(960 * 300, 0);
    for (int t = 0; t < 16; ++t) {
        const IndexedImage ship = forge::ship_picture(t, 120, 68, true);
        const IndexedImage planet = forge::planet_picture(t, 60);
        for (int y = 0; y < 68; ++y)
            for (int x = 0; x < 120; ++x)
                ships[size_t(((t / 8) * 70 + y) * 960 + (t % 8) * 120 + x)] =
                    ship.pixels[size_t(y * 120 + x)];
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                ships[size_t((150 + (t / 8) * 70 + y) * 960 + (t % 8) * 120 + x)] =
                    planet.pixels[size_t(y * 60 + x)];
    }
    forge::write_indexed_png(out + "/flight_ships_planets.png", ships, 960, 300);
}

} // namespace
