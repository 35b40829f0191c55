#include "platform/glfw_platform.h"

#include <GLFW/glfw3.h>

namespace platform {
namespace {

// GLFW 3.4's init hint for the window system and its X11 value. GLFW keeps
// these numbers stable, so they are written here rather than taken from the
// headers: a program built against 3.3 headers runs with a 3.4 library too
// (Debian 13 installs the Debian 12 package).
constexpr int kPlatformHint = 0x00050003;
constexpr int kPlatformX11 = 0x00060004;

}  // namespace

void chooseGlfwPlatform()
{
    // 3.3 knows X11 only, and would report the unknown hint as an error; 3.4
    // would pick Wayland in a Wayland session, where host windows cannot be
    // reached and its X11 calls crash. The library loaded decides, not the
    // headers built against.
    int major = 0, minor = 0, revision = 0;
    glfwGetVersion(&major, &minor, &revision);
    if (major > 3 || (major == 3 && minor >= 4))
        glfwInitHint(kPlatformHint, kPlatformX11);
}

}  // namespace platform
