// Checks of a window as a user sees it at its real size: every control shown whole and
// reachable by the mouse, tool bars and tab bars without overflow.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolBar>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace window_checks {

inline std::string Describe(const QWidget* w) {
    std::string name = w->metaObject()->className();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        name += " '" + (b->text().isEmpty() ? b->toolTip() : b->text()).toStdString() + "'";
    if (auto* l = qobject_cast<const QLabel*>(w)) name += " '" + l->text().toStdString() + "'";
    const QRect g = w->geometry();
    return name + " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " size " +
           std::to_string(g.width()) + "x" + std::to_string(g.height());
}

// The inner parts of composite widgets (a combo box's button, a memo's scroll bars, a tab
// bar's arrows) are theirs to lay out.
inline bool IsInnerPart(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

inline bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

// Every control shown in `window` lies whole inside each of its parents, buttons and boxes
// are at least `smallest`, and the widget at each control's centre is that control, so a
// click there reaches it. Tool bars and tab bars show all they hold, without overflow marks
// or scroll arrows.
inline void ExpectEveryControlShows(QWidget* window, QSize smallest = {20, 20}) {
    ASSERT_TRUE(window->isVisible());
    int controls = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !IsControl(w) || IsInnerPart(w, window)) continue;
        if (w->objectName() == "qt_toolbar_ext_button") {
            ADD_FAILURE() << "a tool bar overflows in " << window->windowTitle().toStdString();
            continue;
        }
        ++controls;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            // A pixel's overhang is a border, not a cut (the launcher's buttons are one
            // pixel wider and lower than its window).
            const QRect inside(w->mapTo(p, QPoint(0, 0)), w->size());
            EXPECT_TRUE(p->rect().adjusted(-1, -1, 1, 1).contains(inside))
                << Describe(w) << " is cut off by " << Describe(p);
            if (p == window) break;
        }
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)) {
            EXPECT_GE(w->width(), smallest.width()) << Describe(w);
            EXPECT_GE(w->height(), smallest.height()) << Describe(w);
        }
        const QPoint centre = w->mapTo(window, w->rect().center());
        QWidget* hit = window->childAt(centre);
        EXPECT_TRUE(hit == w || w->isAncestorOf(hit))
            << Describe(w) << " is covered by " << (hit ? Describe(hit) : "nothing");
    }
    EXPECT_GT(controls, 0);
    for (QTabBar* tabs : window->findChildren<QTabBar*>()) {
        if (!tabs->isVisible()) continue;
        for (QAbstractButton* arrow : tabs->findChildren<QAbstractButton*>())
            EXPECT_FALSE(arrow->isVisible())
                << "tab bar scrolls in " << window->windowTitle().toStdString();
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect r = tabs->tabRect(i);
            EXPECT_TRUE(tabs->rect().contains(r)) << tabs->tabText(i).toStdString();
            EXPECT_GE(r.width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)))
                << tabs->tabText(i).toStdString();
        }
    }
}

// A press and release at the control's centre, as the mouse gives them.
inline void ClickAtCentre(QWidget* window, QWidget* control) {
    const QPoint at = control->mapTo(window, control->rect().center());
    QWidget* hit = window->childAt(at);
    ASSERT_NE(hit, nullptr);
    const QPointF local = hit->mapFrom(window, at);
    const QPointF global = window->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(hit, &press);
    QApplication::sendEvent(hit, &release);
}

} // namespace window_checks
