// The credits of the project, in a read-only memo.
#pragma once

#include "companion/vcl/bit_btn.h"
#include "companion/vcl/form.h"
#include "companion/vcl/memo.h"

namespace quorhub {

class TForm5 : public vcl::TForm {
  public:
    explicit TForm5(QWidget* owner);
    void BitBtn1Click();

    vcl::TMemo* Memo1;
    vcl::TBitBtn* BitBtn1;
};

} // namespace quorhub
