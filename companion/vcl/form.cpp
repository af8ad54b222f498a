/*
 * Tracks one active form for the whole program and fires FormActivate when it changes. Show and
 * ShowModal report to BecameActive directly, and Qt's activation events lead there too; whichever
 * comes second finds the form already active and does nothing. A stack of modal forms screens out
 * events for forms beneath the innermost.
 */
#include "companion/vcl/form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <vector>

#include "companion/vcl/handler.h"

namespace vcl {
namespace {

QPointer<TForm> g_active_form;
// The forms in ShowModal, innermost last: only the innermost can become active.
std::vector<QPointer<TForm>> g_modal_forms;

} // namespace

TForm::TForm(QWidget* owner) : QDialog(owner) {
    SetBorderStyle(TBorderStyle::bsSingleNoIcons);
    setSizeGripEnabled(false);
}

TForm::~TForm() {
    if (g_active_form == this) g_active_form = nullptr;
}

TForm* TForm::ActiveForm() {
    return g_active_form.data();
}

void TForm::SetClientSize(int width, int height) {
    setFixedSize(width, height);
}

void TForm::SetBorderStyle(TBorderStyle style) {
    border_style_ = style;
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style == TBorderStyle::bsToolWindowClose) {
        flags |= Qt::Tool | Qt::WindowCloseButtonHint;
    } else {
        flags |= parentWidget() ? Qt::Dialog : Qt::Window;
    }
    // Qt hides a widget when its window flags change, so a visible form has to be shown again.
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (shown) show();
}

void TForm::BecameActive() {
    if (g_active_form == this) return;
    // Set before the handler runs, so activation events arriving during FormActivate do not fire
    // it again.
    g_active_form = this;
    RunHandler([this] { FormActivate(); });
}

bool TForm::event(QEvent* event) {
    // Activation events can arrive late: one for a hidden form, or for a form under another's
    // modal loop, is stale.
    if (event->type() == QEvent::WindowActivate && isVisible() &&
        (g_modal_forms.empty() || g_modal_forms.back() == this))
        BecameActive();
    return QDialog::event(event);
}

void TForm::PlaceOnFirstShow() {
    // Placement happens once; a form shown again stays where the user moved it.
    if (placed_) return;
    placed_ = true;
    QRect area;
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (position_ == TPosition::poOwnerFormCenter && owner) {
        area = owner->frameGeometry();
    } else if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        area = s->availableGeometry();
    }
    // A form of 501 x 534 gets its corner 250 left of and 267 above the area's centre.
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

void TForm::showEvent(QShowEvent* event) {
    PlaceOnFirstShow();
    QDialog::showEvent(event);
}

void TForm::Show() {
    show();
    raise();
    activateWindow();
    BecameActive();
}

int TForm::ShowModal() {
    // A QPointer, because the previous form may be destroyed while the modal loop runs.
    QPointer<TForm> previous = g_active_form;
    g_modal_forms.push_back(this);
    setModal(true);
    show();
    activateWindow();
    BecameActive();
    const int result = exec();
    g_modal_forms.pop_back();
    // Without this, showing the same form again with no other activated in between would not fire
    // FormActivate.
    if (g_active_form == this) g_active_form = nullptr;
    if (previous && previous->isVisible()) {
        previous->activateWindow();
        previous->BecameActive();
    }
    return result;
}

void TForm::Close() {
    // QDialog's closeEvent calls reject, so the flag must stay set for the whole of close() to
    // pass both checks.
    closing_by_program_ = true;
    close();
    closing_by_program_ = false;
}

void TForm::closeEvent(QCloseEvent* event) {
    if (!UserMayClose() && !closing_by_program_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TForm::reject() {
    if (!UserMayClose() && !closing_by_program_) return;
    QDialog::reject();
}

void TForm::keyPressEvent(QKeyEvent* event) {
    // Handled here because QDialog would answer Escape with reject; a form the user may not close
    // just swallows the key.
    if (event->key() == Qt::Key_Escape) {
        if (UserMayClose()) Close();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vcl
