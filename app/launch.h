#pragma once
// What every edition does once its entry point has read the command line:
// the single-instance test, then the About window or the screensaver and its
// frame loop. Each edition's entry point supplies the About window and the
// scene, which live in libraries built on this one.

#include "app/launch_options.h"
#include "app/window_metrics.h"

class Scene;

struct LaunchParts {
    // Shows the About window and returns when it is closed.
    void (*runAbout)();
    // The scene the frame loop drives; it reads the window size from metrics.
    Scene* (*makeScene)(const WindowMetrics& metrics);
};

// Always returns 0, the process's exit status.
int runLaunch(LaunchOptions& options, const LaunchParts& parts);
