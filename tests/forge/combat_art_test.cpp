// The combat screen's pictures: the cockpit's lamps, bars and lamps in the rows the game
// shifts, the turning ships of every type, and the icons whose insides the cockpit draws on.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "game/platform/sprite_files.h"
#include "tools/forge/pack_pix.h"

namespace forge {
namespace {

// Pictures are flat arrays of rows, so the pixel index is y * kScreenWidth + x. Nothing checks the
// range; callers must pass coordinates inside the screen.
uint8_t at(const std::vector<uint8_t>& p, int x, int y) {
    return p[size_t(y * kScreenWidth + x)];
}

TEST(CombatArt, TheLampsAndBarsLieInTheRowsTheCockpitShifts) {
    const std::vector<uint8_t> s = draw_combat_screen();
    // Both lamps are 15 rows high and span columns 473 to 613. A pixel must be a green caption
    // pixel within columns 502 to 584 or a molten one; there is no third choice.
    for (int lamp_y : {249, 272}) {
        int caption = 0;
        for (int y = lamp_y; y < lamp_y + 15; ++y)
            for (int x = 473; x < 614; ++x) {
                const uint8_t c = at(s, x, y);
                const bool in_caption = x >= 502 && x < 585;
                // A colour byte holds its palette row in the high four bits and its step in the
                // low four. Step 11 raised by four gives 15, the last of the row; step 12 would
                // carry into the next row.
                if ((c & 0xF0) == kPaletteRowGreen && in_caption) {
                    EXPECT_LE(c & 15, 11) << x << "," << y << ": four steps up stay in the row";
                    ++caption;
                } else {
                    // A green pixel left or right of the caption columns lands here too and ends
                    // the test at once.
                    ASSERT_EQ(c & 0xF0, kPaletteRowMolten) << x << "," << y;
                    EXPECT_LE(c & 15, 9) << x << "," << y << ": six steps up stay in the row";
                }
            }
        EXPECT_GT(caption, 30) << "the switch is named on its lamp";
    }
    for (int x0 : {479, 569})
        for (int y = 198; y < 207; ++y)
            for (int x = x0; x < x0 + 39; ++x)
                EXPECT_EQ(at(s, x, y) & 0xF0, kPaletteRowBlue) << x << "," << y;
    // These rectangles include their last row and column, hence the <= in both loops. The limit of
    // 6 leaves room for nine steps, as 6 + 9 = 15.
    for (const Rect& r : {Rect{488, 502, 210, 214}, Rect{581, 603, 210, 214}})
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) {
                EXPECT_EQ(at(s, x, y) & 0xF0, kPaletteRowRed) << x << "," << y;
                EXPECT_LE(at(s, x, y) & 15, 6) << x << "," << y << ": nine steps up";
            }
    // The two leave buttons carry their names.
    for (int x0 : {24, 88}) {
        // Counts just one exact colour, step 14 of the yellow row, so other shades of the button's
        // face don't pass for lettering.
        int ink = 0;
        for (int y = 404; y <= 463; ++y)
            for (int x = x0; x < x0 + 56; ++x) ink += at(s, x, y) == (kPaletteRowYellow | 14);
        EXPECT_GT(ink, 30) << x0;
    }
}

struct Entry {
    uint32_t width, height, frames;
    std::vector<std::vector<uint8_t>> pixels;
};

// Unpacks an archive through its offsets. The file opens with one 32-bit offset per entry,
// measured from the archive's start; an entry is width, height and frame count, then one offset
// per frame, then the packed rows.
std::vector<Entry> decode_archive(const Bytes& archive) {
    std::vector<Entry> out;
    const uint32_t count = sprite_archive_count(archive.data(), uint32_t(archive.size()));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset;
        // Copying the bytes avoids reading a 32-bit value through a pointer that may not be
        // aligned.
        std::memcpy(&offset, archive.data() + 4 * i, 4);
        const uint8_t* e = archive.data() + offset;
        Entry entry;
        std::memcpy(&entry.width, e, 4);
        std::memcpy(&entry.height, e + 4, 4);
        std::memcpy(&entry.frames, e + 8, 4);
        for (uint32_t f = 0; f < entry.frames; ++f) {
            uint32_t start;
            std::memcpy(&start, e + 12 + 4 * f, 4);
            // Frame offsets count from byte 12 of the entry, where the frame offset table itself
            // begins, not from the start of the archive.
            const uint8_t* row = e + 12 + start;
            std::vector<uint8_t> px(entry.width * entry.height, 0);
            for (uint32_t y = 0; y < entry.height; ++y) {
                // The returned pointer is where the next row starts, so rows have to be unpacked
                // in order. A null return stops the frame, and rows not yet reached stay 0.
                row = unpack_sprite_row(row, archive.data() + archive.size(),
                                        px.data() + y * entry.width, entry.width);
                if (row == nullptr) break;
            }
            EXPECT_NE(row, nullptr) << "entry " << i << " frame " << f;
            entry.pixels.push_back(px);
        }
        out.push_back(entry);
    }
    return out;
}

