#pragma once
// The screensaver host's window, and drawing into it with GLFW.
//
// Attaching creates a GLFW window from the current hints and places it inside
// the host window, sized to the host's client area; every GLFW call then
// works on it as on a created window. The attached window follows the host's
// size, and the host counts as disabled once it cannot show our window any
// more: it is gone, or our window has been taken out of it. Each backend's
// source says what that means on its window system.
//
// Backends: x11 (Linux), win32 (Windows).

#include "platform/native_window.h"

struct GLFWwindow;

namespace platform {

// Behaves as glfwCreateWindow does, with the window placed in host (no
// larger than the screen until limitAttachedWindowSize is called). Returns
// null when GLFW is not initialised (GLFW reports it), when the host does
// not exist, or when the window cannot be created.
GLFWwindow* glfwAttachWindow(NativeWindow host, GLFWwindow* share);

// The window a saver draws on when it is asked to draw on the whole screen
// behind every other window and its host names no window (--root); 0 where
// there is none: no display, or a window system whose hosts always name
// their window. A virtual root (a window manager's stand-in for the root)
// is taken only while that window exists.
NativeWindow rootWindow();

// The size of the host's client area; false (and 0 x 0) when the window
// does not exist or there is no display.
bool getClientSize(NativeWindow host, int& width, int& height);

// Whether host still exists and, when a window is attached to it, still
// holds that window.
bool isWindowEnabled(NativeWindow host);

// Once the context is current: the attached window never grows beyond
// maxWidth x maxHeight (what the GL implementation can draw, which a host
// window may exceed; 0 or less: no bound). It takes its host's size within
// these bounds at once, and every later host size is bounded the same way.
void limitAttachedWindowSize(int maxWidth, int maxHeight);

// Before anything connects to the window system: from here on a lost
// connection ends the process with status 0, however far start-up has got,
// and errors the window system reports are recorded instead of ending it.
// Nothing to do where neither can end the process.
void guardDisplayConnections();

// Whether the server has closed the display connection on socket (its
// file descriptor; false for -1), whatever the transport. Safe in a signal
// handler: it neither blocks nor reads what the connection has not yet
// taken in.
bool displaySocketClosed(int socket);

// Once per frame: keeps the window system's errors from ending the process
// (an error is recorded and ignored; a lost connection ends the process with
// status 0), and resizes the attached window to follow its host, at once:
// GLFW's next event poll reports the new size. While the attached window
// cannot be seen (its host hidden or minimised) it sleeps, handling events,
// until it can be or the host is gone (or, where a host can be disabled,
// disabled): there is nothing to draw.
void pumpHostEvents();

}  // namespace platform
