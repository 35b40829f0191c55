#pragma once
// Which of GLFW's window systems the program uses, where one GLFW library
// can drive several (GLFW 3.4 on Linux has X11 and Wayland).
//
// Backends: x11 (Linux), win32 (Windows).

namespace platform {

// Called before glfwInit: asks GLFW for the window system the rest of the
// platform layer talks to. The screensaver hosts hand out X11 windows (the
// preview, XSCREENSAVER_WINDOW, the root window), so on Linux that is X11,
// through XWayland in a Wayland session. Does nothing where GLFW has a single
// window system.
void chooseGlfwPlatform();

}  // namespace platform
