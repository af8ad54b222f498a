// With FORGE_PREVIEW_DIR set, PNG previews of the art a player reads: every pack screen (the
// space screens also with their buttons outlined), the icon banks numbered, the ships and crews
// of every race, every monster sprite set's states and facings, the hands, the deck items, the
// pods' pedestals and the dialog pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/forge/space_screen_buttons.h"
#include "tools/forge/creatures.h"
#include "tools/forge/deck_art.h"
#include "tools/forge/pack_art.h"
#include "tools/forge/pack_pix.h"
#include "tools/forge/preview_png.h"
#include "tools/forge/ship_models.h"
#include "tools/forge/texture_sets.h"

namespace forge {
namespace {

// Pictures laid side by side in rows on a mid-grey ground, so transparency shows.
class Sheet {
  public:
    explicit Sheet(int width) : width_(width) {}
    void add(const IndexedImage& image) {
        if (x_ + image.width > width_) next_row();
        placed_.push_back({x_, y_, image});
        x_ += image.width + 4;
        row_height_ = std::max(row_height_, image.height);
    }
    void next_row() {
        if (x_ == 4) return;
        x_ = 4;
        y_ += row_height_ + 4;
        row_height_ = 0;
    }
    void write(const std::string& path) {
        const int height = y_ + row_height_ + 4;
        std::vector<uint8_t> px(size_t(width_) * size_t(height), 0x96);
        for (const Placed& p : placed_)
            for (int y = 0; y < p.image.height; ++y)
                for (int x = 0; x < p.image.width; ++x) {
                    const uint8_t c = p.image.pixels[size_t(y * p.image.width + x)];
                    if (c != 0) px[size_t((p.y + y) * width_ + p.x + x)] = c;
                }
        write_indexed_png(path, px, width_, height);
    }

  private:
    struct Placed {
        int x, y;
        IndexedImage image;
    };
    int width_, x_ = 4, y_ = 4, row_height_ = 0;
    std::vector<Placed> placed_;
};

// A picture with its number written under it.
IndexedImage numbered(const IndexedImage& image, int number) {
    Pix s(std::max(image.width, 24), image.height + 12);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            s.set(x, y, image.pixels[size_t(y * image.width + x)]);
    label(s, {0, s.w - 1, image.height + 1, image.height + 11}, std::to_string(number), 9,
          kPaletteRowGrey | 15, kPaletteRowGrey | 1);
    return s.image();
}

// A screen with its buttons framed: captions green, the game's icons yellow, the fields the
// game fills grey; the areas the game draws into are crossed out in red.
std::vector<uint8_t> framed(std::vector<uint8_t> px, const SpaceScreen& screen) {
    auto frame = [&](const ScreenRect& r, uint8_t c, bool cross) {
        for (int x = r.x0; x <= r.x1; ++x)
            for (int y : {r.y0, r.y1})
                if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
                    px[size_t(y * kScreenWidth + x)] = c;
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x : {r.x0, r.x1})
                if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
                    px[size_t(y * kScreenWidth + x)] = c;
        if (cross)
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x)
                    if ((x + y) % 12 == 0 && x < kScreenWidth && y < kScreenHeight)
                        px[size_t(y * kScreenWidth + x)] = c;
    };
    for (const ScreenRect& a : screen.game_areas) frame(a, kPaletteRowRed | 9, true);
    for (const ScreenButton& b : screen.buttons)
        frame(b.rect,
              b.face == Face::Caption    ? kPaletteRowGreen | 15
              : b.face == Face::GameIcon ? kPaletteRowYellow | 15
                                         : kPaletteRowGrey | 11,
              false);
    return px;
}

const char* kSetNames[20] = {"D_DK",   "D_DL",    "D_DLW",   "D_SN",    "V_GR",  "V_NUT", "V_VA",
                             "V_VC",   "I_CENTL", "I_CENTM", "I_CENTR", "I_IMC", "I_IMP", "I_MAR",
                             "P_CORL", "P_CORM",  "P_CORR",  "P_CUT",   "P_PC",  "P_PIR"};

