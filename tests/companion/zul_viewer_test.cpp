/*
 * Drives the deck map viewer through its form's members and reads back the pixels it drew. Deck
 * maps are built byte by byte, written under the test's directory and named in the global
 * MapFileName before the form is made. The form is shown modally, so a check is queued first, runs
 * inside the modal loop and is followed by the Close that lets ShowModal return. Dialogs are
 * replaced by a callback for the file name and by the fixture's record of shown messages. The last
 * test loads many forged decks into one open form.
 */
#include <QImage>
#include <QScreen>
#include <climits>
#include <filesystem>

#include "companion/hub_files.h"
#include "companion/vcl/fakes.h"
#include "companion/zul_form.h"
#include "companion/zul_reader.h"
#include "companion_fixture.h"
#include "window_checks.h"

using namespace quorhub;

namespace {

// One side of the map: the indexes of its two end points and the byte stored at offset 14 of its
// 16-byte record.
struct Side {
    uint16_t first, second;
    uint8_t trigger;
};

// Overwrites two bytes in place, low byte first; the string must already reach past `at + 1`.
void Put16(std::string& b, size_t at, uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
// Low half first, so 0x10007 is stored as 07 00 01 00.
void Put32(std::string& b, size_t at, uint32_t v) {
    Put16(b, at, uint16_t(v));
    Put16(b, at + 2, uint16_t(v >> 16));
}

// A deck map with the header, start record, points at 80 and sides behind them.
std::string MakeDeck(const std::vector<std::pair<int16_t, int16_t>>& points,
                     const std::vector<Side>& sides, uint8_t direction = 0) {
    // A point takes 8 bytes and a side 16. Three points and two sides put the sides at 80 + 24 =
    // 104 and end the file at 136.
    const size_t points_at = 80, sides_at = points_at + 8 * points.size();
    // Filled with zeros, so a field not set below reads as 0.
    std::string b(sides_at + 16 * sides.size(), '\0');
    Put32(b, 0, uint32_t(points.size()));
    Put32(b, 4, uint32_t(sides.size()));
    Put32(b, 8, 0x10007); // only the low 16 bits count
    Put32(b, 12, 5);
    // The tables are found through these two offsets, sides at 44 and points at 48, so they must
    // agree with the layout computed above.
    Put32(b, 44, uint32_t(sides_at));
    Put32(b, 48, uint32_t(points_at));
    // The start: x at 64, y at 66 and its direction at 70.
    Put16(b, 64, 0);
    Put16(b, 66, 0);
    b[70] = char(direction);
    for (size_t i = 0; i < points.size(); ++i) {
        // Negative coordinates go in as two's complement: -300 becomes 0xFED4, stored as D4 FE.
        Put16(b, points_at + 8 * i, uint16_t(points[i].first));
        Put16(b, points_at + 8 * i + 2, uint16_t(points[i].second));
    }
    for (size_t i = 0; i < sides.size(); ++i) {
        Put16(b, sides_at + 16 * i, sides[i].first);
        Put16(b, sides_at + 16 * i + 2, sides[i].second);
        b[sides_at + 16 * i + 14] = char(sides[i].trigger);
    }
    return b;
}

// Its extent is 600 x 300 and centred on (0, 0), where MakeDeck puts the start. The sizes and
// middle pixels expected below rest on this.
const std::vector<std::pair<int16_t, int16_t>> kTriangle = {{-300, -150}, {300, -150}, {300, 150}};

class ZulViewer : public CompanionTest {
  protected:
    // Shows the viewer on a deck map written under the test's directory and runs `check`.
    void WithViewer(const std::string& bytes, const std::function<void(TZulForm1&)>& check) {
        WriteFile("SPAM/DECK.ZUL", bytes);
        MapFileName = Dir() + "SPAM\\DECK.ZUL";
        TZulForm1 form(nullptr);
        form.resize(800, 600);
        // The viewer opens maximised; clearing the state lets the 800 x 600 size count.
        form.setWindowState(Qt::WindowNoState);
        // Has to be registered before ShowModal, which does not return until the form closes.
        WhenModal([&](QWidget*) {
            // Lets pending layout and resize events finish, so that the check sees the final
            // surface.
            ProcessEvents();
            check(form);
            form.Close();
        });
        form.ShowModal();
    }
    static QRgb At(TZulForm1& form, int x, int y) { return form.Image2->Picture().pixel(x, y); }
    // The viewer as it opens: maximised.
    void WithMaximisedViewer(const std::string& bytes,
                             const std::function<void(TZulForm1&)>& check) {
        WriteFile("SPAM/DECK.ZUL", bytes);
        MapFileName = Dir() + "SPAM\\DECK.ZUL";
        TZulForm1 form(nullptr);
        WhenModal([&](QWidget*) {
            ProcessEvents();
            check(form);
            form.Close();
        });
        form.ShowModal();
    }
    // Must run before the viewer is made, as in the icon test: without these files the buttons
    // fall back to text.
    void CopyForgedIcons() {
        for (const char* icon :
             {kIconZoomIn, kIconZoomOut, kIconZoomOne, kIconBackground, kIconGrid, kIconSave}) {
            const std::string relative = vcl::HostPath(icon); // backslashes to slashes
            // copy_file neither creates directories nor overwrites a file, so the parents are made
            // first and a second call in one test would throw.
            std::filesystem::create_directories((dir_ / relative).parent_path());
            std::filesystem::copy_file(vcl::HostPath((ForgedDir() / relative).string()),
                                       dir_ / relative);
        }
    }
};

// The plan is drawn on the whole of what the user sees: the surface has the widget's size
// and its far corner shows the background.
void ExpectSurfaceFillsTheView(TZulForm1& form) {
    EXPECT_EQ(form.Image2->Picture().size(), form.Image2->size());
    const QImage shown = form.Image2->grab().toImage();
    // Both bottom corners are probed, a pixel in from the edges: a surface left smaller than the
    // widget would not paint them. The colour is opaque black.
    EXPECT_EQ(shown.pixel(shown.width() - 2, shown.height() - 2), 0xFF000000u);
    EXPECT_EQ(shown.pixel(1, shown.height() - 2), 0xFF000000u);
}

// Pixels are compared with their alpha byte, so these carry 0xFF there.
constexpr QRgb kRed = 0xFFFF0000, kLime = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

} // namespace

TEST_F(ZulViewer, ReadsAndDrawsADeck) {
    WithViewer(MakeDeck(kTriangle, {{0, 1, 0xFF}, {1, 7, 0xFF}}), [&](TZulForm1& form) {
        // An ASSERT leaves just this lambda; the form is still closed after it.
        ASSERT_TRUE(form.MapLoaded);
        EXPECT_EQ(form.Caption().toStdString(), "DECK.ZUL");
        EXPECT_EQ(form.Panels[4]->text().toStdString(), "POINTS=3");
        EXPECT_EQ(form.Panels[5]->text().toStdString(), "SIDES=2");
        // The header holds 0x10007, of which 7 remains.
        EXPECT_EQ(form.Panels[6]->text().toStdString(), "ARCS=7");
        EXPECT_EQ(form.Panels[7]->text().toStdString(), "SECTORS=5");
        // ViewScale is plan units a pixel: at 3 the triangle's 600 x 300 units take 200 x 100
        // pixels.
        EXPECT_FLOAT_EQ(form.ViewScale, 3.0f);
        EXPECT_TRUE(form.ToolButton2->isEnabled());
        EXPECT_FALSE(form.ComboBox1->isEnabled());
        const int w = form.Image2->Picture().width(), h = form.Image2->Picture().height();
        for (const auto& [x, y] : kTriangle)
            EXPECT_EQ(At(form, form.PlanToScreenX(x, w), form.PlanToScreenY(y, h)), kRed);
        // The side 0-1 is drawn; side 1-7 names a point that does not exist.
        const int bottom = form.PlanToScreenY(-150, h);
        // The bottom side reaches 100 pixels to either hand of the middle, so 20 left of it lies
        // on the side and clear of the corners.
        EXPECT_EQ(At(form, w / 2 - 20, bottom), kLime);
        const int right = form.PlanToScreenX(300, w);
        // Halfway up the right edge, where a line would run if a side joined points 1 and 2.
        EXPECT_EQ(At(form, right, (bottom + form.PlanToScreenY(150, h)) / 2), kBlack);
    });
}

TEST_F(ZulViewer, BadDeckIsRefusedQuietly) {
    std::string points_past_end = MakeDeck(kTriangle, {});
    // Three points need the bytes from 80 to 103; cut at 90, the file ends inside the second one.
    points_past_end.resize(90);
    std::string huge_count = MakeDeck(kTriangle, {{0, 1, 0}});
    // At 16 bytes a side this count asks for about 64 GiB, so it has to be refused before anything
    // of that size is read.
    Put32(huge_count, 4, 0xFFFFFFF0u);
    for (const std::string& bytes : {std::string("short"), points_past_end, huge_count}) {
        WithViewer(bytes, [&](TZulForm1& form) {
            EXPECT_FALSE(form.MapLoaded);
            EXPECT_EQ(form.Caption().toStdString(), "");
            EXPECT_FALSE(form.ToolButton2->isEnabled());
            EXPECT_FALSE(form.ToolButton11->isEnabled());
        });
    }
    // Refusal shows in the empty caption and disabled buttons alone; no message appears.
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ZulViewer, StartLinePointsItsDirection) {
    struct Case {
        uint8_t direction;
        int dx, dy;
    };
    // Eight directions make a full turn, clockwise from up. Screen y grows downward, so up is dy =
    // -1. The pixel four steps behind the start must not be blue, which tells a line with a
    // direction from one through the point.
    for (const Case c : {Case{0, 0, -1}, Case{2, 1, 0}, Case{4, 0, 1}, Case{6, -1, 0}}) {
        WithViewer(MakeDeck(kTriangle, {}, c.direction), [&](TZulForm1& form) {
            const int w = form.Image2->Picture().width(), h = form.Image2->Picture().height();
            const int sx = form.PlanToScreenX(0, w), sy = form.PlanToScreenY(0, h);
            EXPECT_EQ(At(form, sx + 4 * c.dx, sy + 4 * c.dy), kBlue) << int(c.direction);
            EXPECT_NE(At(form, sx - 4 * c.dx, sy - 4 * c.dy), kBlue) << int(c.direction);
        });
    }
}

TEST_F(ZulViewer, ZoomPanAndMouseCoordinates) {
    WithViewer(MakeDeck(kTriangle, {}), [&](TZulForm1& form) {
        form.ToolButton2Click();
        form.ToolButton2Click();
        form.ToolButton3Click();
        form.ToolButton3Click();
        // Two steps in and two out cancel, but for float rounding; hence the tolerance.
        EXPECT_NEAR(form.ViewScale, 3.0f, 1e-5);
        form.ToolButton4Click();
        EXPECT_FLOAT_EQ(form.ViewScale, 1.0f);
        const int w = form.Image2->Picture().width(), h = form.Image2->Picture().height();
        form.Image2MouseMove(w / 2 - 1, h / 2);
        // One pixel left of the middle at 1:1 is plan x = -1, and its 16-bit hex form is FFFF.
        EXPECT_EQ(form.Panels[0]->text().toStdString(), "X = -1");
        EXPECT_EQ(form.Panels[1]->text().toStdString(), "FFFF");
        EXPECT_EQ(form.Panels[2]->text().toStdString(), "Y = 0");
        // A box 5 pixels wide changes nothing; 6 pixels wide fills the image's width.
        form.Image2MouseDown(Qt::LeftButton, 100, 100);
        // The box is 20 pixels high here, so the width alone decides that it is too small.
        form.Image2MouseMove(105, 120);
        form.Image2MouseUp(Qt::LeftButton, 105, 120);
        EXPECT_FLOAT_EQ(form.ViewScale, 1.0f);
        EXPECT_EQ(form.PanX, 0);
        form.Image2MouseDown(Qt::LeftButton, 100, 100);
        form.Image2MouseUp(Qt::LeftButton, 106, 100);
        // The scale was 1, so the box spans 6 plan units, now spread over w pixels.
        EXPECT_FLOAT_EQ(form.ViewScale, 6.0f / float(w));
        // The pan is minus the box's middle. On a surface 800 wide, 100 and 106 are plan x -300
        // and -294, so PanX becomes 297.
        EXPECT_EQ(form.PanX, -((100 - w / 2) + (106 - w / 2)) / 2);
        // A right drag moves the plan with the mouse.
        form.ToolButton4Click();
        // The 1:1 button has cleared the pan of the box zoom too, or the values below would not be
        // exact. Five pixels up the screen is +5, as plan y grows upward.
        form.Image2MouseDown(Qt::RightButton, 10, 10);
        form.Image2MouseUp(Qt::RightButton, 30, 5);
        EXPECT_EQ(form.PanX, 20);
        EXPECT_EQ(form.PanY, 5);
    });
    // Just the low 16 bits are shown, in capitals.
    EXPECT_EQ(HexWord(0x12abc), "2ABC");
}

TEST_F(ZulViewer, ExportsTheOutlineAsBmp) {
    const std::string out = Dir() + "plan.bmp";
    WithViewer(MakeDeck(kTriangle, {{0, 1, 0xFF}}), [&](TZulForm1& form) {
        form.ToolButton4Click(); // one plan unit a pixel: the outline is 600 x 300
        std::string proposed;
        // Stands in for the save dialog: it is given the proposed file name and returns the path
        // to write.
        form.SaveDialog2Execute = [&](const std::string& name) {
            proposed = name;
            return out;
        };
        form.ToolButton11Click();
        // The proposal is the map's name with its extension replaced.
        EXPECT_EQ(proposed, "DECK.bmp");
        EXPECT_EQ(form.ExportCentreX, 0);
    });
    QImage saved(QString::fromStdString(out));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.width(), 600);
    EXPECT_EQ(saved.height(), 300);
    EXPECT_EQ(saved.pixel(1, 150), kLime);    // the frame
    EXPECT_EQ(saved.pixel(300, 170), kBlack); // background inside
    // Direction 0 points up, so the start's line covers the pixel 5 above the middle at (300,
    // 150).
    EXPECT_EQ(saved.pixel(300, 145), kBlue);  // the start, at plan (0, 0), in the middle
    // At 1:1 the bar is 256 pixels long, so it can cover x = 100 and still end before 300.
    EXPECT_EQ(saved.pixel(100, 250), kLime);  // the scale bar, 256 plan units long
    EXPECT_EQ(saved.pixel(100, 240), kBlack);
    EXPECT_EQ(saved.pixel(300, 250), kBlack); // past its end
}

