/*
 * Guards one backend with an open flag: playing, stopping and asking for position or length raise
 * EMCIDeviceError until Open has succeeded, while Close does nothing on a closed player.
 */
#include "companion/vcl/media_player.h"

#include <QMetaObject>

#include "companion/vcl/errors.h"
#include "companion/vcl/paths.h"

namespace vcl {

TMediaPlayer::TMediaPlayer(QObject* owner) : QObject(owner), backend_(CreateMediaBackend()) {
    backend_->on_end = [this] {
        // From the audio thread: the notification runs on the message loop, and not at all
        // once this player is gone.
        QMetaObject::invokeMethod(
            this, [this] { RunHandler(OnNotify); }, Qt::QueuedConnection);
    };
}

TMediaPlayer::~TMediaPlayer() {
    // Closing comes first, so that on_end is cleared only after the SDL mixer has let go of the
    // voice; until then the audio thread may be calling it.
    backend_->Close();
    backend_->on_end = nullptr;
}

void TMediaPlayer::RequireOpen() const {
    if (!open_) throw EMCIDeviceError("the player has no sound open");
}

void TMediaPlayer::Open() {
    Close();
    backend_->Open(HostPath(file_name_));
    // Set only once the backend has opened the file, so a throw leaves the player closed.
    open_ = true;
}

void TMediaPlayer::Play() {
    RequireOpen();
    backend_->Play();
}

void TMediaPlayer::Stop() {
    RequireOpen();
    backend_->Stop();
}

void TMediaPlayer::Close() {
    if (!open_) return;
    backend_->Close();
    open_ = false;
}

uint32_t TMediaPlayer::Position() const {
    RequireOpen();
    return backend_->PositionMs();
}

uint32_t TMediaPlayer::Length() const {
    RequireOpen();
    return backend_->LengthMs();
}

} // namespace vcl
