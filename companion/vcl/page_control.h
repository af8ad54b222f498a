// Tabbed pages: a page control holding tab sheets.
#pragma once

#include <QTabWidget>
#include <QWidget>

namespace vcl {

class TPageControl;

class TTabSheet : public QWidget {
  public:
    // Adds itself as the control's last page.
    TTabSheet(TPageControl* control, const QString& caption);
    QString Caption() const { return caption_; }

  private:
    QString caption_;
};

class TPageControl : public QTabWidget {
  public:
    explicit TPageControl(QWidget* parent) : QTabWidget(parent) {}

    void SetBounds(int left, int top, int width, int height) {
        setGeometry(left, top, width, height);
    }
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page) { setCurrentWidget(page); }
    int PageIndex() const { return currentIndex(); }
    // Every tab shows its whole caption without scroll arrows: the tabs' font is made
    // smaller until all of them fit the control's width.
    void FitTabsToWidth();
};

} // namespace vcl
