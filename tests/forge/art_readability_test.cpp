// What can be checked of the art without an eye: buttons carry their captions inside their
// rectangles and clear of what the game draws there, every creature and facing has its own
// picture, and the items differ from one another.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "game/deck/shell/options_screen.h"
#include "game/space/cargo/cargo_screen.h"
#include "game/space/combat/cockpit.h"
#include "game/space/warfare/electronic_warfare.h"
#include "tests/forge/space_screen_buttons.h"
#include "tools/forge/clip_scenes.h"
#include "tools/forge/creatures.h"
#include "tools/forge/deck_art.h"
#include "tools/forge/pack_art.h"
#include "tools/forge/pack_pix.h"
#include "tools/forge/palette.h"
#include "tools/forge/ship_models.h"

namespace forge {
namespace {

// Caption ink: a bright shade (10 or more) inside a rectangle shrunk past its frame and bevel,
// where button faces and frames are darker.
int ink_pixels(const std::vector<uint8_t>& px, int pitch, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0 + 2; y <= y1 - 2; ++y)
        for (int x = x0 + 2; x <= x1 - 2; ++x) n += (px[size_t(y * pitch + x)] & 15) >= 10;
    return n;
}

TEST(ArtReadability, EveryOptionsButtonCarriesACaptionClearOfTheGamesDrawing) {
    const std::vector<uint8_t> px = draw_options_screen();
    for (int i = 0; i < kOptionsButtonCount; ++i) {
        const ButtonRect& r = g_options_buttons[i];
        EXPECT_GE(ink_pixels(px, 640, r.x0, r.x1, r.y0, r.y1), 20) << "button " << i;
    }
    // The slider bars are the game's: nothing of the picture shows under them.
    for (int y0 : {244, 268})
        for (int y = y0; y < y0 + 11; ++y)
            for (int x = 475; x < 557; ++x) EXPECT_EQ(px[size_t(y * 640 + x)], 0) << x << "," << y;
    // The glows lift palette row 0x20 by five (Load, Save, Quit) or eight (the lights)
    // steps: every such pixel of their rectangles stays in its row.
    struct Glow {
        int x, y, w, h, steps;
    };
    for (const Glow g :
         {Glow{426, 142, 55, 19, 5}, Glow{534, 142, 55, 19, 5}, Glow{430, 442, 151, 19, 5},
          Glow{578, 245, 31, 10, 8}, Glow{578, 269, 31, 10, 8}})
        for (int y = g.y; y < g.y + g.h; ++y)
            for (int x = g.x; x < g.x + g.w; ++x) {
                const uint8_t c = px[size_t(y * 640 + x)];
                if ((c & 0xF0) == kPaletteRowGreen) {
                    EXPECT_LE((c & 15) + g.steps, 15) << x << "," << y;
                }
            }
}

int luminance(uint8_t c) {
    const Rgb8 p = palette_colour(c);
    return (30 * p.r + 59 * p.g + 11 * p.b) / 100;
}

bool in_any(const std::vector<ScreenRect>& areas, int x, int y) {
    for (const ScreenRect& a : areas)
        if (x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1) return true;
    return false;
}

// Pixels of a label or icon: inside the rectangle shrunk past its frame and bevel, outside
// every area in `skip`, and a clear step of brightness from a neighbour, so that ink in a
// glow row on its dark bar counts as well as white on a bright face.
int contrast_pixels(const std::vector<uint8_t>& px, int pitch, int height, ScreenRect r,
                    const std::vector<ScreenRect>& skip = {}) {
    r = {std::max(r.x0 + 2, 0), std::min(r.x1 - 2, pitch - 1), std::max(r.y0 + 2, 0),
         std::min(r.y1 - 2, height - 1)};
    auto counts = [&](int x, int y) {
        return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1 && !in_any(skip, x, y);
    };
    int n = 0;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) {
            if (!counts(x, y)) continue;
            const int l = luminance(px[size_t(y * pitch + x)]);
            bool step = false;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                step =
                    step || (counts(x + dx, y + dy) &&
                             std::abs(luminance(px[size_t((y + dy) * pitch + x + dx)]) - l) >= 64);
            n += step;
        }
    return n;
}

