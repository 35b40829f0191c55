#include "platform/full_screen.h"

namespace platform {

// The hosts that start the X11 edition full screen blank the other screens
// and power the display themselves.
void settleFullScreenWindow(GLFWwindow*) {}

}  // namespace platform