TEST(ArtPreviews, WritesEveryScreenSpriteSetHandAndItem) {
    const char* dir = std::getenv("FORGE_PREVIEW_DIR");
    if (!dir) GTEST_SKIP() << "set FORGE_PREVIEW_DIR to write PNG previews";
    const std::string d = dir;
    for (const ScreenSpec& s : screen_backgrounds()) {
        std::string name = s.dos_path;
        name = name.substr(name.find('\\') + 1);
        name = name.substr(0, name.find('.'));
        write_indexed_png(d + "/screen_" + name + ".png", s.draw(), kScreenWidth, kScreenHeight);
        for (const SpaceScreen& screen : space_screens())
            if (name == screen.name)
                write_indexed_png(d + "/buttons_" + name + ".png", framed(s.draw(), screen),
                                  kScreenWidth, kScreenHeight);
    }
    for (const SpaceScreen& screen : space_screens())
        if (screen.picture)
            write_indexed_png(d + "/buttons_" + screen.name + ".png",
                              framed(screen.picture(), screen), kScreenWidth, kScreenHeight);
    // The image banks, every picture numbered as the game names it.
    for (const BankSpec& b : image_banks()) {
        std::string name = b.dos_path;
        name = name.substr(name.find('\\') + 1);
        name = name.substr(0, name.find('.'));
        Sheet sheet(960);
        int n = 0;
        for (const IndexedImage& image : b.images()) sheet.add(numbered(image, n++));
        sheet.write(d + "/bank_" + name + ".png");
    }
    // Each race in a row: its ships as the screens show them, turning in combat, and its crews.
    Sheet races(1100);
    std::vector<IndexedImage> all_ships;
    for (const BankSpec& b : image_banks())
        if (std::string(b.dos_path) == "PACS\\ALLSHIPS.BIF") all_ships = b.images();
    ASSERT_EQ(all_ships.size(), 16u);
    const int crews[4][6] = {{11, 12, 13, 8, 9, 10},
                             {4, 5, 6, 7, -1, -1},
                             {19, 17, 14, 15, 16, 18},
                             {0, 1, 2, 3, -1, -1}};
    for (int race = 0; race < 4; ++race) {
        for (int c = 0; c < 4 && race < 3; ++c) races.add(all_ships[size_t(race * 4 + c)]);
        if (race == 3) races.add(all_ships[12]);
        for (int c = 0; c < 4 && race < 3; ++c) {
            const ShipSprite turning = render_ship_heading(race * 4 + c, 8, 64);
            races.add({turning.width, turning.height, turning.pixels});
        }
        for (int set : crews[race]) {
            if (set < 0) continue;
            const SpriteSize size = creature_sprite_size(set);
            races.add(
                {size.width, size.height, creature_frame(set, CreatureAction::Stand, 4, 0, 1)});
        }
        races.next_row();
    }
    races.write(d + "/races.png");
    // The pods' pedestals, their level columns and the floor around them in every texture set.
    Sheet pods(8 * 132 + 8);
    for (const TextureSetSpec& spec : texture_sets()) {
        const Bytes set = make_deck_texture_set(spec);
        for (int t : {kTexPedestalWall, kTexPedestalTop, kTexColumn, kTexPodFloor, kTexPodWall}) {
            const auto* p = set.data() + size_t(t) * 16384;
            pods.add({128, 128, std::vector<uint8_t>(p, p + 16384)});
        }
        pods.next_row();
    }
    pods.write(d + "/pods_on_decks.png");
    // Each set: the walk's first frame in the eight directions, then one frame of every
    // other state from the front, the dying frames, and the encyclopedia picture.
    for (int set = 0; set < 20; ++set) {
        const SpriteSize size = creature_sprite_size(set);
        Sheet sheet(8 * (size.width + 4) + 8);
        for (int facing = 0; facing < 8; ++facing)
            sheet.add(
                {size.width, size.height, creature_frame(set, CreatureAction::Walk, facing, 0, 8)});
        sheet.next_row();
        for (int phase = 0; phase < 8; ++phase)
            sheet.add(
                {size.width, size.height, creature_frame(set, CreatureAction::Walk, 3, phase, 8)});
        sheet.next_row();
        for (CreatureAction a : {CreatureAction::Stand, CreatureAction::Pain,
                                 CreatureAction::Ranged, CreatureAction::Melee})
            for (int phase = 0; phase < 2; ++phase)
                sheet.add({size.width, size.height, creature_frame(set, a, 4, phase, 2)});
        sheet.next_row();
        for (int phase = 0; phase < 8; ++phase)
            sheet.add(
                {size.width, size.height, creature_frame(set, CreatureAction::Dying, 3, phase, 8)});
        sheet.next_row();
        sheet.add({160, 150, creature_portrait(set, 160, 150)});
        sheet.write(d + "/sprites_" + kSetNames[set] + ".png");
    }
    // The hands, look by look, on a view-grey ground.
    Sheet hands(8 * 132);
    int n = 0;
    for (const IndexedImage& hand : hand_images()) {
        hands.add(hand);
        if (++n % 8 == 0) hands.next_row();
    }
    hands.write(d + "/hands.png");
    // The items: every entry's first frame, then the spinning key and Stasis core.
    Sheet items(640);
    for (const SpriteFrames& e : object_sprites(0)) items.add({e.width, e.height, e.frames[0]});
    items.next_row();
    for (const SpriteFrames& e : object_sprites(0))
        if (e.frames.size() == 16)
            for (size_t f = 0; f < 16; f += 2) items.add({e.width, e.height, e.frames[f]});
    items.write(d + "/items.png");
    // The spell icons and gauges, and the pod dialog's box with its two buttons.
    Sheet spells(640);
    for (const IndexedImage& i : spell_stuff_images()) spells.add(i);
    spells.next_row();
    for (int i : {157, 158, 159}) {
        IndexedImage image;
        ASSERT_TRUE(deck_dialog_icon(i, &image));
        spells.add(image);
    }
    spells.write(d + "/spells_and_pod_dialog.png");
}

} // namespace
} // namespace forge
