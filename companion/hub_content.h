// Filling the windows' fixed parts from the game directory. A missing picture or text leaves
// a plain stand-in, so that a damaged directory never keeps a window from opening.
#pragma once

#include <QString>
#include <QToolButton>

#include "companion/vcl/bit_btn.h"
#include "companion/vcl/image.h"
#include "companion/vcl/memo.h"

namespace quorhub {

// The button's label picture, or its caption in plain text without one.
void ShowLabelPicture(vcl::TBitBtn& button, const char* picture, const QString& caption);
void ShowPicture(vcl::TImage& image, const char* picture);
// A tool button's icon, or its text without one.
void ShowToolIcon(QToolButton& button, const char* picture, const QString& text);
void ShowText(vcl::TMemo& memo, const char* text_file);

// The CLOSE button at the foot of the small windows.
vcl::TBitBtn* MakeCloseButton(QWidget* form, int left, int top, int width, int height);

} // namespace quorhub
