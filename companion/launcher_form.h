// The main window: menu music, the title-bar marquee, PLAY GAME and the buttons that open the
// companion's other windows.
#pragma once

#include <string>

#include "companion/vcl/bit_btn.h"
#include "companion/vcl/form.h"
#include "companion/vcl/image.h"
#include "companion/vcl/media_player.h"
#include "companion/vcl/speed_button.h"
#include "companion/vcl/timer.h"

namespace quorhub {

inline constexpr const char* kSlogan = "...the future depends on you...";
inline constexpr size_t kMarqueeWidth = 130;

// One marquee step: the text cut or padded to 130 characters, rotated right by one place.
std::string ScrollCaption(const std::string& text);

class TForm1 : public vcl::TForm {
  public:
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    // Plays the click sound when its file is there; the sound runs on while the caller goes on.
    void PlayClickSound();
    // Starts the program in its own directory with the blank-separated arguments and waits
    // for it to end; false when it could not be started.
    bool RunAndWait(const std::string& program, const std::string& arguments);

    void Timer1Timer();
    void MediaPlayer1Notify();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void SpeedButton1Click();

    vcl::TImage* Image1;
    vcl::TSpeedButton* SpeedButton1;
    vcl::TBitBtn* BitBtn1;
    vcl::TBitBtn* BitBtn2;
    vcl::TBitBtn* BitBtn3;
    vcl::TBitBtn* BitBtn4;
    vcl::TBitBtn* BitBtn5;
    vcl::TMediaPlayer* MediaPlayer1;
    vcl::TMediaPlayer* MediaPlayer2;
    vcl::TTimer* Timer1;

  protected:
    void FormActivate() override;

  private:
    void PauseMenuMusic();
    void ResumeMenuMusic();
};

// The launcher of this run, for the windows that play its click sound.
extern TForm1* Form1;
void PlayClickSound();

} // namespace quorhub
