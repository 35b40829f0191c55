#include "app/launch.h"

#include "app/main_loop.h"
#include "app/scene.h"
#include "app/screensaver_app.h"

namespace {

// The process's scene, held until the process ends and never freed.
Scene* scene = nullptr;

}  // namespace

int runLaunch(LaunchOptions& options, const LaunchParts& parts)
{
    // Hosts that run one process per monitor never take the test.
    if ((options.mode == LaunchMode::Preview || options.mode == LaunchMode::None) && !options.hosted
        && !isFirstInstance())
        return 0;

    if (options.mode == LaunchMode::Configure || options.showAbout) {
        parts.runAbout();
        return 0;
    }

    // Preview, Fullscreen and None. Key and button callbacks end the process
    // from inside the loop. The scene is never freed, also when the loop
    // returns: by then the context may be gone with the preview's host, and
    // the process ends without tearing anything down.
    ScreensaverApp app(&options);
    scene = parts.makeScene(app.metrics);
    runMainLoop(app, *scene);
    return 0;
}
