// The real executable under the Linux screensaver hosts' options: --root with
// $XSCREENSAVER_WINDOW, --window-id, and --root on the (virtual) root window.
// Hosts are played by gf_test_plug_host: an embedder holding a magenta plug,
// the plug being the window handed to the saver.

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Before the X headers, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "deadlines.h"
#include "platform/single_instance.h"
#include "process.h"
#include "x11_display.h"

namespace {

using testsupport::Child;
using testsupport::kExitSeconds;
using testsupport::kKeepsRunningSeconds;
using testsupport::kStartSeconds;
using testsupport::waitUntil;

const char* const kExecutable = GLIMMERFALL_EXECUTABLE;
const char* const kPlugHost = GLIMMERFALL_PLUG_HOST;

// Hosts stop a saver with SIGTERM and block until it has gone.
constexpr double kTermSeconds = 1.0;

constexpr unsigned long kPlugBackground = 0xFF00FF;

// A connection to one display; windows vanish under it without harm.
class Screen {
public:
    explicit Screen(const std::string& name = "") : connection_(name) {}

    Window root() const { return DefaultRootWindow(d); }

    // Bottom of the stacking order first.
    std::vector<Window> children(Window w) const { return testsupport::children(d, w); }

    bool attributes(Window w, XWindowAttributes& a) const { return w && XGetWindowAttributes(d, w, &a); }

    bool viewableWithSize(Window w, int width, int height) const
    {
        XWindowAttributes a;
        return attributes(w, a) && a.map_state == IsViewable && a.width == width && a.height == height;
    }

    // The viewable child of parent that pid made, or 0.
    Window childOf(Window parent, pid_t pid) const
    {
        for (Window w : testsupport::viewableChildren(d, parent))
            if (testsupport::ownedBy(d, w, pid))
                return w;
        return 0;
    }

    // The share of the window's pixels that still show the plug's background.
    double plugBackgroundShare(Window w, int width, int height) const
    {
        return testsupport::shareOf(testsupport::pixels(d, w, width, height), kPlugBackground);
    }

    // The RANDR way a screen changes size: the output is switched off, the
    // screen resized, as a monitor being reconfigured does.
    bool shrinkScreen(int width, int height) const
    {
        XRRScreenResources* resources = XRRGetScreenResources(d, root());
        if (!resources)
            return false;
        XGrabServer(d);
        for (int i = 0; i < resources->ncrtc; ++i)
            XRRSetCrtcConfig(d, resources, resources->crtcs[i], CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
        XRRSetScreenSize(d, root(), width, height, width / 4, height / 4);
        XUngrabServer(d);
        XSync(d, False);
        XRRFreeScreenResources(resources);
        XWindowAttributes a;
        return attributes(root(), a) && a.width == width && a.height == height;
    }

private:
    testsupport::XConnection connection_;

public:
    Display* const d = connection_.get();
};

// A host's embedder and plug, in a process of their own.
struct PlugHost {
    PlugHost(int x, int y, std::vector<std::string> options = {}, std::vector<std::string> env = {})
        : process(kPlugHost, arguments(x, y, options), env)
    {
        waitUntil([&] { return process.out().find('\n') != std::string::npos || !process.running(); }, kStartSeconds);
        plug = std::strtoul(process.out().c_str(), nullptr, 10);
    }
    static std::vector<std::string> arguments(int x, int y, const std::vector<std::string>& options)
    {
        std::vector<std::string> a{std::to_string(x), std::to_string(y), "160", "120", "400", "300"};
        a.insert(a.end(), options.begin(), options.end());
        return a;
    }
    // As XScreenSaver writes it into $XSCREENSAVER_WINDOW.
    std::string hexId() const
    {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lX", plug);
        return text;
    }
    Child process;
    Window plug = 0;
};

// Each test holds the display's single-instance lock itself: a hosted run
// must start regardless.
class HostedRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(screen.d, nullptr) << "the end-to-end tests need an X display ($DISPLAY)";
        ASSERT_TRUE(platform::claimSingleInstance("K_OPENGL_SCREENSAVER"));
    }
    std::unique_ptr<Child> start(const std::vector<std::string>& args, std::vector<std::string> env)
    {
        return std::make_unique<Child>(kExecutable, args, env);
    }