TEST_F(ZulViewer, ExportTooLargeOnlyShowsTheMessage) {
    const std::string out = Dir() + "big.bmp";
    WithViewer(MakeDeck(kTriangle, {}), [&](TZulForm1& form) {
        // 600 units at 0.1 a pixel make 6000 x 3000 pixels.
        form.ViewScale = 0.1f; // 6000 pixels wide
        bool asked = false;
        form.SaveDialog2Execute = [&](const std::string&) {
            asked = true;
            return out;
        };
        form.SavePlanBitmap();
        // The size is judged before a name is asked for, so the user never picks a file in vain.
        EXPECT_FALSE(asked);
        EXPECT_EQ(form.ExportCentreX, 0);
    });
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Out of memory. This bitmap has a very large size. Please, "
                                       "scale down the zoom on the map.");
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(ZulViewer, MaximisedItDrawsOnTheWholeWindowAndFollowsEveryResize) {
    WithMaximisedViewer(MakeDeck(kTriangle, {{0, 1, 0xFF}}), [&](TZulForm1& form) {
        ASSERT_TRUE(form.MapLoaded);
        EXPECT_TRUE(form.isMaximized());
        const QSize screen = form.screen()->availableGeometry().size();
        // The margins leave room for the window's edges and, in height, for its bars.
        EXPECT_GT(form.Image2->width(), screen.width() - 20);
        EXPECT_GT(form.Image2->height(), screen.height() - 120);
        ExpectSurfaceFillsTheView(form);
        window_checks::ExpectEveryControlShows(&form);
        // One step shrinks the window and the next enlarges it, so a surface that follows in one
        // direction alone is caught.
        for (const QSize size : {QSize(740, 480), QSize(780, 560)}) {
            form.showNormal();
            form.resize(size);
            ProcessEvents();
            // Fails if a minimum size kept the window from taking the size asked for.
            EXPECT_EQ(form.size(), size);
            ExpectSurfaceFillsTheView(form);
        }
        // The plan is drawn round the middle of the surface as it is now.
        const int w = form.Image2->width(), h = form.Image2->height();
        // The triangle's top right corner, worked out from the current size, must be where the
        // last redraw put it.
        EXPECT_EQ(At(form, form.PlanToScreenX(300, w), form.PlanToScreenY(150, h)), kRed);
    });
}

