// With FORGE_PREVIEW_DIR set, PNG previews of the art a player reads: every pack screen, every
// monster sprite set's states and facings, the hands, the deck items and the dialog pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/forge/creatures.h"
#include "tools/forge/deck_art.h"
#include "tools/forge/pack_art.h"
#include "tools/forge/preview_png.h"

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
    }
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
