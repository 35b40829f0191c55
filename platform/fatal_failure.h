#pragma once
// A failure start-up cannot go past: the user is told in a "Debug" box, GLFW
// is shut down where it runs, and the process ends with status 0, the only
// status it ever ends with. Shared by every backend (it builds on the message
// box and GLFW alone).
//
// Backends: shared (one source for every build).

#include <string>

namespace platform {

// The box with text, then the end.
[[noreturn]] void failFatally(const std::string& text);

// The end alone, for a failure that has shown its boxes and released what
// it must already.
[[noreturn]] void endAfterFatalFailure();

}  // namespace platform
