#pragma once

#include <functional>

// Ending the process. Replaceable so tests can watch an exit without ending themselves.
namespace ProcessExit {
enum class Mode {
    Immediate, // at once: nothing is saved, signed out or disconnected first
    Orderly,   // the event loop ends and the program returns normally
};
void end(Mode mode, int status);
using Handler = std::function<void(Mode mode, int status)>;
// An empty handler puts the real exit back.
void setHandlerForTests(Handler handler);
} // namespace ProcessExit
