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

// A media player that cannot open, play or is used while closed.
class EMCIDeviceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace vcl
