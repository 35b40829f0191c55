#include "platform/fatal_failure.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

#include "platform/message_box.h"

namespace platform {

void failFatally(const std::string& text)
{
    showMessageBox(text, "Debug", BoxIcon::Information);
    endAfterFatalFailure();
}

void endAfterFatalFailure()
{
    // Harmless where GLFW was never initialised or has ended already.
    glfwTerminate();
    std::exit(0);
}

}  // namespace platform
