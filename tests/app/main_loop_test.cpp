// The frame loop with a window attached to a host: a host resize seen in
// one pass reaches the drawing in the very next one.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "app/launch_options.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/screensaver_app.h"
#include "platform/message_box.h"

// Last: its macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>

namespace {

// Records the size each frame is drawn at, and lets the test act on the
// host while a frame is drawn.
class RecordingScene : public Scene {
public:
    RecordingScene(const WindowMetrics& metrics, std::function<void(int pass)> duringPass)
        : metrics_(metrics), duringPass_(std::move(duringPass))
    {
    }
    void setupScene() override {}
    void tickFrame() override
    {
        sizes.emplace_back(metrics_.width, metrics_.height);
        duringPass_(static_cast<int>(sizes.size()) - 1);
    }
    std::vector<std::pair<int, int>> sizes;

private:
    const WindowMetrics& metrics_;
    std::function<void(int)> duringPass_;
};

TEST(MainLoop, HostResizeSeenInAPassIsDrawnInTheNext)
{
    platform::setMessageBoxSink([](const std::string& caption, const std::string& text, platform::BoxIcon) {
        ADD_FAILURE() << caption << ": " << text;
    });
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "needs an X display ($DISPLAY)";
    const Window host = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 160, 120, 0, 0, 0);
    XMapWindow(d, host);
    XSync(d, False);

    LaunchOptions options("");
    options.attachToHost(host);
    ScreensaverApp app(&options);
    constexpr int kResizePass = 1;
    constexpr int kLastPass = 4;
    RecordingScene scene(app.metrics, [&](int pass) {
        if (pass == kResizePass)
            XResizeWindow(d, host, 320, 240);
        if (pass == kLastPass)
            XDestroyWindow(d, host);  // ends the loop
        XSync(d, False);
    });
    runMainLoop(app, scene);

    ASSERT_GT(scene.sizes.size(), static_cast<size_t>(kResizePass + 1));
    EXPECT_EQ(scene.sizes[kResizePass], std::make_pair(160, 120));
    EXPECT_EQ(scene.sizes[kResizePass + 1], std::make_pair(320, 240)) << "the pass after the resize";
    XCloseDisplay(d);
}

}  // namespace
