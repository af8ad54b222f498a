// Message boxes, behind an interface so that tests can see what would be shown.
#pragma once

#include <string>

namespace vcl {

enum class TMsgDlgType { mtInformation, mtWarning, mtError };

class MessageBoxService {
  public:
    virtual ~MessageBoxService() = default;
    // Shows a modal message with an OK button and returns when it is dismissed.
    virtual void Show(const std::string& caption, const std::string& text, TMsgDlgType kind) = 0;
};

// The service in use: a Qt message box unless a test installed its own (nullptr restores it).
MessageBoxService& MessageBoxes();
void SetMessageBoxService(MessageBoxService* service);

// The caption of the program's messages.
inline constexpr const char* kApplicationTitle = "Quor Vant";

void ShowMessage(const std::string& text, TMsgDlgType kind = TMsgDlgType::mtInformation);

} // namespace vcl
