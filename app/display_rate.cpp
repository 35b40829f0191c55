/*
 * Finds the window's monitor through GLFW: the full-screen monitor if there is one, otherwise by
 * testing the window's centre against each monitor's rectangle. It then reads the refresh rate
 * from that monitor's current video mode.
 */
#include "app/display_rate.h"

#include <GLFW/glfw3.h>

namespace {

double rateOf(GLFWmonitor* monitor)
{
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    // A rate of 0 or less gives 0.0, the same result as having no monitor.
    return mode && mode->refreshRate > 0 ? mode->refreshRate : 0.0;
}

bool holds(GLFWmonitor* monitor, int x, int y)
{
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (!mode)
        return false;
    int left = 0, top = 0;
    glfwGetMonitorPos(monitor, &left, &top);
    // The rectangle is half-open: for a monitor at x 0 that is 1920 wide, x 1920 falls outside it.
    return x >= left && y >= top && x < left + mode->width && y < top + mode->height;
}

}  // namespace

double displayRefreshRate(GLFWwindow* window)
{
    if (GLFWmonitor* own = window ? glfwGetWindowMonitor(window) : nullptr)
        return rateOf(own);
    if (window) {
        int x = 0, y = 0, width = 0, height = 0;
        glfwGetWindowPos(window, &x, &y);
        glfwGetWindowSize(window, &width, &height);
        int count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        for (int i = 0; i < count; ++i)
            if (holds(monitors[i], x + width / 2, y + height / 2))
                return rateOf(monitors[i]);
    }
    return rateOf(glfwGetPrimaryMonitor());
}