    // The saver's window once it is shown in parent, or 0.
    Window waitForWindowIn(const Screen& on, Window parent, Child& saver)
    {
        Window w = 0;
        waitUntil([&] { return (w = on.childOf(parent, saver.pid())) != 0 || !saver.running(); }, kStartSeconds);
        return w;
    }

    bool paints(Window host, int width, int height)
    {
        return waitUntil([&] { return screen.plugBackgroundShare(host, width, height) < 0.05; }, kStartSeconds);
    }

    // XScreenSaver logs a hack that dies of its SIGTERM as "exited
    // normally", and one that exits by itself, even with 0, as crashed.
    static void expectTermEndsIt(Child& saver, const std::string& what, int sig = SIGTERM, int status = 128 + SIGTERM)
    {
        saver.signal(sig);
        ASSERT_TRUE(saver.waitExit(kTermSeconds)) << what << ": still running a second after signal " << sig;
        EXPECT_EQ(saver.exitStatus(), status) << what << "\n" << saver.err();
    }

    Screen screen;
};

TEST_F(HostedRun, TwoRootRunsDrawOnTheirOwnHostsAtOnce)
{
    PlugHost left(10, 10), right(300, 10);
    ASSERT_NE(left.plug, 0u) << left.process.err();
    ASSERT_NE(right.plug, 0u) << right.process.err();
    auto first = start({"--root"}, {"XSCREENSAVER_WINDOW=" + left.hexId()});
    auto second = start({"-root"}, {"XSCREENSAVER_WINDOW= " + std::to_string(right.plug) + " \n"});

    const Window firstWindow = waitForWindowIn(screen, left.plug, *first);
    const Window secondWindow = waitForWindowIn(screen, right.plug, *second);
    ASSERT_NE(firstWindow, 0u) << first->err();
    ASSERT_NE(secondWindow, 0u) << second->err();
    EXPECT_TRUE(screen.viewableWithSize(firstWindow, 160, 120));
    EXPECT_TRUE(screen.viewableWithSize(secondWindow, 160, 120));
    EXPECT_TRUE(paints(left.plug, 160, 120)) << "the first host shows the field";
    EXPECT_TRUE(paints(right.plug, 160, 120)) << "the second host shows the field";

    // Suspended and resumed, as the Xfce and MATE savers do.
    first->signal(SIGSTOP);
    first->signal(SIGCONT);
    EXPECT_FALSE(first->waitExit(kKeepsRunningSeconds)) << "ended after SIGSTOP and SIGCONT\n" << first->err();

    expectTermEndsIt(*first, "first");
    expectTermEndsIt(*second, "second");
    EXPECT_EQ(first->err().find("Error"), std::string::npos) << first->err();
    EXPECT_EQ(second->err().find("Error"), std::string::npos) << second->err();
}

TEST_F(HostedRun, WindowIdRunFollowsItsHostAndIgnoresInput)
{
    PlugHost host(10, 10);
    ASSERT_NE(host.plug, 0u) << host.process.err();
    char lowerHex[32];
    std::snprintf(lowerHex, sizeof lowerHex, "0x%lx", host.plug);
    auto saver = start({"--window-id", lowerHex}, {"XSCREENSAVER_WINDOW"});
    const Window w = waitForWindowIn(screen, host.plug, *saver);
    ASSERT_NE(w, 0u) << saver->err();
    EXPECT_TRUE(screen.viewableWithSize(w, 160, 120));
    EXPECT_TRUE(paints(host.plug, 160, 120));

    host.process.signal(SIGUSR1);
    EXPECT_TRUE(waitUntil([&] { return screen.viewableWithSize(w, 400, 300); }, kStartSeconds))
        << "follows the host to 400 x 300";
    EXPECT_TRUE(paints(host.plug, 400, 300)) << "the field fills the grown host";

    // The host owns the keyboard and mouse; a saver ending on its own would
    // be shown there as crashed.
    const std::string id = std::to_string(w);
    testsupport::shell("xdotool key --window " + id + " a key --window " + id + " Escape mousedown --window " + id
                       + " 1 mouseup --window " + id + " 1 2>/dev/null");
    EXPECT_FALSE(saver->waitExit(kKeepsRunningSeconds)) << "input ended a hosted run";

    expectTermEndsIt(*saver, "SIGTERM");
}

