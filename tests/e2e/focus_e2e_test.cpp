// A full-screen run whose focus another window takes ends with status 0,
// with or without a window manager: left running it would draw on behind
// the other window (or iconified), unreachable by key or button. Each case
// runs on an X server of its own, so the window manager and the focus
// changes reach no other test.

#include <signal.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "deadlines.h"
#include "process.h"
#include "x11_display.h"

// Last: its macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>

namespace {

using testsupport::Child;
using testsupport::kExitSeconds;
using testsupport::kKeepsRunningSeconds;
using testsupport::kStartSeconds;
using testsupport::waitUntil;

const char* const kExecutable = GLIMMERFALL_EXECUTABLE;

// The server, and openbox on it when asked for.
class Session {
public:
    explicit Session(bool windowManager) : server_(1024, 768, {"-noreset"})
    {
        if (!server_.running())
            return;
        display_ = std::make_unique<testsupport::XConnection>(server_.name());
        if (!display_->get())
            return;
        if (windowManager && !startManager())
            return;
        ready_ = true;
    }

    bool ready() const { return ready_; }
    std::string problem() const { return server_.errors() + (manager_ ? manager_->err() : ""); }
    std::string display() const { return "DISPLAY=" + server_.name(); }

    std::string xdotool(const std::string& arguments) const
    {
        return testsupport::shell(display() + " xdotool " + arguments + " 2>/dev/null");
    }

    // The viewable window of pid named "Glimmerfall", or 0.
    testsupport::WindowId saverWindow(pid_t pid) const
    {
        Display* d = display_->get();
        for (testsupport::WindowId w : testsupport::windowsOfPid(d, pid))
            if (testsupport::viewable(d, w) && testsupport::windowName(d, w) == "Glimmerfall")
                return w;
        return 0;
    }

    bool hasFocus(testsupport::WindowId w) const
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_->get(), &focus, &revert);
        return focus == w;
    }

private:
    // Ready once it frames a window: one mapped while the manager is still
    // starting up stays unmapped, so it is mapped again.
    bool startManager()
    {
        home_ = std::make_unique<testsupport::TempDir>("gf-focus-wm");
        manager_ = std::make_unique<Child>("openbox", std::vector<std::string>{"--sm-disable"},
                                           std::vector<std::string>{display(), "HOME=" + home_->path()});
        Display* d = display_->get();
        const Atom selection = XInternAtom(d, "WM_S0", False);
        if (!waitUntil([&] { return XGetSelectionOwner(d, selection) != 0; }, kStartSeconds))
            return false;
        const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
        bool framed = false;
        for (int tries = 0; tries < 60 && !framed; ++tries) {
            XMapWindow(d, probe);
            framed = waitUntil(
                [&] {
                    Window root = 0, parent = 0;
                    Window* children = nullptr;
                    unsigned int count = 0;
                    if (!XQueryTree(d, probe, &root, &parent, &children, &count))
                        return false;
                    if (children)
                        XFree(children);
                    return parent != root;
                },
                0.5);
            if (!framed)
                XUnmapWindow(d, probe);
        }
        XDestroyWindow(d, probe);
        XSync(d, False);
        return framed;
    }

    testsupport::XServer server_;
    std::unique_ptr<testsupport::XConnection> display_;
    std::unique_ptr<testsupport::TempDir> home_;
    std::unique_ptr<Child> manager_;
    bool ready_ = false;
};

enum class Thief { Dialog, SecondSaver };

struct FocusCase {
    const char* what;
    Thief thief;
};

const FocusCase kFocusCases[] = {
    {"a window that takes the focus, then closes", Thief::Dialog},
    {"a second full-screen start", Thief::SecondSaver},
};

TEST(FocusLoss, FullScreenRunEndsWithZeroWhenAnotherWindowTakesTheFocus)
{
    for (bool manager : {false, true}) {
        for (const FocusCase& c : kFocusCases) {
            const std::string what = std::string(c.what) + (manager ? ", under openbox" : ", no window manager");
            Session session(manager);
            ASSERT_TRUE(session.ready()) << what << ": no session\n" << session.problem();
            Child saver(kExecutable, {"/s"}, {session.display()});
            testsupport::WindowId w = 0;
            ASSERT_TRUE(waitUntil([&] { return (w = session.saverWindow(saver.pid())) != 0 && session.hasFocus(w); },
                                  kStartSeconds))
                << what << ": never shown with the focus\n"
                << saver.err();
            EXPECT_FALSE(saver.waitExit(kKeepsRunningSeconds)) << what << ": ended while it had the focus";

            // A focus thief: focused by the window manager when there is
            // one, else directly.
            const std::string take = manager ? "windowactivate --sync" : "windowfocus --sync";
            std::unique_ptr<Child> thief;
            if (c.thief == Thief::Dialog) {
                thief = std::make_unique<Child>("xmessage", std::vector<std::string>{"-center", "thief"},
                                                std::vector<std::string>{session.display()});
                session.xdotool("search --sync --name '^xmessage$' " + take);
                thief->signal(SIGTERM);
            } else {
                // The second takes the focus as it starts, as the first did.
                thief = std::make_unique<Child>(kExecutable, std::vector<std::string>{"/s"},
                                                std::vector<std::string>{session.display()});
            }
            ASSERT_TRUE(saver.waitExit(kExitSeconds)) << what << ": still running";
            EXPECT_EQ(saver.exitStatus(), 0) << what << "\n" << saver.err();
            EXPECT_EQ(saver.err().find("Error: "), std::string::npos) << what << ": " << saver.err();

            if (c.thief == Thief::SecondSaver) {
                // The one that took the focus runs on, and a key ends it.
                testsupport::WindowId second = 0;
                ASSERT_TRUE(waitUntil([&] { return (second = session.saverWindow(thief->pid())) != 0; }, kStartSeconds))
                    << what << "\n"
                    << thief->err();
                EXPECT_FALSE(thief->waitExit(kKeepsRunningSeconds)) << what << ": the second ended";
                session.xdotool("key --window " + std::to_string(second) + " space");
                ASSERT_TRUE(thief->waitExit(kExitSeconds)) << what << ": the second is still running";
                EXPECT_EQ(thief->exitStatus(), 0) << what << "\n" << thief->err();
            }
        }
    }
}

}  // namespace
