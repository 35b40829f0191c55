#include "platform/glfw_platform.h"

namespace platform {

// GLFW on Windows has one window system.
void chooseGlfwPlatform() {}

}  // namespace platform