struct StopCase {
    const char* what;
    std::vector<std::string> args;  // "PLUG" stands for the host window's id
    bool plugInVariable;            // XSCREENSAVER_WINDOW names the plug
    int sig;
    int status;  // as Child reports it: 128 + n for death by signal n
};

const StopCase kStopCases[] = {
    {"--root dies of SIGTERM", {"--root"}, true, SIGTERM, 128 + SIGTERM},
    {"-window-id dies of SIGTERM", {"-window-id", "PLUG"}, false, SIGTERM, 128 + SIGTERM},
    {"--root ends with 0 on SIGINT", {"--root"}, true, SIGINT, 0},
    {"--root ends with 0 on SIGHUP", {"--root"}, true, SIGHUP, 0},
};
// The /p switch's 0 on SIGTERM is checked where no test holds the instance
// lock on the display (glimmerfall_e2e_test): this fixture holds it.

TEST_F(HostedRun, StopsTheWayItsModeExpects)
{
    for (const StopCase& c : kStopCases) {
        PlugHost host(10, 10);
        ASSERT_NE(host.plug, 0u) << host.process.err();
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a == "PLUG")
                a = std::to_string(host.plug);
        auto saver = std::make_unique<Child>(
            kExecutable, args,
            std::vector<std::string>{c.plugInVariable ? "XSCREENSAVER_WINDOW=" + host.hexId() : "XSCREENSAVER_WINDOW"});
        ASSERT_NE(waitForWindowIn(screen, host.plug, *saver), 0u) << c.what << "\n" << saver->err();
        expectTermEndsIt(*saver, c.what, c.sig, c.status);
    }
}

// A display that takes connections and never answers them, as a server
// too busy to: a saver connecting to it waits inside its start for as long
// as its host lets it.
class SilentDisplay {
public:
    SilentDisplay()
    {
        mkdir("/tmp/.X11-unix", 01777);
        for (int n = 300 + getpid() % 500, tries = 0; tries < 20 && fd_ < 0; ++n, ++tries) {
            const std::string number = std::to_string(n);
            const std::string path = "/tmp/.X11-unix/X" + number;
            if (access(("/tmp/.X" + number + "-lock").c_str(), F_OK) == 0 || access(path.c_str(), F_OK) == 0)
                continue;
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                && listen(fd, 4) == 0) {
                fd_ = fd;
                path_ = path;
                name_ = ":" + number;
            } else if (fd >= 0) {
                close(fd);
            }
        }
    }
    ~SilentDisplay()
    {
        if (fd_ >= 0) {
            close(fd_);
            unlink(path_.c_str());
        }
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    const std::string& name() const { return name_; }  // empty when none could be made
    // Whether a connection waits to be taken.
    bool connecting() const
    {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    }

private:
    int fd_ = -1;
    std::string path_, name_;
};

// --root looks for its window before anything else; --window-id connects
// when it opens the window.
const std::vector<std::string> kHostedStarts[] = {
    {"--root"},
    {"--window-id", "0x200001"},
};

// A host may stop a saver at any moment of its start, also while the saver
// still waits for the display.
TEST_F(HostedRun, DiesOfSigtermWhileItsStartWaitsForTheDisplay)
{
    for (const std::vector<std::string>& args : kHostedStarts) {
        const SilentDisplay silent;
        ASSERT_FALSE(silent.name().empty()) << "no display socket of our own";
        auto saver = start(args, {"DISPLAY=" + silent.name(), "XSCREENSAVER_WINDOW"});
        ASSERT_TRUE(waitUntil([&] { return silent.connecting() || !saver->running(); }, kStartSeconds))
            << args[0] << ": never connected";
        expectTermEndsIt(*saver, args[0]);
    }
}

