#pragma once

// Ending the process. Screens never call this: they ask their navigator (Navigator::exitProgram),
// and the composition root decides.
namespace ProcessExit {
enum class Mode {
    Immediate, // at once: nothing is saved, signed out or disconnected first
    Orderly,   // the event loop ends and the program returns normally
};
void end(Mode mode, int status);
} // namespace ProcessExit
