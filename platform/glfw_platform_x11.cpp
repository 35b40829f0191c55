#include "platform/glfw_platform.h"

#include <GLFW/glfw3.h>

namespace platform {

void chooseGlfwPlatform()
{
    // GLFW 3.3 knows X11 only; 3.4 would pick Wayland in a Wayland session,
    // where host windows cannot be reached and the window icon fails.
#if GLFW_VERSION_MAJOR > 3 || (GLFW_VERSION_MAJOR == 3 && GLFW_VERSION_MINOR >= 4)
    glfwInitHint(GLFW_PLATFORM, GLFW_PLATFORM_X11);
#endif
}

}  // namespace platform