struct HostEnding {
    const char* what;
    int signalToHost;
    bool byRoot;  // --root with the variable; else -window-id
};

const HostEnding kHostEndings[] = {
    {"plug destroyed", SIGHUP, false},
    {"embedder gone: plug reparented to the root and unmapped", SIGUSR2, true},
    {"host process killed", SIGKILL, true},
};

TEST_F(HostedRun, EndsWithZeroWhenItsHostGoesAway)
{
    for (const HostEnding& ending : kHostEndings) {
        PlugHost host(10, 10);
        ASSERT_NE(host.plug, 0u) << host.process.err();
        auto saver = ending.byRoot ? start({"-root"}, {"XSCREENSAVER_WINDOW=" + host.hexId()})
                                   : start({"-window-id", std::to_string(host.plug)}, {"XSCREENSAVER_WINDOW"});
        ASSERT_NE(waitForWindowIn(screen, host.plug, *saver), 0u) << ending.what << "\n" << saver->err();

        host.process.signal(ending.signalToHost);
        ASSERT_TRUE(saver->waitExit(kExitSeconds)) << ending.what << ": still running";
        EXPECT_EQ(saver->exitStatus(), 0) << ending.what << "\n" << saver->err();
        EXPECT_EQ(saver->err().find("Error"), std::string::npos) << ending.what << "\n" << saver->err();
    }
}

struct RootCase {
    const char* what;
    const char* xscreensaverWindow;  // null: unset
    bool staleVirtualRoot;           // a child of the root names a destroyed window as the virtual root
};

// A window manager that has gone may leave its virtual-root property behind.
const RootCase kRootCases[] = {
    {"XSCREENSAVER_WINDOW that is no window id", "wayland-1", false},
    {"a virtual root that names a destroyed window", nullptr, true},
};

TEST_F(HostedRun, RootRunWithoutAHostWindowTakesTheRootBelowEverything)
{
    for (const RootCase& c : kRootCases) {
        // Its own server, for what would disturb a shared one; declared
        // before the connections to it, so that they close first.
        const testsupport::XServer server(640, 480, {"-noreset"});
        ASSERT_TRUE(server.running()) << "no display server of our own: " << server.errors();
        const std::string& display = server.name();
        Screen own(display);
        ASSERT_NE(own.d, nullptr);
        PlugHost other(10, 10, {}, {"DISPLAY=" + display});
        ASSERT_NE(other.plug, 0u) << other.process.err();
        if (c.staleVirtualRoot) {
            const Window holder = XCreateSimpleWindow(own.d, own.root(), 0, 0, 16, 16, 0, 0, 0);
            const Window gone = XCreateSimpleWindow(own.d, own.root(), 0, 0, 16, 16, 0, 0, 0);
            XDestroyWindow(own.d, gone);
            XChangeProperty(own.d, holder, XInternAtom(own.d, "__SWM_VROOT", False), XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&gone), 1);
            XSync(own.d, False);
        }

        std::string variable = "XSCREENSAVER_WINDOW";
        if (c.xscreensaverWindow)
            variable += std::string("=") + c.xscreensaverWindow;
        auto saver = start({"--root"}, {"DISPLAY=" + display, variable});
        const Window w = waitForWindowIn(own, own.root(), *saver);
        ASSERT_NE(w, 0u) << c.what << "\n" << saver->err();
        EXPECT_TRUE(own.viewableWithSize(w, 640, 480)) << c.what;
        XWindowAttributes a;
        ASSERT_TRUE(own.attributes(w, a)) << c.what;
        EXPECT_TRUE(a.override_redirect) << c.what << ": kept from any window manager";
        EXPECT_EQ(own.children(own.root()).front(), w) << c.what << ": below every other window";

        // A monitor reconfigured through RANDR.
        ASSERT_TRUE(own.shrinkScreen(400, 300)) << c.what;
        EXPECT_TRUE(waitUntil([&] { return own.viewableWithSize(w, 400, 300); }, kStartSeconds))
            << c.what << ": follows the root to 400 x 300";

        expectTermEndsIt(*saver, c.what);
    }
}

