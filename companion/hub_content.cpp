/*
 * Fills the companion's widgets from files under the program directory. Each loader resolves its
 * relative path with vcl::ProgramPath and loads inside a try block; on a std::exception it falls
 * back to text or an emptied image, so the form being built carries on.
 */
#include "companion/hub_content.h"

#include <exception>

#include "companion/hub_files.h"
#include "companion/vcl/paths.h"
#include "companion/vcl/picture.h"

namespace quorhub {

void ShowLabelPicture(vcl::TBitBtn& button, const char* picture, const QString& caption) {
    try {
        // The tooltip follows the picture: when loading throws, it is skipped and the caption says
        // the same words instead.
        button.LoadGlyph(vcl::ProgramPath(picture));
        button.setToolTip(caption);
    } catch (const std::exception&) {
        button.SetCaption(caption);
    }
}

void ShowPicture(vcl::TImage& image, const char* picture) {
    try {
        image.LoadFromFile(vcl::ProgramPath(picture));
    } catch (const std::exception&) {
        image.clear();
    }
}

void ShowToolIcon(QToolButton& button, const char* picture, const QString& text) {
    try {
        button.setIcon(
            QIcon(vcl::WithBottomLeftTransparency(vcl::LoadPicture(vcl::ProgramPath(picture)))));
        button.setToolButtonStyle(Qt::ToolButtonIconOnly);
    } catch (const std::exception&) {
        button.setText(text);
        button.setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}

void ShowText(vcl::TMemo& memo, const char* text_file) {
    try {
        memo.LoadFromFile(vcl::ProgramPath(text_file));
    } catch (const std::exception&) {
        memo.setPlainText(QString("(%1 is missing)").arg(text_file));
    }
}

// OnClick is left unset here, so the form that asks for the button has to connect it.
vcl::TBitBtn* MakeCloseButton(QWidget* form, int left, int top, int width, int height) {
    auto* button = new vcl::TBitBtn(form);
    button->SetBounds(left, top, width, height);
    ShowLabelPicture(*button, kLabelClose, "CLOSE");
    return button;
}

} // namespace quorhub
