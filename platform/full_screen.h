#pragma once
// What a screensaver's full-screen window needs from the system beyond the
// full-screen window GLFW makes: GLFW keeps the display lit and powered, as a
// game wants, and covers one monitor.
//
// Backends: x11 (Linux), win32 (Windows).
//
// win32 lets the display sleep again (no display-required
// execution state, and the system's screen-saving and monitor-power commands
// reach the default window procedure) and covers every other monitor with a
// black window that never takes the focus and ends the run on a key or
// button; x11 does nothing, as the hacks' hosts own the other screens and
// the display's power.

struct GLFWwindow;

namespace platform {

// Once, right after the window has been made; does nothing for a window that
// is not full screen (a preview's).
void settleFullScreenWindow(GLFWwindow* window);

}  // namespace platform
