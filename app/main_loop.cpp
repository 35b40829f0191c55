#include "app/main_loop.h"

#include <GLFW/glfw3.h>

#include "app/display_rate.h"
#include "app/frame_pacer.h"
#include "platform/host_window.h"

namespace {

// Waiting for events rather than sleeping blind: input still ends a run at
// once while the loop waits for its next frame.
void waitForEvents(double seconds)
{
    glfwWaitEventsTimeout(seconds);
}

}  // namespace

void runMainLoop(ScreensaverApp& app, Scene& scene)
{
    scene.setupScene();
    scene.showFrameTimes(app.options->frame.showFrameTimes);
    FramePacer pacer(&glfwGetTime, &waitForEvents, [&scene] { scene.finishFrame(); });
    pacer.setRefreshRate(displayRefreshRate(app.window));
    pacer.setFrameDelay(static_cast<double>(app.options->frame.delayMicroseconds) / 1e6);
    pacer.start();
    bool keepRunning = true;
    do {
        scene.tickFrame();
        pacer.beforeSwap();
        const double swapStarted = glfwGetTime();
        glfwSwapBuffers(app.window);
        pacer.afterSwap(swapStarted);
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
        // Another program's window has the focus: a full-screen window left
        // behind it could not be seen or reached. Asked of the window system
        // too: X may report a loss and the return of the focus in separate
        // polls (as the window takes it from the pointer).
        if (app.focusWatch.lost() && !glfwGetWindowAttrib(app.window, GLFW_FOCUSED))
            keepRunning = false;
        if (app.options->mode == LaunchMode::Preview && !platform::isWindowEnabled(app.options->hostWindow))
            break;
    } while (keepRunning);
}
