// Process entry of the Linux edition: the command line is argv[1..] joined
// with single spaces; the options of the Linux screensaver hosts (--root,
// --window-id) turn it into a Preview on the host's window. Every path ends
// with exit status 0.

#include <cstdlib>

#include "about/about_window.h"
#include "app/host_options.h"
#include "app/launch.h"
#include "particles/particle_scene.h"
#include "platform/host_window.h"
#include "platform/termination.h"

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

int main(int argc, char** argv)
{
    platform::endOnTerminationSignals();
    platform::surviveBrokenPipes();
    LaunchOptions options = readLaunchOptions(argc, argv, std::getenv("XSCREENSAVER_WINDOW"), platform::rootWindow);
    return runLaunch(options, LaunchParts{runAbout, makeScene});
}
