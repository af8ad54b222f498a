// A form: a top-level window with the component library's activation, border and placement
// rules. Every window of the companion derives from it.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>

namespace vcl {

enum class TBorderStyle {
    bsSingleNoIcons,   // fixed frame, no system menu, no close button: only the program closes it
    bsToolWindowClose, // small tool frame with a close box only
};

enum class TPosition { poScreenCenter, poOwnerFormCenter };

class TForm : public QDialog {
  public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QString Caption() const { return windowTitle(); }
    void SetClientSize(int width, int height);
    void SetBorderStyle(TBorderStyle style);
    TBorderStyle BorderStyle() const { return border_style_; }
    void SetPosition(TPosition position) { position_ = position; }

    // Shows the form as the program's main window and makes it the active one.
    void Show();
    // Shows the form modally; returns when it has been closed. Afterwards the form that was
    // active before becomes active again, which fires its FormActivate.
    int ShowModal();
    // Closes the form; the only way to close one without border icons.
    void Close();

    // The form that is the program's active window, as the component library counts it:
    // focus moving to another program does not change it.
    static TForm* ActiveForm();

  protected:
    // Fires whenever this form becomes the program's active window.
    virtual void FormActivate() {}

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

  private:
    bool UserMayClose() const { return border_style_ != TBorderStyle::bsSingleNoIcons; }
    void BecameActive();
    void PlaceOnFirstShow();

    TBorderStyle border_style_ = TBorderStyle::bsSingleNoIcons;
    TPosition position_ = TPosition::poScreenCenter;
    bool placed_ = false;
    bool closing_by_program_ = false;
};

// Creates a form owned by `owner`, shows it modally and frees it, also when showing fails.
template <typename Form, typename... Args> int ShowModalAndFree(QWidget* owner, Args&&... args) {
    std::unique_ptr<Form> form(new Form(owner, std::forward<Args>(args)...));
    return form->ShowModal();
}

} // namespace vcl
