#pragma once

#include <Qt>
#include <functional>

// Event slots as the program binds them: a handler is assigned, or the event is left empty. The
// sender is left out, since no handler of the program reads it.
using TNotifyEvent = std::function<void()>;
using TMouseMoveEvent = std::function<void(Qt::KeyboardModifiers shift, int x, int y)>;
using TCloseQueryEvent = std::function<void(bool& canClose)>;
