/*
 * Builds a small fixed-size window over its owner, with a picture at the left and borderless text
 * filling the rest.
 */
#include "companion/about_form.h"

#include "companion/hub_content.h"
#include "companion/hub_files.h"

namespace quorhub {

TAboutQVInfoForm::TAboutQVInfoForm(QWidget* owner) : TForm(owner) {
    SetCaption("About");
    SetClientSize(153, 74);
    SetBorderStyle(vcl::TBorderStyle::bsToolWindowClose);
    SetPosition(vcl::TPosition::poOwnerFormCenter);

    Image1 = new vcl::TImage(this);
    Image1->SetBounds(4, 4, 16, 16);
    Image1->SetTransparent(true);
    ShowPicture(*Image1, kAboutIcon);

    Memo1 = new vcl::TMemo(this);
    // The memo begins 4 pixels right of the icon and ends at the window's edge: 24 + 129 = 153.
    Memo1->SetBounds(24, 0, 129, 74);
    Memo1->SetColor(vcl::clBtnFace);
    Memo1->setFrameStyle(QFrame::NoFrame);
    QFont small = Memo1->font();
    small.setPointSize(7);
    Memo1->setFont(small);
    ShowText(*Memo1, kAboutText);
}

} // namespace quorhub
