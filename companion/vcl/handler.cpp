/*
 * Runs event handlers and turns what they throw into an error message box; an empty handler is
 * skipped.
 */
#include "companion/vcl/handler.h"

#include <stdexcept>
#include <string>

#include "companion/vcl/message_box.h"

namespace vcl {

void ShowException(const std::exception& error) {
    std::string text = error.what();
    // Adds a full stop only where one is lacking: "Unknown error" is shown as "Unknown error."
    if (!text.empty() && text.back() != '.') text += '.';
    MessageBoxes().Show(kApplicationTitle, text, TMsgDlgType::mtError);
}

void RunHandler(const std::function<void()>& handler) {
    if (!handler) return;
    try {
        handler();
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::runtime_error("Unknown error"));
    }
}

} // namespace vcl
