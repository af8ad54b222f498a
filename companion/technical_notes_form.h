// The technical notes: how to run the programs, in a read-only memo.
#pragma once

#include "companion/vcl/bit_btn.h"
#include "companion/vcl/form.h"
#include "companion/vcl/memo.h"

namespace quorhub {

class TForm3 : public vcl::TForm {
  public:
    explicit TForm3(QWidget* owner);
    void BitBtn2Click();

    vcl::TMemo* Memo1;
    vcl::TBitBtn* BitBtn2;
};

} // namespace quorhub