TEST_F(ZulViewer, ToolButtonsShowTheirIconsWithTheirHintsAsToolTips) {
    CopyForgedIcons();
    WithMaximisedViewer(MakeDeck(kTriangle, {}), [&](TZulForm1& form) {
        struct Case {
            QToolButton* button;
            const char* hint;
        };
        std::vector<QImage> icons;
        for (const Case& c :
             {Case{form.ToolButton2, "Zoom In"}, Case{form.ToolButton3, "Zoom Out"},
              Case{form.ToolButton4, "Zoom 1:1"}, Case{form.ToolButton5, "Black/White background"},
              Case{form.ToolButton6, "Grid"}, Case{form.ToolButton11, "Save to *.bmp"}}) {
            EXPECT_FALSE(c.button->icon().isNull()) << c.hint;
            EXPECT_EQ(c.button->toolButtonStyle(), Qt::ToolButtonIconOnly) << c.hint;
            EXPECT_EQ(c.button->toolTip().toStdString(), c.hint);
            // An icon's pixmap is never scaled up, so a full 24 x 24 result means the picture is
            // at least that large.
            const QImage icon = c.button->icon().pixmap(24, 24).toImage();
            EXPECT_EQ(icon.size(), QSize(24, 24)) << c.hint;
            // Compared with those gathered so far, so two buttons sharing one picture fail.
            for (const QImage& other : icons) EXPECT_NE(icon, other) << c.hint << " looks alike";
            icons.push_back(icon);
        }
        window_checks::ExpectEveryControlShows(&form);
    });
}

