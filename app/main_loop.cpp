#include "app/main_loop.h"

#include <GLFW/glfw3.h>

#include "platform/host_window.h"

void runMainLoop(ScreensaverApp& app, Scene& scene)
{
    scene.setupScene();
    bool keepRunning = true;
    do {
        scene.tickFrame();
        glfwSwapBuffers(app.window);
        // Before the poll, so that a host resize seen now is drawn in the
        // next frame; also after a message box: the box's toolkit replaces
        // the X error handlers with its own.
        platform::pumpHostEvents();
        glfwPollEvents();
        // A hosted run's host owns the keyboard; only SIGTERM or the loss of
        // the host window end it.
        if (!app.options->hosted && glfwGetKey(app.window, GLFW_KEY_ESCAPE) != GLFW_RELEASE)
            keepRunning = false;
        if (glfwWindowShouldClose(app.window))
            keepRunning = false;
        if (app.options->mode == LaunchMode::Preview && !platform::isWindowEnabled(app.options->hostWindow))
            break;
    } while (keepRunning);
}
