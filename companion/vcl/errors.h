// The component library's error kinds. A handler that raises one ends there; the layer shows
// its text in a message box (see handler.h).
#pragma once

#include <stdexcept>
#include <string>

namespace vcl {

// A file that cannot be opened or read as what it should be.
class EFOpenError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A media player that cannot open, play or is used while closed; its text is the reason in
// plain words.
class EMCIDeviceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// No sound can be played at all.
class ENoSoundDevice : public EMCIDeviceError {
  public:
    using EMCIDeviceError::EMCIDeviceError;
};

} // namespace vcl
