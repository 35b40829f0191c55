// Process entry of the Windows edition: the screensaver host's command line
// goes to LaunchOptions as it is. Every path ends with exit status 0.

#include <windows.h>

#include "about/about_window.h"
#include "app/launch.h"
#include "particles/particle_scene.h"

namespace {

void runAbout()
{
    AboutWindow about;  // runs until the window is closed
}

Scene* makeScene(const WindowMetrics& metrics)
{
    return new ParticleScene(metrics);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    LaunchOptions options(commandLine ? commandLine : "");
    return runLaunch(options, LaunchParts{runAbout, makeScene});
}
