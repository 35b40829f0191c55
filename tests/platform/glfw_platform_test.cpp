// GLFW runs on X11 even in a Wayland session: the hosts' windows are X11
// windows. GLFW 3.4 goes for Wayland alone when XDG_SESSION_TYPE says
// wayland and WAYLAND_DISPLAY is set; the Wayland display named here does
// not exist, so an init that took that path fails.

#include <stdlib.h>

// Before Xlib, whose None macro breaks gtest's headers.
#include <gtest/gtest.h>

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include <string>

#include "platform/glfw_platform.h"

namespace {

std::string lastError;
void recordError(int, const char* description)
{
    lastError = description;
}

TEST(GlfwPlatform, InitUsesX11InAWaylandSession)
{
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display";
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    setenv("WAYLAND_DISPLAY", "gf-no-such-wayland-display", 1);
    glfwSetErrorCallback(recordError);

    platform::chooseGlfwPlatform();
    ASSERT_EQ(glfwInit(), GLFW_TRUE) << lastError;
    EXPECT_NE(glfwGetX11Display(), nullptr) << lastError;
    glfwTerminate();
}

}  // namespace