TEST(ArtReadability, EverySpaceScreenButtonSaysWhatItDoesClearOfTheGamesDrawing) {
    std::map<std::string, std::vector<uint8_t>> backgrounds;
    for (const ScreenSpec& s : screen_backgrounds()) {
        std::string name = s.dos_path;
        backgrounds[name.substr(5, name.find('.') - 5)] = s.draw();
    }
    const std::vector<IndexedImage> icons = icon_bank_images(), pods = pod_images();
    for (const SpaceScreen& screen : space_screens()) {
        if (screen.picture) backgrounds[screen.name] = screen.picture();
        ASSERT_TRUE(backgrounds.count(screen.name)) << screen.name;
        const std::vector<uint8_t>& px = backgrounds[screen.name];
        for (const ScreenButton& b : screen.buttons) {
            if (b.face == Face::Caption) {
                EXPECT_GE(
                    contrast_pixels(px, kScreenWidth, kScreenHeight, b.rect, screen.game_areas), 20)
                    << screen.name << ": " << b.what;
            } else if (b.face == Face::GameIcon) {
                const IndexedImage& i = (b.podules ? pods : icons)[size_t(b.icon)];
                EXPECT_GE(
                    contrast_pixels(i.pixels, i.width, i.height, {0, i.width - 1, 0, i.height - 1}),
                    20)
                    << screen.name << ": " << b.what << ", icon " << b.icon;
            }
        }
    }
}

// The table above is the screens' own: every rectangle the game hit-tests is in it.
TEST(ArtReadability, TheButtonTableHoldsEveryRectangleTheScreensHitTest) {
    struct Source {
        const char* screen;
        const ButtonRect* rects;
        int count;
    };
    const Source sources[] = {{"COMBASCR", g_combat_buttons, kCombatButtonCount},
                              {"SCANSCR", g_ew_buttons, kEwButtonCount},
                              {"PODSCRN", g_cargo_buttons, kCargoButtonCount},
                              {"QUESTIONCARGO", g_cargo_confirm_buttons, 2}};
    for (const Source& source : sources) {
        const SpaceScreen* screen = nullptr;
        for (const SpaceScreen& s : space_screens())
            if (std::string(s.name) == source.screen) screen = &s;
        ASSERT_NE(screen, nullptr) << source.screen;
        for (int i = 0; i < source.count; ++i) {
            const ButtonRect& r = source.rects[i];
            bool listed = false;
            for (const ScreenButton& b : screen->buttons)
                listed = listed || (b.rect.x0 == r.x0 && b.rect.x1 == std::min(int(r.x1), 639) &&
                                    b.rect.y0 == r.y0 && b.rect.y1 == r.y1);
            EXPECT_TRUE(listed) << source.screen << " button " << i;
        }
    }
}

// The question box's answer faces lie wholly where a click gives that answer, in each of its
// three places; the places between the faces answer nothing.
TEST(ArtReadability, TheQuestionBoxsFacesLieWhereTheirAnswerIsTaken) {
    const IndexedImage box = pod_images()[26];
    for (const char* name : {"QUESTIONLOAD", "QUESTIONQUIT", "QUESTIONCARGO"}) {
        for (const SpaceScreen& screen : space_screens()) {
            if (std::string(screen.name) != name) continue;
            const std::vector<uint8_t> px = screen.picture();
            int x0 = kScreenWidth, y0 = kScreenHeight;
            for (int y = 0; y < kScreenHeight; ++y)
                for (int x = 0; x < kScreenWidth; ++x)
                    if (px[size_t(y * kScreenWidth + x)] != 0)
                        x0 = std::min(x0, x), y0 = std::min(y0, y);
            // Cancel's face is steel, confirm's green: each pixel inside its answer.
            int faces[2] = {0, 0};
            for (int y = 0; y < box.height; ++y)
                for (int x = 0; x < box.width; ++x) {
                    const int row = box.pixels[size_t(y * box.width + x)] & 0xF0;
                    const int answer = row == kPaletteRowSteel   ? 0
                                       : row == kPaletteRowGreen ? 1
                                                                 : -1;
                    if (answer < 0) continue;
                    ++faces[answer];
                    const ScreenRect& r = screen.buttons[size_t(answer)].rect;
                    EXPECT_TRUE(x0 + x >= r.x0 && x0 + x <= r.x1 && y0 + y >= r.y0 &&
                                y0 + y <= r.y1)
                        << name << ": " << screen.buttons[size_t(answer)].what << " at " << x << ","
                        << y;
                }
            EXPECT_GT(faces[0], 500) << name;
            EXPECT_GT(faces[1], 500) << name;
        }
    }
}