TEST_F(ZulViewer, WithoutTheirIconsToolButtonsShowTheirText) {
    // CopyForgedIcons is not called here, so the test's directory holds no icons.
    WithViewer(MakeDeck(kTriangle, {}), [&](TZulForm1& form) {
        EXPECT_EQ(form.ToolButton2->text().toStdString(), "+");
        EXPECT_EQ(form.ToolButton11->text().toStdString(), "BMP");
        EXPECT_EQ(form.ToolButton11->toolButtonStyle(), Qt::ToolButtonTextOnly);
    });
}

// Every deck the forge writes exports whole: the picture spans the deck's extent and every
// point of the deck lies inside it.
TEST_F(ZulViewer, TheExportOfEveryForgedDeckShowsTheWholeDeck) {
    std::vector<std::filesystem::path> decks;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ForgedDir()))
        if (entry.path().extension() == ".ZUL") decks.push_back(entry.path());
    // Guards against an empty or misplaced forge directory, with which the loop would pass without
    // testing anything.
    ASSERT_GT(decks.size(), 50u);
    const std::string out = Dir() + "export.bmp";
    WithViewer(MakeDeck(kTriangle, {}), [&](TZulForm1& form) {
        form.SaveDialog2Execute = [&](const std::string&) { return out; };
        for (const auto& deck : decks) {
            SCOPED_TRACE(deck.string());
            // Decks replace one another in the same open form, so anything left over from the one
            // before would show up here.
            form.ShowMapFile(deck.string());
            ASSERT_TRUE(form.MapLoaded);
            const std::vector<PlanPoint>& points = form.Plan.points;
            int low_x = INT_MAX, low_y = INT_MAX, high_x = INT_MIN, high_y = INT_MIN;
            for (const PlanPoint& p : points) {
                low_x = std::min(low_x, p.x), high_x = std::max(high_x, p.x);
                low_y = std::min(low_y, p.y), high_y = std::max(high_y, p.y);
            }
            // Makes the longer extent 900 pixels, whatever the deck's size: 9000 x 4500 units give
            // a scale of 10 and a picture of 900 x 450.
            const float scale = float(std::max(high_x - low_x, high_y - low_y)) / 900.0f;
            form.ViewScale = scale;
            form.SavePlanBitmap();
            const QImage saved(QString::fromStdString(out));
            ASSERT_FALSE(saved.isNull());
            EXPECT_NEAR(saved.width(), (high_x - low_x) / scale, 2);
            EXPECT_NEAR(saved.height(), (high_y - low_y) / scale, 2);
            // The mapping is worked out afresh: the middle of the extent falls on the picture's
            // middle and y is turned over. In the 900 x 450 example a point at the top edge gives
            // -225 + 225 = row 0.
            const double centre_x = (low_x + high_x) / 2.0, centre_y = (low_y + high_y) / 2.0;
            for (const PlanPoint& p : points) {
                const double sx = (p.x - centre_x) / scale + saved.width() / 2.0;
                const double sy = (centre_y - p.y) / scale + saved.height() / 2.0;
                // One pixel of slack allows for rounding of the picture's size.
                ASSERT_TRUE(sx >= -1 && sx <= saved.width() + 1 && sy >= -1 &&
                            sy <= saved.height() + 1)
                    << "point " << p.x << "," << p.y << " falls outside the export";
            }
            // Without this, a deck that failed to save would be judged by the picture of the one
            // before.
            std::filesystem::remove(out);
        }
    });
}
