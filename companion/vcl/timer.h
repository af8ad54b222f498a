// A repeating timer whose handler runs on the message loop.
#pragma once

#include <QTimer>

#include "companion/vcl/handler.h"

namespace vcl {

class TTimer : public QObject {
  public:
    explicit TTimer(QObject* owner);

    void SetInterval(int milliseconds);
    void SetEnabled(bool enabled);
    bool Enabled() const { return timer_.isActive(); }

    TNotifyEvent OnTimer;

  private:
    QTimer timer_;
};

} // namespace vcl
