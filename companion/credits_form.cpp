/*
 * Builds a fixed-size window with a scrolling text above a close button, which plays the click
 * sound before it closes the window.
 */
#include "companion/credits_form.h"

#include "companion/hub_content.h"
#include "companion/hub_files.h"
#include "companion/launcher_form.h"

namespace quorhub {

TForm5::TForm5(QWidget* owner) : TForm(owner) {
    SetCaption("CREDITS");
    SetClientSize(474, 526);
    SetBorderStyle(vcl::TBorderStyle::bsSingleNoIcons);
    SetPosition(vcl::TPosition::poOwnerFormCenter);

    Memo1 = new vcl::TMemo(this);
    Memo1->SetBounds(0, 0, 473, 475);
    Memo1->SetColor(vcl::clInfoBk);
    Memo1->SetVerticalScrollBar(true);
    // With centring off, the text cannot be scrolled past its last line into empty space.
    Memo1->setCenterOnScroll(false);
    ShowText(*Memo1, kCreditsText);

    BitBtn1 = MakeCloseButton(this, 0, 478, 473, 45);
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
}

void TForm5::BitBtn1Click() {
    PlayClickSound();
    Close();
}

} // namespace quorhub