TEST(ArtReadability, PodDialogButtonsAreCaptionedAndGlowInTheirRow) {
    for (int index : {158, 159}) {
        IndexedImage b;
        ASSERT_TRUE(deck_dialog_icon(index, &b));
        ASSERT_EQ(b.width, 88);
        ASSERT_EQ(b.height, 23);
        EXPECT_GE(ink_pixels(b.pixels, 88, 0, 87, 0, 22), 20) << index;
        // The highlight adds up to four to every pixel of row 0xD0.
        for (uint8_t c : b.pixels)
            if ((c & 0xF0) == kPaletteRowMolten) {
                EXPECT_LE((c & 15) + 4, 15) << index;
            }
    }
    IndexedImage a, t;
    deck_dialog_icon(158, &a);
    deck_dialog_icon(159, &t);
    EXPECT_NE(a.pixels, t.pixels) << "absorb and take must look different";
}

TEST(ArtReadability, KeyIndicatorsAreTheOnlyRecolourablePixelsOfThePanel) {
    const std::vector<uint8_t> px = draw_play_console();
    auto steel = [&](int x, int y) { return (px[size_t(y * 640 + x)] & 0xF0) == kPaletteRowSteel; };
    const int places[8][2] = {{8, 441},   {8, 451},   {8, 461},   {8, 471},
                              {619, 441}, {619, 451}, {619, 461}, {619, 471}};
    int inside = 0;
    for (const auto& p : places)
        for (int y = p[1]; y < p[1] + 5; ++y)
            for (int x = p[0]; x < p[0] + 13; ++x) inside += steel(x, y);
    EXPECT_GE(inside, 8 * 20) << "each indicator shows a key glyph the game can recolour";
    int outside = 0;
    for (int y = 400; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            bool in = false;
            for (const auto& p : places)
                in = in || (x >= p[0] && x < p[0] + 13 && y >= p[1] && y < p[1] + 5);
            outside += !in && steel(x, y);
        }
    EXPECT_EQ(outside, 0);
}

int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n + int(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
}

TEST(ArtReadability, TheTwentySpriteSetsDifferPairwiseAndShowTheirFacing) {
    std::vector<Bytes> files;
    std::vector<std::vector<uint8_t>> fronts;
    for (int set = 0; set < 20; ++set) {
        files.push_back(make_monster_sprites(set));
        fronts.push_back(creature_frame(set, CreatureAction::Stand, 4, 0, 1));
    }
    for (int a = 0; a < 20; ++a)
        for (int b = a + 1; b < 20; ++b) {
            EXPECT_NE(files[a], files[b]) << a << " and " << b;
            EXPECT_GT(differing(fronts[a], fronts[b]), 150) << a << " and " << b << " look alike";
        }
    // Every facing of the walk has its own picture.
    for (int set = 0; set < 20; ++set)
        for (int d = 0; d < 8; ++d)
            for (int e = d + 1; e < 8; ++e)
                EXPECT_GT(differing(creature_frame(set, CreatureAction::Walk, d, 0, 8),
                                    creature_frame(set, CreatureAction::Walk, e, 0, 8)),
                          20)
                    << "set " << set << " directions " << d << " and " << e;
}

// The encyclopedia's races: Empire blue, Varg red, Pirates green; their palette rows.
struct RaceLook {
    const char* name;
    std::vector<int> rows;
};
const RaceLook kRaces[3] = {{"Imperial", {kPaletteRowBlue}},
                            {"Varg", {kPaletteRowRed, kPaletteRowRust}},
                            {"Pirate", {kPaletteRowGreen, kPaletteRowMoss}}};

// Pixels of a picture in each race's rows.
std::array<int, 3> race_pixels(const std::vector<uint8_t>& px) {
    std::array<int, 3> n{};
    for (uint8_t c : px)
        for (int r = 0; r < 3; ++r)
            for (int row : kRaces[r].rows) n[size_t(r)] += c != 0 && (c & 0xF0) == row;
    return n;
}

void expect_race(int race, const std::vector<uint8_t>& px, const std::string& what) {
    const std::array<int, 3> n = race_pixels(px);
    for (int other = 0; other < 3; ++other)
        if (other != race) {
            EXPECT_GT(n[size_t(race)], n[size_t(other)])
                << what << " is a " << kRaces[race].name << " and should not read as "
                << kRaces[other].name;
        }
}

