// Event handlers run through RunHandler: an exception ends that handler and is shown in a
// message box, as the component library does; it never reaches Qt's event loop.
#pragma once

#include <exception>
#include <functional>

namespace vcl {

using TNotifyEvent = std::function<void()>;

void RunHandler(const std::function<void()>& handler);

// The message box of an exception that ended a handler.
void ShowException(const std::exception& error);

} // namespace vcl
