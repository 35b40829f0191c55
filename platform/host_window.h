#pragma once
// The screensaver host's preview window, and drawing into it with GLFW.
//
// Attaching creates a GLFW window from the current hints and places it inside
// the host window, sized to the host's client area; every GLFW call then
// works on it as on a created window. The attached window follows the host's
// size, and the host counts as disabled once it is destroyed, once it has
// been reparented to the root window (an embedded window whose embedder
// died), or once our window has been taken out of it.
//
// On the root window itself the attached window is kept out of the window
// manager's hands and stacked below every other window, where a desktop
// background would be.

#include "platform/native_window.h"

struct GLFWwindow;

namespace platform {

// Behaves as glfwCreateWindow does, with the window placed in host (no
// larger than the screen until limitAttachedWindowSize is called). Returns
// null when GLFW is not initialised (GLFW reports it), when the host does
// not exist, or when the window cannot be created.
GLFWwindow* glfwAttachWindow(NativeWindow host, GLFWwindow* share);

// The window a saver run with --root draws on when its host names none: the
// default screen's virtual root when a window manager keeps one (a window
// named by the __SWM_VROOT property of a child of the root), else the root
// window; 0 when there is no display.
NativeWindow rootWindow();

// The size of the host's client area; false (and 0 x 0) when the window
// does not exist or there is no display.
bool getClientSize(NativeWindow host, int& width, int& height);

// Whether host still exists and, when a window is attached to it, still
// holds that window.
bool isWindowEnabled(NativeWindow host);

// Once the context is current: the attached window never grows beyond
// maxWidth x maxHeight (what the GL implementation can draw; X allows hosts
// of 32767 x 32767; 0 or less: no bound). It takes its host's size within
// these bounds at once, and every later host size is bounded the same way.
void limitAttachedWindowSize(int maxWidth, int maxHeight);

// Before anything opens a display connection: from here on a lost
// connection ends the process with status 0, however far start-up has got,
// and window-system errors are recorded instead of ending it.
void guardDisplayConnections();

// Once per frame: keeps window-system errors from ending the process (an
// error is recorded and ignored; a lost display connection ends the process
// with status 0), and resizes the attached window to follow its host, at
// once: GLFW's next event poll reports the new size. While the attached
// window cannot be seen (its host hidden, unmapped or iconified) it sleeps,
// handling events, until it can be or the host is gone (on Windows: also
// disabled): there is nothing to draw.
void pumpHostEvents();

}  // namespace platform