TEST(ArtReadability, AShipItsCrewAndItsPageShareTheirRacesColour) {
    std::map<std::string, std::vector<IndexedImage>> banks;
    for (const BankSpec& b : image_banks()) banks[b.dos_path] = b.images();
    const std::vector<IndexedImage>& icons = banks["PACS\\IMPOSHIP.BIF"];
    // The sprite sets of each race's crews, as the encyclopedia pairs them.
    const std::vector<int> crews[3] = {
        {8, 9, 10, 11, 12, 13}, {4, 5, 6, 7}, {14, 15, 16, 17, 18, 19}};
    prepare_clip_quantiser();
    for (int race = 0; race < 3; ++race) {
        for (int c = 0; c < 4; ++c) {
            const int type = race * 4 + c;
            const std::string ship = "ship type " + std::to_string(type);
            expect_race(race, banks["PACS\\ALLSHIPS.BIF"][size_t(type)].pixels, ship + " picture");
            expect_race(race, banks["PACS\\ALLHALF.BIF"][size_t(type)].pixels,
                        ship + " half picture");
            expect_race(race, icons[size_t(48 + type)].pixels, ship + " disguise");
            expect_race(race, icons[size_t(132 + type)].pixels, ship + " gauge marker");
            expect_race(race, render_ship_heading(type, 8, 64).pixels, ship + " in combat");
            expect_race(race, render_ship_profile(type, 200, 120).pixels,
                        ship + " in the encyclopedia");
            Canvas clip(160, 100);
            draw_ship(clip, ship_of_type(type), ShipPose{80, 50, 120});
            expect_race(race, quantise_clip_frame(clip), ship + " in the clips");
        }
        for (int set : crews[race]) {
            const std::string crew = "sprite set " + std::to_string(set);
            expect_race(race, creature_frame(set, CreatureAction::Stand, 4, 0, 1), crew);
            expect_race(race, creature_portrait(set, 160, 150), crew + " in the encyclopedia");
        }
    }
    // The Black Ship in the dark beings' purple, the own ship in the player's gold: in every
    // picture more of their pixels lie in that row than in any other colour row.
    const std::pair<int, int> others[] = {{12, kPaletteRowPurple}, {13, kPaletteRowGold}};
    for (const auto& [type, row] : others) {
        Canvas clip(160, 100);
        draw_ship(clip, ship_of_type(type), ShipPose{80, 50, 120});
        const std::vector<std::pair<const char*, std::vector<uint8_t>>> pictures = {
            {"picture", banks["PACS\\ALLSHIPS.BIF"][size_t(type)].pixels},
            {"half picture", banks["PACS\\ALLHALF.BIF"][size_t(type)].pixels},
            {"in combat", render_ship_heading(type, 8, 64).pixels},
            {"in the encyclopedia", render_ship_profile(type, 200, 120).pixels},
            {"in the clips", quantise_clip_frame(clip)}};
        for (const auto& [what, px] : pictures) {
            std::array<int, 16> rows{};
            for (uint8_t c : px)
                if ((c & 0xF0) != kPaletteRowGrey && (c & 0xF0) != kPaletteRowDim) ++rows[c >> 4];
            for (int r = 0; r < 16; ++r)
                if (r != row >> 4) {
                    EXPECT_GT(rows[size_t(row >> 4)], rows[size_t(r)])
                        << "ship type " << type << " " << what << ": row " << r;
                }
        }
    }
}

TEST(ArtReadability, KeysPiecesAndEnergyDifferFromOneAnother) {
    const std::vector<SpriteFrames> items = object_sprites(0);
    // Keys 0..7, Stasis parts 24..29, Nova parts 30..33, energy 34.
    std::vector<int> entries = {0, 1, 2, 3, 4, 5, 6, 7, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            EXPECT_GT(
                differing(items[size_t(entries[i])].frames[0], items[size_t(entries[j])].frames[0]),
                20)
                << entries[i] << " and " << entries[j];
    // A key's colour is the indicator's: red, green, blue, yellow, purple, gold, grey, cyan.
    const int rows[8] = {kPaletteRowRed,    kPaletteRowGreen, kPaletteRowBlue, kPaletteRowYellow,
                         kPaletteRowPurple, kPaletteRowGold,  kPaletteRowDim,  kPaletteRowCyan};
    for (int k = 0; k < 8; ++k) {
        int in_row = 0, drawn = 0;
        for (uint8_t c : items[size_t(k)].frames[0])
            drawn += c != 0, in_row += c != 0 && (c & 0xF0) == rows[k];
        EXPECT_GT(in_row, drawn * 9 / 10) << "key " << k;
    }
}

} // namespace
} // namespace forge