TEST(CombatArt, EveryShipTypeTurnsThroughSixtyFourHeadingsInItsRacesColours) {
    const std::vector<Entry> ships = decode_archive(make_turnies_archive());
    ASSERT_EQ(ships.size(), 16u);
    // Types 0 to 11 come in fours, one group per race: type 7 gives 7 / 4 = 1, the rust row. Types
    // 12 to 15 have no race row to keep to.
    const int race_rows[3] = {kPaletteRowBlue, kPaletteRowRust, kPaletteRowMoss};
    for (int type = 0; type < 16; ++type) {
        const Entry& e = ships[size_t(type)];
        ASSERT_EQ(e.frames, 64u) << type;
        // The set keeps one copy of identical frames, so its size is the number of distinct
        // pictures among the 64.
        std::set<std::vector<uint8_t>> looks;
        for (const auto& frame : e.pixels) {
            looks.insert(frame);
            int opaque = 0, race = 0;
            for (uint8_t c : frame) {
                opaque += c != 0;
                if (type < 12) race += c != 0 && (c & 0xF0) == race_rows[type / 4];
            }
            EXPECT_GT(opaque, 15) << type;
            if (type < 12) {
                // Doubling avoids a fraction and demands a true majority: of 20 opaque pixels 10
                // fail and 11 pass. Colour 0 is left out of both counts.
                EXPECT_GT(race * 2, opaque) << type << ": mostly of its race's row";
            }
        }
        // Ships look different by heading; stations turn through their symmetry, the Magna
        // Pulse's orb only pulses.
        const size_t wanted = type == 14 ? 4 : (type & 3) == 3 && type < 12 ? 8 : 40;
        // Types 3, 7 and 11 need 8 different pictures and type 14 needs 4. Type 15 also has low
        // bits 3, but it is not below 12, so it needs 40 like the rest.
        EXPECT_GE(looks.size(), wanted) << type;
    }
    for (int race = 0; race < 3; ++race) {
        for (int cls = 1; cls < 4; ++cls) {
            // Widths are compared within one race, each class against the one before it. For race
            // 2 and class 3 that is entry 11 against entry 10, and equal widths fail.
            EXPECT_GT(ships[size_t(race * 4 + cls)].width, ships[size_t(race * 4 + cls - 1)].width)
                << "bigger classes are bigger";
        }
    }
    const std::vector<Entry> animations = decode_archive(make_uplifts_archive());
    ASSERT_EQ(animations.size(), 2u);
    EXPECT_GE(animations[0].frames, 20u) << "an explosion lasts the dead missile's 20 frames";
    EXPECT_GE(animations[1].frames, 20u);
}

TEST(CombatArt, ThePagesAndTheGaugeLeaveTheirPlacesForWhatTheCockpitDraws) {
    IndexedImage flare;
    ASSERT_TRUE(combat_icon(97, &flare));
    for (int p = 0; p < 4; ++p) {
        // Bit 0 of p picks the column and p / 2 the row: box 3 starts at 20 + 27 = 47 across and
        // 14 + 15 = 29 down.
        const int bx = 20 + 27 * (p & 1), by = 14 + 15 * (p / 2);
        for (int y = by; y < by + 13; ++y)
            for (int x = bx; x < bx + 24; ++x)
                EXPECT_EQ(flare.pixels[size_t(y * flare.width + x)] & 0xF0, kPaletteRowGreen)
                    << "power box " << p << " lies in the row the choice recolours";
    }
    // The Turbo's five level boxes and the Imposter's arrows, where the drawers put them.
    IndexedImage turbo, imposter;
    ASSERT_TRUE(combat_icon(96, &turbo));
    // One pixel stands for each box, one column in from its left edge on row 38: box 0 is probed
    // at x = 8 and box 4 at x = 72.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(turbo.pixels[size_t(38 * turbo.width + 7 + 16 * i + 1)] & 0xF0, kPaletteRowGreen)
            << "level box " << i;
    ASSERT_TRUE(combat_icon(100, &imposter));
    EXPECT_NE(imposter.pixels[size_t(16 * imposter.width + 12)], 0) << "the previous arrow";
    EXPECT_NE(imposter.pixels[size_t(16 * imposter.width + 78)], 0) << "the next arrow";
    const std::vector<IndexedImage> bank = icon_bank_images();
    EXPECT_EQ(bank[148].width, 143) << "the gauge's background";
    EXPECT_EQ(bank[148].height, 71);
    for (int i = 10; i < 20; ++i) {
        IndexedImage own;
        ASSERT_TRUE(combat_icon(i, &own)) << i;
        EXPECT_LE(bank[size_t(i)].width, 16) << "marks of running devices stand 16 pixels apart";
        // The bank uses the same numbers as combat_icon, so the picture at place i must equal the
        // one drawn for icon i, pixel for pixel.
        EXPECT_EQ(bank[size_t(i)].pixels, own.pixels) << i << ": no other icon takes the place";
    }
    for (int i = 45; i <= 47; ++i) EXPECT_EQ(bank[size_t(i)].width, 52) << "the fire button";
    IndexedImage none;
    EXPECT_FALSE(combat_icon(114, &none)) << "the Nova Bomb panel is not combat's";
}

} // namespace
} // namespace forge
