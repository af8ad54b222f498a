/*
 * Builds a window with one tabbed page per race from constant records of captions and data file
 * paths. The constructor makes the pages through one shared helper and selects EMPIRE.
 * FormActivate, which TForm runs when the form becomes the active one, then turns to the page
 * chosen by the global RaceCode, so an opener must set that before showing the form.
 */
#include "companion/race_form.h"

#include "companion/hub_content.h"
#include "companion/launcher_form.h"
#include "companion/vcl/label.h"

namespace quorhub {

// Starting at 1 selects the EMPIRE page when no opener has set a race.
uint8_t RaceCode = 1;

namespace {

struct RacePage {
    const char* caption;
    const char* ship_caption;
    const char* ship_picture;
    const char* forces_picture;
    const char* text;
};

constexpr RacePage kEmpire{"EMPIRE", "Spacefleet", "BITMAPS\\HUB\\EMP_SHIP.BMP",
                           "BITMAPS\\HUB\\EMP_FORC.BMP", "HUB\\EMPIRE.TXT"};
constexpr RacePage kPirates{"PIRATES", "Spacefleet", "BITMAPS\\HUB\\PIR_SHIP.BMP",
                            "BITMAPS\\HUB\\PIR_FORC.BMP", "HUB\\PIRATES.TXT"};
constexpr RacePage kVargs{"VARGS", "Spacefleet", "BITMAPS\\HUB\\VAR_SHIP.BMP",
                          "BITMAPS\\HUB\\VAR_FORC.BMP", "HUB\\VARGS.TXT"};
constexpr RacePage kDarkBeings{"DARK BEINGS", "Dark Beings Ship", "BITMAPS\\HUB\\DRK_SHIP.BMP",
                               "BITMAPS\\HUB\\DRK_FORC.BMP", "HUB\\DARK.TXT"};

// Lays out one page in two columns of 236 pixels, at 8 and 252, with a gap of 8 between them. The
// memo below spans both: 8 + 480 = 488 = 252 + 236.
vcl::TTabSheet* MakePage(vcl::TPageControl* control, const RacePage& race) {
    auto* page = new vcl::TTabSheet(control, race.caption);
    auto caption = [page](int left, int top, const QString& text) {
        auto* label = new vcl::TLabel(page);
        label->SetBounds(left, top, 236, 16);
        label->SetFont(Qt::black, 0, true);
        label->SetCaption(text);
    };
    auto picture = [page](int left, const char* file) {
        auto* image = new vcl::TImage(page);
        image->SetBounds(left, 26, 236, 150);
        image->SetCenter(true);
        ShowPicture(*image, file);
    };
    caption(8, 6, race.ship_caption);
    picture(8, race.ship_picture);
    caption(252, 6, "Enemy forces");
    picture(252, race.forces_picture);
    caption(8, 184, "Information:");
    auto* memo = new vcl::TMemo(page);
    memo->SetBounds(8, 202, 480, 242);
    memo->SetColor(vcl::clInfoBk);
    memo->SetVerticalScrollBar(true);
    ShowText(*memo, race.text);
    return page;
}

} // namespace

TRaceForm::TRaceForm(QWidget* owner) : TForm(owner) {
    SetCaption("GAME RACES");
    SetClientSize(501, 534);
    SetBorderStyle(vcl::TBorderStyle::bsSingleNoIcons);
    SetPosition(vcl::TPosition::poOwnerFormCenter);

    PageControl1 = new vcl::TPageControl(this);
    PageControl1->SetBounds(0, 0, 501, 481);
    // The member numbers do not follow the race codes: code 1 is TabSheet2 and code 2 is
    // TabSheet1.
    TabSheet2 = MakePage(PageControl1, kEmpire);
    TabSheet1 = MakePage(PageControl1, kPirates);
    TabSheet3 = MakePage(PageControl1, kVargs);
    TabSheet4 = MakePage(PageControl1, kDarkBeings);
    PageControl1->SetActivePage(TabSheet2);

    BitBtn1 = MakeCloseButton(this, 0, 484, 501, 48);
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
}

// Runs again when a modal form opened over this one closes, which puts the page back to RaceCode's
// even if the user had turned to another. A code outside 1 to 4 leaves the current page alone.
void TRaceForm::FormActivate() {
    switch (RaceCode) {
    case 1:
        PageControl1->SetActivePage(TabSheet2);
        break;
    case 2:
        PageControl1->SetActivePage(TabSheet1);
        break;
    case 3:
        PageControl1->SetActivePage(TabSheet3);
        break;
    case 4:
        PageControl1->SetActivePage(TabSheet4);
        break;
    default:
        break;
    }
}

void TRaceForm::BitBtn1Click() {
    PlayClickSound();
    Close();
}

} // namespace quorhub
