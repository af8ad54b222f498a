// The files of the game directory that the companion's windows show, written the way the
// program builds its paths (program directory + relative path). The forge writes them.
#pragma once

namespace quorhub {

inline constexpr const char* kMenuMusic = "MP3\\music1.mp3";
inline constexpr const char* kClickSound = "MP3\\start.wav";
inline constexpr const char* kGameProgram = "vant";

inline constexpr const char* kTitlePicture = "BITMAPS\\HUB\\TITLE.BMP";
inline constexpr const char* kLabelPlayGame = "BITMAPS\\HUB\\L_PLAY.BMP";
inline constexpr const char* kLabelTechnicalNotes = "BITMAPS\\HUB\\L_NOTES.BMP";
inline constexpr const char* kLabelZuvaduziv = "BITMAPS\\HUB\\L_ZUVA.BMP";
inline constexpr const char* kLabelCredits = "BITMAPS\\HUB\\L_CREDIT.BMP";
inline constexpr const char* kLabelExit = "BITMAPS\\HUB\\L_EXIT.BMP";
inline constexpr const char* kLabelClose = "BITMAPS\\HUB\\L_CLOSE.BMP";
inline constexpr const char* kAboutIcon = "BITMAPS\\HUB\\ABOUT.BMP";
inline constexpr const char* kIconZoomIn = "BITMAPS\\HUB\\T_ZOOMIN.BMP";
inline constexpr const char* kIconZoomOut = "BITMAPS\\HUB\\T_ZOOMOU.BMP";
inline constexpr const char* kIconZoomOne = "BITMAPS\\HUB\\T_ZOOM11.BMP";
inline constexpr const char* kIconBackground = "BITMAPS\\HUB\\T_BACKGR.BMP";
inline constexpr const char* kIconGrid = "BITMAPS\\HUB\\T_GRID.BMP";
inline constexpr const char* kIconSave = "BITMAPS\\HUB\\T_SAVE.BMP";

inline constexpr const char* kTechnicalNotesText = "HUB\\TECHNOTE.TXT";
inline constexpr const char* kCreditsText = "HUB\\CREDITS.TXT";
inline constexpr const char* kAboutText = "HUB\\ABOUT.TXT";

} // namespace quorhub
