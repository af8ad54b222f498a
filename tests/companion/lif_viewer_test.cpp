#include <QThread>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "companion/lif_form.h"
#include "companion/lif_reader.h"
#include "companion/vcl/errors.h"
#include "companion_fixture.h"
#include "window_checks.h"

using namespace quorhub;

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
}

// A sprite set: width, height, frame offsets (from byte 12), then the frames' rows.
std::string MakeSprite(int width, int height, const std::vector<std::vector<Bytes>>& frames) {
    std::string body;
    std::vector<uint32_t> offsets;
    for (const auto& rows : frames) {
        offsets.push_back(uint32_t(4 * frames.size() + body.size()));
        for (const Bytes& row : rows) body.append(row.begin(), row.end());
    }
    std::string b;
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put32(b, uint32_t(frames.size()));
    for (uint32_t at : offsets) Put32(b, at);
    return b + body;
}

// Frame k (from 1): row 1 is k + 1 pixels of colour 2 (a repeat code), row 2 transparent.
std::vector<std::vector<Bytes>> StepFrames(int count) {
    std::vector<std::vector<Bytes>> frames;
    for (int k = 0; k < count; ++k)
        frames.push_back({Bytes{4, uint8_t(k + 1), 2, 0}, Bytes{3, 0, 4}});
    return frames;
}

class LifViewer : public CompanionTest {
  protected:
    // The viewer lets pending messages run while it activates; `action` waits for its
    // modal loop, which begins once activation is over.
    static void WhenActivated(const std::function<void()>& action) {
        QTimer::singleShot(0, [action] {
            if (QThread::currentThread()->loopLevel() == 0) return WhenActivated(action);
            action();
        });
    }
    void WithViewer(const std::string& bytes, const std::function<void(TLifForm1&)>& check) {
        WriteFile("MONS/TEST.LIF", bytes);
        SpriteFileName = Dir() + "MONS\\TEST.LIF";
        TLifForm1 form(nullptr);
        WhenActivated([&] {
            check(form);
            form.Close();
        });
        form.ShowModal();
    }
};

} // namespace

TEST(LifReader, DecodesEveryCode) {
    // 0: transparent run, 1..0x7F: repeat, 0x80..0xFF: literal bytes; beyond Width dropped.
    const std::string file = MakeSprite(
        6, 3, {{Bytes{7, 0, 2, 0x01, 9, 0xFE, 4}, Bytes{3, 0, 6}, Bytes{6, 0xFB, 1, 2, 3, 4}}});
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    TLifFile sprite = ParseSpriteFile(bytes);
    ASSERT_EQ(sprite.FrameCount, 1);
    EXPECT_EQ(sprite.Width, 6);
    EXPECT_EQ(sprite.FrameOffsets.back(), int32_t(bytes.size()));
    const TAnimImage& frame = sprite.Frames[0];
    ASSERT_EQ(frame.RowCount, 3);
    // The literal row's count code 0xFB promises 5 bytes; the one missing stays blank.
    EXPECT_EQ(frame.Rows[0].Pixels, (Bytes{0, 0, 9, 9, 4, 0}));
    EXPECT_EQ(frame.Rows[1].Pixels, Bytes(6, 0));
    EXPECT_EQ(frame.Rows[1].Kept2, 6);
    EXPECT_EQ(frame.Rows[2].Pixels, (Bytes{1, 2, 3, 4, 0, 0}));
}

// Headers that promise more than a sprite can be, or than the file holds, are refused
// before anything is made of them.
TEST(LifReader, DamagedHeadersAreRefused) {
    auto header = [](uint32_t width, uint32_t height, uint32_t count) {
        std::string b;
        Put32(b, width);
        Put32(b, height);
        Put32(b, count);
        return b;
    };
    // 64 frames of 1024 rows whose length bytes are 0: a few bytes each, 70 MB decoded.
    std::string zero_rows = header(1024, 1024, 64);
    for (uint32_t k = 0; k < 64; ++k) Put32(zero_rows, 4 * 64 + 1024 * k);
    zero_rows += std::string(64 * 1024, '\0');
    std::string falling = MakeSprite(4, 2, StepFrames(2));
    falling[12] = char(20); // frame 1 begins after frame 2
    // Frame 2 starts past the end and the height promises more rows than frame 1 holds: its
    // rows were once counted on past the file.
    std::string counted_past = MakeSprite(4, 2, StepFrames(2));
    counted_past[4] = char(200);
    counted_past[16] = char(0x70);
    struct Case {
        const char* what;
        std::string file;
    };
    for (const Case& c :
         {Case{"1025 wide", header(1025, 2, 1) + std::string(8, '\3')},
          Case{"a window of 2060 x 32767", header(1024, 32767, 1) + "\4\0\0\0"},
          Case{"1024 x 65535 of zero rows", header(1024, 65535, 1) + std::string(4 + 4096, '\0')},
          Case{"no width", header(0, 2, 1) + std::string(8, '\3')},
          Case{"65535 frames in 20 bytes", header(4, 2, 65535) + "\0\0\0\0"},
          Case{"frames out of order", falling}, Case{"1024 x 1024 x 64 of zero rows", zero_rows},
          Case{"a frame's rows counted past the file", counted_past}}) {
        const Bytes bytes(c.file.begin(), c.file.end());
        EXPECT_THROW(ParseSpriteFile(bytes), vcl::EFOpenError) << c.what;
    }
}

