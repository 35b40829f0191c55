// A launch's scene lives until the process ends: when the loop returns after
// the preview's host (and with it the context) is gone, it is not freed.

#include <gtest/gtest.h>

#include "app/launch.h"
#include "app/launch_options.h"
#include "app/scene.h"
#include "platform/message_box.h"

// Last: its macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>

namespace {

Display* display = nullptr;
Window host = 0;
bool sceneFreed = false;

// Destroys the host in its second pass, which ends the loop.
class HostEndingScene : public Scene {
public:
    ~HostEndingScene() override { sceneFreed = true; }
    void setupScene() override {}
    void tickFrame() override
    {
        if (++passes_ == 2) {
            XDestroyWindow(display, host);
            XSync(display, False);
        }
    }

private:
    int passes_ = 0;
};

TEST(Launch, SceneIsNotFreedWhenTheHostGoes)
{
    platform::setMessageBoxSink([](const std::string& caption, const std::string& text, platform::BoxIcon) {
        ADD_FAILURE() << caption << ": " << text;
    });
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display ($DISPLAY)";
    host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 160, 120, 0, 0, 0);
    XMapWindow(display, host);
    XSync(display, False);

    LaunchOptions options("");
    options.attachToHost(host);
    const LaunchParts parts{
        [] { ADD_FAILURE() << "a preview shows no About window"; },
        [](const WindowMetrics&) -> Scene* { return new HostEndingScene; },
    };
    EXPECT_EQ(runLaunch(options, parts), 0);
    EXPECT_FALSE(sceneFreed);
    XCloseDisplay(display);
}

}  // namespace
