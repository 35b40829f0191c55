#include "platform/hidden_window.h"

#include <GLFW/glfw3.h>

namespace platform {

GLFWwindow* createHiddenUndecoratedWindow(int width, int height, GLFWwindow* share)
{
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, "Glimmerfall", nullptr, share);
    glfwWindowHint(GLFW_DECORATED, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_TRUE);
    return window;
}

}  // namespace platform
