// The encyclopedia: ships, the Stasis Device and the Nova Bomb, enemies, the story and the
// planetary bases, with its own music. It opens the deck-map viewer, the sprite viewer and
// the race window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "companion/encyclopedia_tables.h"
#include "companion/vcl/bit_btn.h"
#include "companion/vcl/form.h"
#include "companion/vcl/image.h"
#include "companion/vcl/label.h"
#include "companion/vcl/media_player.h"
#include "companion/vcl/memo.h"
#include "companion/vcl/page_control.h"
#include "companion/vcl/panel.h"
#include "companion/vcl/speed_button.h"

namespace quorhub {

inline constexpr const char* kEncyclopediaMusic = "MP3\\music3.mp3";
inline constexpr const char* kStasisText = "HUB\\STASIS.TXT";
inline constexpr const char* kNovaText = "HUB\\NOVA.TXT";
inline constexpr const char* kStoryText = "HUB\\STORY.TXT";

extern int32_t ShipIndex;  // 0 to 13
extern int32_t StasisStep; // 0 to 6
extern int32_t NovaStep;   // 0 to 4

// One assembly stepper: walked all the way up by installing, then all the way down.
struct AssemblyStepper {
    int components = 0;
    int32_t* step = nullptr;
    const char* picture_dir = "";  // "\STASIS\"
    const char* picture_stem = ""; // "stas"
    const char* const* names = nullptr;
    vcl::TImage* image = nullptr;
    vcl::TSpeedButton* forward = nullptr;
    vcl::TSpeedButton* back = nullptr;
    vcl::TLabel* complete = nullptr;
    vcl::TLabel* caption = nullptr;
    vcl::TLabel* component = nullptr;
    vcl::TLabel* count = nullptr; // none for the Nova Bomb
};

class TForm4 : public vcl::TForm {
  public:
    explicit TForm4(QWidget* owner);

    void MediaPlayer1Notify();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn22Click();
    void BitBtn24Click();
    void BitBtn23Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void SpeedButton3Click();
    void SpeedButton6Click();
    void SpeedButton5Click();
    void SpeedButton7Click();
    void Panel39MouseDown();
    // The race panels Panel3 to Panel20 and the MAP buttons BitBtn4 to BitBtn21, by row 0-17.
    void BasePanelMouseDown(int row);
    void BaseMapClick(int row);

    void ShowShipData();
    void OpenBaseMap(const std::string& prefix, const std::string& base, const std::string& digit);
    void ShowEnemyRace(int code);
    void ShowEnemyRank(int code);
    void ShowRaceWindow(uint8_t code);

    // Set just before the viewer that reads it is opened, which is handed the same path.
    std::string MapFileName;
    std::string SpriteFileName;

    vcl::TPageControl* PageControl1;
    vcl::TTabSheet* TabShips;
    vcl::TTabSheet* TabStasisNova;
    vcl::TTabSheet* TabEnemies;
    vcl::TTabSheet* TabStory;
    vcl::TTabSheet* TabBases;
    vcl::TBitBtn* BitBtn1;
    vcl::TMediaPlayer* MediaPlayer1;

    vcl::TImage* Image1;
    vcl::TBitBtn *BitBtn2, *BitBtn3, *BitBtn22, *BitBtn23, *BitBtn24;
    vcl::TLabel* Label1;
    vcl::TMemo* Memo1;

    vcl::TImage *Image2, *Image3;
    vcl::TSpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    vcl::TLabel *Label3, *Label38, *Label30, *Label31, *Label5, *Label33, *Label32;
    vcl::TMemo *Memo2, *Memo3;

    vcl::TImage* Image4;
    vcl::TSpeedButton *SpeedButton5, *SpeedButton6, *SpeedButton7;
    vcl::TPanel *Panel39, *Panel40;
    vcl::TLabel* Label26;
    vcl::TMemo* Memo5;

    vcl::TMemo* Memo4;

    std::array<vcl::TPanel*, kBaseRows> BaseRacePanels{};      // Panel3 to Panel20
    std::array<vcl::TPanel*, kBaseRows> BaseComponentPanels{}; // the component of each row
    std::array<vcl::TBitBtn*, kBaseRows> BaseMapButtons{};     // BitBtn4 to BitBtn21

  protected:
    void FormActivate() override;

  private:
    void BuildShipsPage();
    void BuildStasisNovaPage();
    void BuildEnemiesPage();
    void BuildStoryPage();
    void BuildBasesPage();
    void DrawShipPage();
    void DrawEnemyPage();
    void OpenShipMap(const QString& map);
    void ResetStepper(AssemblyStepper& stepper);
    void StepperForward(AssemblyStepper& stepper);
    void StepperBack(AssemblyStepper& stepper);
    void ShowStepperPicture(const AssemblyStepper& stepper);

    AssemblyStepper stasis_;
    AssemblyStepper nova_;
};

} // namespace quorhub
