#include "app/launch.h"

#include <memory>

#include "app/main_loop.h"
#include "app/scene.h"
#include "app/screensaver_app.h"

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

    // Preview, Fullscreen and None. These live until the process ends: key
    // and button callbacks end it from inside the loop.
    ScreensaverApp app(&options);
    const std::unique_ptr<Scene> scene(parts.makeScene(app.metrics));
    runMainLoop(app, *scene);
    return 0;
}
