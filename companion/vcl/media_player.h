// An invisible media player: opens a file, plays, pauses, tells its position and length and
// notifies when it has played to the end.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "companion/vcl/handler.h"
#include "companion/vcl/media_backend.h"

namespace vcl {

class TMediaPlayer : public QObject {
  public:
    explicit TMediaPlayer(QObject* owner);
    ~TMediaPlayer() override;

    void SetFileName(const std::string& path) { file_name_ = path; }
    const std::string& FileName() const { return file_name_; }
    // Opens FileName, closing the player first; raises EMCIDeviceError when it cannot.
    void Open();
    // Plays from the position, from the start when at the end.
    void Play();
    // Pauses; the next Play goes on from here.
    void Stop();
    void Close();
    bool IsOpen() const { return open_; }
    // Milliseconds; at the end of the piece the position equals the length.
    uint32_t Position() const;
    uint32_t Length() const;

    // Runs on the message loop when playing has reached the end.
    TNotifyEvent OnNotify;

  private:
    void RequireOpen() const;

    std::unique_ptr<MediaBackend> backend_;
    std::string file_name_;
    bool open_ = false;
};

} // namespace vcl
