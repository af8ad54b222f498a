// The About window: an icon and the companion's own credits; closed by its close box.
#pragma once

#include "companion/vcl/form.h"
#include "companion/vcl/image.h"
#include "companion/vcl/memo.h"

namespace quorhub {

class TAboutQVInfoForm : public vcl::TForm {
  public:
    explicit TAboutQVInfoForm(QWidget* owner);

    vcl::TImage* Image1;
    vcl::TMemo* Memo1;
};

} // namespace quorhub
