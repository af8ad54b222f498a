/*
 * Shows modal messages through a replaceable service: ShowMessage asks MessageBoxes for the
 * installed one, which falls back on a Qt box.
 */
#include "companion/vcl/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace vcl {
namespace {

class QtMessageBox : public MessageBoxService {
  public:
    void Show(const std::string& caption, const std::string& text, TMsgDlgType kind) override {
        QMessageBox::Icon icon = kind == TMsgDlgType::mtError     ? QMessageBox::Critical
                                 : kind == TMsgDlgType::mtWarning ? QMessageBox::Warning
                                                                  : QMessageBox::Information;
        // The active window becomes the parent, so the box opens over the form in use and blocks
        // it.
        QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text),
                        QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
};

// Not owned: whoever installs a service keeps it alive until another one or nullptr takes its
// place.
MessageBoxService* g_installed = nullptr;

} // namespace

MessageBoxService& MessageBoxes() {
    static QtMessageBox qt_box;
    return g_installed ? *g_installed : qt_box;
}

void SetMessageBoxService(MessageBoxService* service) {
    g_installed = service;
}

void ShowMessage(const std::string& text, TMsgDlgType kind) {
    MessageBoxes().Show(kApplicationTitle, text, kind);
}

} // namespace vcl
