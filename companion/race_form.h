// The race window: one page for each of the four races, opened on the page of RaceCode.
#pragma once

#include <cstdint>

#include "companion/vcl/bit_btn.h"
#include "companion/vcl/form.h"
#include "companion/vcl/page_control.h"

namespace quorhub {

// The race whose page the race window shows first: 1 EMPIRE, 2 PIRATES, 3 VARGS,
// 4 DARK BEINGS. Its opener sets it just before creating the window.
extern uint8_t RaceCode;

class TRaceForm : public vcl::TForm {
  public:
    explicit TRaceForm(QWidget* owner);
    void BitBtn1Click();

    vcl::TPageControl* PageControl1;
    vcl::TTabSheet* TabSheet2; // EMPIRE
    vcl::TTabSheet* TabSheet1; // PIRATES
    vcl::TTabSheet* TabSheet3; // VARGS
    vcl::TTabSheet* TabSheet4; // DARK BEINGS
    vcl::TBitBtn* BitBtn1;

  protected:
    void FormActivate() override;
};

} // namespace quorhub
