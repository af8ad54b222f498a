/*
 * Shows the technical notes in a scrolling memo above a close button.
 */
#include "companion/technical_notes_form.h"

#include <QFontDatabase>

#include "companion/hub_content.h"
#include "companion/hub_files.h"
#include "companion/launcher_form.h"

namespace quorhub {

TForm3::TForm3(QWidget* owner) : TForm(owner) {
    SetCaption("TECHNICAL NOTES");
    SetClientSize(473, 522);
    SetBorderStyle(vcl::TBorderStyle::bsSingleNoIcons);
    SetPosition(vcl::TPosition::poOwnerFormCenter);

    Memo1 = new vcl::TMemo(this);
    Memo1->SetBounds(0, 0, 473, 473);
    Memo1->SetColor(vcl::clInfoBk);
    Memo1->SetVerticalScrollBar(true);
    // The notes line up commands and keys in columns.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(8);
    Memo1->setFont(fixed);
    ShowText(*Memo1, kTechnicalNotesText);

    BitBtn2 = MakeCloseButton(this, 0, 475, 473, 46);
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
}

// The bsSingleNoIcons border gives the user no close box and makes the form ignore Escape, so this
// handler is the user's way out. It has to go through Close, which marks the closing as the
// program's own.
void TForm3::BitBtn2Click() {
    PlayClickSound();
    Close();
}

} // namespace quorhub