TEST(LifReader, BadFilesAreRefused) {
    std::string offset_past_end = MakeSprite(4, 2, StepFrames(2));
    offset_past_end[16] = char(0x70);
    std::string too_wide = MakeSprite(4, 2, StepFrames(1));
    too_wide[1] = char(0x40);
    for (const std::string& file :
         {std::string("\1\0\0\0", 4), MakeSprite(4, 2, StepFrames(3)).substr(0, 18),
          offset_past_end, too_wide}) {
        const std::vector<uint8_t> bytes(file.begin(), file.end());
        EXPECT_THROW(ParseSpriteFile(bytes), vcl::EFOpenError);
    }
    EXPECT_EQ(ReadSpriteFile("/nonexistent/NONE.LIF").FrameCount, 0);
    // A zero row length still moves on.
    const std::string zero_row = MakeSprite(2, 2, {{Bytes{0, 0}}});
    EXPECT_EQ(ParseSpriteFile(Bytes(zero_row.begin(), zero_row.end())).Frames[0].RowCount, 2);
}

TEST_F(LifViewer, ShowsAndStepsFrames) {
    WithViewer(MakeSprite(4, 2, StepFrames(3)), [&](TLifForm1& form) {
        EXPECT_EQ(form.Caption().toStdString(), "TEST.LIF");
        EXPECT_EQ(form.Panels[3]->text().toStdString(), "FRM=3");
        EXPECT_TRUE(form.ToolButton8->isEnabled());
        EXPECT_EQ(form.Picture.size(), QSize(8, 4));
        const QRgb colour2 = SpritePalette()[2].rgb();
        EXPECT_EQ(form.Picture.pixel(3, 1), colour2); // frame 1: two pixels of colour 2
        EXPECT_NE(form.Picture.pixel(4, 0), colour2);
        form.ToolButton8->click();
        form.ToolButton8->click();
        form.ToolButton8->click(); // stays on the last
        EXPECT_EQ(form.CurrentFrame, 3);
        EXPECT_EQ(form.Label1->text().toStdString(), "3");
        EXPECT_EQ(form.Picture.pixel(7, 1), colour2);
        form.ToolButton7->click();
        EXPECT_EQ(form.CurrentFrame, 2);
        form.ToolButton6->click();
        form.ToolButton7->click(); // stays on the first
        EXPECT_EQ(form.CurrentFrame, 1);
        form.ToolButton9->click();
        EXPECT_EQ(form.CurrentFrame, 3);
    });
}

TEST_F(LifViewer, TimerStepsThePlayingFrame) {
    WithViewer(MakeSprite(4, 2, StepFrames(3)), [&](TLifForm1& form) {
        form.ComboBox1->setCurrentIndex(6); // 25 fps
        form.ComboBox1Change();
        EXPECT_FALSE(form.AdvanceEachPass);
        // Ticks move the frame on and wrap past the last.
        form.PlayFrame = 3;
        form.Timer1Timer();
        EXPECT_EQ(form.PlayFrame, 1);
        std::vector<int> seen;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            seen.push_back(form.PlayFrame);
            if (seen.size() == 12) form.ToolButton11->click();
        });
        sampler.start(25);
        form.ToolButton12->click(); // returns when Stop is clicked
        EXPECT_FALSE(form.Playing);
        EXPECT_TRUE(form.ComboBox1->isEnabled());
        EXPECT_GT(std::set<int>(seen.begin(), seen.end()).size(), 1u);
        EXPECT_GE(form.CurrentFrame, 1);
        EXPECT_LE(form.CurrentFrame, 3);
    });
}

TEST_F(LifViewer, BadFileShowsTheReadErrorNamingTheFileAndStaysEmpty) {
    WithViewer(MakeSprite(4, 2, StepFrames(3)).substr(0, 20), [&](TLifForm1& form) {
        EXPECT_EQ(form.Caption().toStdString(), "Quor Vant *.lif viewer");
        EXPECT_FALSE(form.ToolButton6->isEnabled());
    });
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "The sprite file " + Dir() +
                                           "MONS/TEST.LIF cannot be shown: its table of 3 frames "
                                           "runs past the end of the file.");
}

TEST_F(LifViewer, AfterAFailedReadPlayDoesNothing) {
    WithViewer(MakeSprite(4, 2, StepFrames(3)), [](TLifForm1&) {});
    ASSERT_EQ(LifFile.FrameCount, 3);
    std::string damaged = MakeSprite(4, 2, StepFrames(3));
    damaged[16] = char(0x70); // frame 2 begins past the end
    WithViewer(damaged, [&](TLifForm1& form) {
        form.ToolButton12->click(); // returns at once: there is nothing to play
        EXPECT_FALSE(form.Playing);
        EXPECT_EQ(LifFile.FrameCount, 0);
        EXPECT_EQ(form.Label1->text().toStdString(), " 1 ");
    });
    EXPECT_EQ(messages_.shown.size(), 1u);
}