TEST_F(HostedRun, RootRunTakesAVirtualRoot)
{
    // Its own server, for what would disturb a shared one; declared before
    // the connections to it, so that they close first.
    const testsupport::XServer server(640, 480, {"-noreset"});
    ASSERT_TRUE(server.running()) << "no display server of our own: " << server.errors();
    const std::string& display = server.name();
    Screen own(display);
    ASSERT_NE(own.d, nullptr);
    PlugHost vroot(10, 10, {"vroot"}, {"DISPLAY=" + display});
    ASSERT_NE(vroot.plug, 0u) << vroot.process.err();

    auto saver = start({"--root"}, {"DISPLAY=" + display, "XSCREENSAVER_WINDOW"});
    const Window w = waitForWindowIn(own, vroot.plug, *saver);
    ASSERT_NE(w, 0u) << "not drawn in the virtual root\n" << saver->err();
    EXPECT_TRUE(own.viewableWithSize(w, 160, 120));

    expectTermEndsIt(*saver, "SIGTERM");
}

struct HostedFailure {
    const char* what;
    bool withoutGlx;                 // on a server without GLX, else on one with two screens
    std::vector<std::string> args;   // SCREEN1 stands for a window on the second screen
    const char* xscreensaverWindow;  // null: unset
};

const HostedFailure kHostedFailures[] = {
    {"a window id that is no window", false, {"--window-id", "1"}, nullptr},
    {"XSCREENSAVER_WINDOW that is no window", false, {"--root"}, "0x1"},
    {"a host on another screen", false, {"--window-id", "SCREEN1"}, nullptr},
    {"a display without GLX", true, {"--root"}, nullptr},
};

// A hosted run's screen belongs to its host (a locker, say): nobody can
// answer a box there. A failure is written on stderr, and the run ends with
// 0 at once instead of waiting for a click.
TEST_F(HostedRun, FailuresAreWrittenNotShown)
{
    // Servers of the test's own; declared before the connections to them,
    // so that they close first.
    const testsupport::XServer twoScreens(640, 480, {"-noreset", "-screen", "1", "320x240x24"});
    const testsupport::XServer withoutGlx(640, 480, {"-noreset", "-extension", "GLX"});
    ASSERT_TRUE(twoScreens.running()) << twoScreens.errors();
    ASSERT_TRUE(withoutGlx.running()) << withoutGlx.errors();
    Screen own(twoScreens.name());
    ASSERT_NE(own.d, nullptr);
    ASSERT_EQ(ScreenCount(own.d), 2);
    const Window onSecondScreen = XCreateSimpleWindow(own.d, RootWindow(own.d, 1), 0, 0, 160, 120, 0, 0, 0);
    XMapWindow(own.d, onSecondScreen);
    XSync(own.d, False);

    for (const HostedFailure& c : kHostedFailures) {
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a == "SCREEN1")
                a = std::to_string(onSecondScreen);
        const std::string display = c.withoutGlx ? withoutGlx.name() : twoScreens.name();
        std::string variable = "XSCREENSAVER_WINDOW";
        if (c.xscreensaverWindow)
            variable += std::string("=") + c.xscreensaverWindow;
        auto saver = start(args, {"DISPLAY=" + display, variable});
        ASSERT_TRUE(saver->waitExit(kExitSeconds)) << c.what << ": still running, a box waits\n" << saver->err();
        EXPECT_EQ(saver->exitStatus(), 0) << c.what;
        EXPECT_NE(saver->err().find("Debug: Failed to open window\n"), std::string::npos) << c.what << "\n"
                                                                                          << saver->err();
    }
}

}  // namespace