// Frame 1 of a sprite as wide as the game's (48): its first row is whole in colour 2.
std::string FullRowSprite(int width, int height) {
    std::vector<Bytes> rows{Bytes{4, uint8_t(width - 1), 2, 0}};
    rows.resize(size_t(height), Bytes{3, 0, uint8_t(width)});
    return MakeSprite(width, height, {rows, rows});
}

TEST_F(LifViewer, ASmallSpriteShowsEveryControlAndStandsInTheMiddle) {
    WithViewer(FullRowSprite(48, 64), [&](TLifForm1& form) {
        window_checks::ExpectEveryControlShows(&form);
        EXPECT_GE(form.width(), form.fontMetrics().horizontalAdvance(form.Caption()) + 60);
        window_checks::ClickAtCentre(&form, form.ToolButton9);
        EXPECT_EQ(form.CurrentFrame, 2);
        window_checks::ClickAtCentre(&form, form.ToolButton7);
        EXPECT_EQ(form.CurrentFrame, 1);
        window_checks::ClickAtCentre(&form, form.ToolButton8);
        EXPECT_EQ(form.CurrentFrame, 2);
        window_checks::ClickAtCentre(&form, form.ToolButton6);
        EXPECT_EQ(form.CurrentFrame, 1);
        // The row of colour 2 has as much room on its left as on its right.
        const QImage shown = form.Image2->grab().toImage();
        ASSERT_GT(shown.width(), 96);
        const QRgb colour2 = SpritePalette()[2].rgb();
        int left = shown.width(), right = -1, top = shown.height();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == colour2)
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y);
        EXPECT_EQ(right - left + 1, 96);
        EXPECT_NEAR(left, shown.width() - 1 - right, 1);
        EXPECT_NEAR(top, (shown.height() - 128) / 2, 1);
    });
}

TEST_F(LifViewer, TheLargestSpriteKeepsTheWindowOnTheScreen) {
    WithViewer(FullRowSprite(1024, 1024), [&](TLifForm1& form) {
        EXPECT_EQ(form.Caption().toStdString(), "TEST.LIF");
        const QSize screen = form.screen()->availableGeometry().size();
        EXPECT_LE(form.frameGeometry().width(), screen.width());
        EXPECT_LE(form.frameGeometry().height(), screen.height());
        window_checks::ExpectEveryControlShows(&form);
    });
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(LifViewer, MissingFileStaysEmptyWithoutAMessage) {
    SpriteFileName = Dir() + "MONS\\NONE.LIF";
    TLifForm1 form(nullptr);
    WhenActivated([&] {
        // Empty, it keeps its tool bars at the head and the foot of the window.
        window_checks::ExpectEveryControlShows(&form);
        EXPECT_EQ(form.ToolBar2->geometry().bottom() + 1, form.StatusBar1->geometry().top());
        form.Close();
    });
    form.ShowModal();
    EXPECT_EQ(form.Caption().toStdString(), "Quor Vant *.lif viewer");
    EXPECT_FALSE(form.ToolButton9->isEnabled());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST(LifPalette, WidensASixBitPalette) {
    const auto& p = SpritePalette();
    struct Case {
        int index, r, g, b;
    };
    for (const Case c :
         {Case{0, 0, 0, 0}, Case{1, 43, 11, 11}, Case{2, 55, 15, 15}, Case{16, 31, 27, 19},
          Case{32, 0, 23, 0}, Case{48, 23, 0, 0}, Case{64, 0, 0, 23}, Case{240, 7, 7, 7},
          Case{241, 31, 31, 31}, Case{243, 63, 63, 63}})
        EXPECT_EQ(p[size_t(c.index)], QColor(c.r, c.g, c.b)) << c.index;
    for (const QColor& colour : p)
        for (int v : {colour.red(), colour.green(), colour.blue()})
            EXPECT_TRUE(v == 0 || (v % 4 == 3 && v >= 7)) << v;
}

// The viewer shows the palette the game reads: the CMAP behind the sine table of the forged
// game directory (16,388 bytes of sine, then the IFF header with its 768 palette bytes).
TEST(LifPalette, EqualsTheGamePalette) {
    const auto path = std::filesystem::path(VANT_GAMEDIR) / "PACS" / "DUM_SINE.BIN";
    std::ifstream f(path, std::ios::binary);
    if (!f) GTEST_SKIP() << "no forged game directory";
    const std::string bytes((std::istreambuf_iterator<char>(f)), {});
    const size_t cmap = bytes.find("CMAP", 16388);
    ASSERT_NE(cmap, std::string::npos);
    ASSERT_GE(bytes.size(), cmap + 8 + 768);
    const auto& p = SpritePalette();
    for (size_t i = 0; i < 256; ++i) {
        const auto* c = reinterpret_cast<const uint8_t*>(bytes.data() + cmap + 8 + 3 * i);
        EXPECT_EQ(p[i], QColor(c[0], c[1], c[2])) << i;
    }
}
