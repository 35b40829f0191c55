// The real executable on the test display: launch modes, the window it opens,
// the input that ends it, the single-instance lock and the preview host.
// Every wait has a deadline; input goes to our window by id, so other windows
// on the display do not matter.

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "deadlines.h"
#include "gl_window.h"
#include "process.h"
#include "x11_display.h"
#include "x11_probe.h"

namespace {

using testsupport::Child;
using testsupport::kExitSeconds;
using testsupport::kKeepsRunningSeconds;
using testsupport::kStartSeconds;
using testsupport::waitUntil;

const char* const kExecutable = GLIMMERFALL_EXECUTABLE;
const char* const kHostProgram = GLIMMERFALL_TEST_HOST;

constexpr unsigned long kHostBackground = 0xFF00FF;

// The share of pixels that still show the host's own background.
double hostBackgroundShare(const std::vector<unsigned long>& pixels)
{
    return testsupport::shareOf(pixels, kHostBackground);
}

std::string xdotool(const std::string& arguments)
{
    return testsupport::shell("xdotool " + arguments + " 2>/dev/null");
}

// The single-instance lock belongs to the display: the tests on it run one
// at a time and end their instances, so none sees another test's.
class Glimmerfall : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(probe::displayAvailable()) << "the end-to-end tests need an X display ($DISPLAY)";
    }

    void TearDown() override { probe::releaseHeldKeys(); }

    std::unique_ptr<Child> start(const std::vector<std::string>& args, std::vector<std::string> env = {})
    {
        return std::make_unique<Child>(kExecutable, args, env);
    }

    // The screensaver's own window once it is on screen, or 0.
    probe::WindowId waitForWindow(Child& child, const std::string& name = "Glimmerfall")
    {
        probe::WindowId w = 0;
        waitUntil([&] { return (w = probe::viewableWindowOf(child.pid(), name)) != 0 || !child.running(); },
                  kStartSeconds);
        return w;
    }

    // Waits for the message box with this caption and dismisses it with Return.
    bool dismissBox(Child& child, const std::string& caption)
    {
        const probe::WindowId box = waitForWindow(child, caption);
        if (box)
            xdotool("key --window " + std::to_string(box) + " Return");
        return box != 0;
    }

    static void expectEndsWithZero(Child& child, const std::string& what)
    {
        ASSERT_TRUE(child.waitExit(kExitSeconds)) << what << ": still running";
        EXPECT_EQ(child.exitStatus(), 0) << what << "\n" << child.err();
    }

    // A run of a switch ends with 0 on SIGTERM; a hosted run (a host option
    // among args) dies of it, as XScreenSaver expects of a hack.
    static void expectSigtermEnds(Child& child, const std::vector<std::string>& args, const std::string& what)
    {
        const bool hosted = std::find(args.begin(), args.end(), "--window-id") != args.end();
        child.signal(SIGTERM);
        ASSERT_TRUE(child.waitExit(kExitSeconds)) << what << ": still running";
        EXPECT_EQ(child.exitStatus(), hosted ? 128 + SIGTERM : 0) << what << "\n" << child.err();
    }
};

// A preview host window in a process of its own (gf_test_host arguments).
struct Host {
    explicit Host(const std::vector<std::string>& args = {"152", "112", "400", "300"}) : process(kHostProgram, args)
    {
        waitUntil([&] { return process.out().find('\n') != std::string::npos || !process.running(); }, kStartSeconds);
        id = std::strtoul(process.out().c_str(), nullptr, 10);
    }
    // The window the screensaver placed in the host, once it is shown.
    probe::WindowId attached() const
    {
        for (probe::WindowId w : probe::children(id))
            if (probe::geometry(w).viewable)
                return w;
        return 0;
    }
    Child process;
    probe::WindowId id = 0;
};

TEST_F(Glimmerfall, FullScreenCoversTheScreenWithTheIconAndNoCursor)
{
    auto saver = start({"/s"});
    const probe::WindowId w = waitForWindow(*saver);
    ASSERT_NE(w, 0u) << saver->err();

    const probe::Geometry root = probe::rootGeometry();
    const probe::Geometry g = probe::geometry(w);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, root.width);
    EXPECT_EQ(g.height, root.height);

    // _NET_WM_ICON: width, height, then ARGB pixels row by row.
    // The icon is set once the window is open.
    std::vector<unsigned long> icon;
    waitUntil([&] { return !(icon = probe::cardinals(w, "_NET_WM_ICON")).empty(); }, kStartSeconds);
    ASSERT_EQ(icon.size(), 2u + 64u * 64u);
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    EXPECT_EQ(icon[2] >> 24, 0u) << "top left corner is transparent";
    EXPECT_EQ(icon[2 + 20 * 64 + 15], 0xFFFF4848u) << "row 20, column 15 is in the opaque red quarter";

    xdotool("mousemove --window " + std::to_string(w) + " 200 150");
    EXPECT_TRUE(waitUntil(probe::cursorInvisible, kExitSeconds)) << "the cursor is hidden over the window";
    EXPECT_TRUE(saver->running());

    xdotool("click --window " + std::to_string(w) + " 1");
    expectEndsWithZero(*saver, "button click");
    EXPECT_EQ(saver->err().find("Error: "), std::string::npos) << "a normal run reports no errors:\n" << saver->err();
}

struct InputCase {
    const char* what;
    const char* actions;  // xdotool commands; WINDOW stands for the window id
    bool ends;
};

const InputCase kInputCases[] = {
    {"a key press", "keydown --window WINDOW a", true},
    {"Escape", "key --window WINDOW Escape", true},
    {"a mouse button press", "mousedown --window WINDOW 1", true},
    {"a lone mouse button release", "mouseup --window WINDOW 3", true},
    {"pointer motion", "mousemove --window WINDOW 10 10 mousemove --window WINDOW 300 200", false},
    {"scrolling", "click --window WINDOW 4 click --window WINDOW 5 click --window WINDOW 6", false},
};

TEST_F(Glimmerfall, KeysAndButtonsEndItMotionAndScrollingDoNot)
{
    for (const InputCase& c : kInputCases) {
        auto saver = start({"/s"});
        const probe::WindowId w = waitForWindow(*saver);
        ASSERT_NE(w, 0u) << c.what << "\n" << saver->err();
        std::string actions = c.actions;
        for (size_t at; (at = actions.find("WINDOW")) != std::string::npos;)
            actions.replace(at, 6, std::to_string(w));
        xdotool(actions);
        if (c.ends) {
            expectEndsWithZero(*saver, c.what);
        } else {
            EXPECT_FALSE(saver->waitExit(kKeepsRunningSeconds)) << c.what << " ended it";
            xdotool("key --window " + std::to_string(w) + " space");
            expectEndsWithZero(*saver, std::string("a key after ") + c.what);
        }
        probe::releaseHeldKeys();  // or the next saver would see it repeat
    }
}

TEST_F(Glimmerfall, CloseRequestEndsIt)
{
    auto saver = start({});
    const probe::WindowId w = waitForWindow(*saver);
    ASSERT_NE(w, 0u) << saver->err();
    probe::requestClose(w);
    expectEndsWithZero(*saver, "close request");
}

struct SignalEnding {
    int sig;
    int status;  // as Child reports it: 128 + n for death by signal n
};

// SIGSEGV while the display is alive is a fault, whether the processor or
// kill sent it: the run dies of it, with its core.
const SignalEnding kSignalEndings[] = {
    {SIGTERM, 0},
    {SIGINT, 0},
    {SIGHUP, 0},
    {SIGSEGV, 128 + SIGSEGV},
};

// Also when the host started it with them blocked: a blocked mask survives
// exec, so the child inherits the one set here around its start.
TEST_F(Glimmerfall, TerminationSignalsEndItWithZeroAndAFaultSignalKillsIt)
{
    // No core file of the killed runs beside the tests.
    rlimit core{}, noCore{};
    getrlimit(RLIMIT_CORE, &core);
    noCore.rlim_max = core.rlim_max;
    setrlimit(RLIMIT_CORE, &noCore);
    for (bool blocked : {false, true})
        for (const SignalEnding& ending : kSignalEndings) {
            const std::string what = "signal " + std::to_string(ending.sig) + (blocked ? " (started blocked)" : "");
            sigset_t mask, before;
            sigemptyset(&mask);
            if (blocked)
                for (const SignalEnding& e : kSignalEndings)
                    sigaddset(&mask, e.sig);
            sigprocmask(SIG_BLOCK, &mask, &before);
            auto saver = start({"/s"});
            sigprocmask(SIG_SETMASK, &before, nullptr);
            ASSERT_NE(waitForWindow(*saver), 0u) << what << "\n" << saver->err();
            saver->signal(ending.sig);
            ASSERT_TRUE(saver->waitExit(kExitSeconds)) << what << ": still running";
            EXPECT_EQ(saver->exitStatus(), ending.status) << what << "\n" << saver->err();
        }
    setrlimit(RLIMIT_CORE, &core);
}

TEST_F(Glimmerfall, SecondPreviewOrPlainStartEndsAtOnceWhileFullScreenStarts)
{
    auto first = start({});
    ASSERT_NE(waitForWindow(*first), 0u) << first->err();

    auto plain = start({});
    expectEndsWithZero(*plain, "second plain start");
    EXPECT_EQ(plain->err(), "") << "ends silently";

    Host host;
    ASSERT_NE(host.id, 0u);
    auto preview = start({"/p", std::to_string(host.id)});
    expectEndsWithZero(*preview, "second preview");
    EXPECT_EQ(preview->err(), "");
    EXPECT_TRUE(probe::children(host.id).empty()) << "no window was placed in the host";

    auto full = start({"/s"});
    EXPECT_NE(waitForWindow(*full), 0u) << "full screen never takes the test:\n" << full->err();
    // It took the focus, which ends the first.
    expectEndsWithZero(*first, "the first, once full screen has started");
}

TEST_F(Glimmerfall, KilledInstanceDoesNotBlockTheNext)
{
    auto first = start({});
    ASSERT_NE(waitForWindow(*first), 0u) << first->err();
    first->signal(SIGKILL);
    ASSERT_TRUE(first->waitExit(kExitSeconds));

    // A full-screen instance alone does not hold the lock either.
    auto full = start({"/s"});
    ASSERT_NE(waitForWindow(*full), 0u) << full->err();
    auto next = start({});
    EXPECT_NE(waitForWindow(*next), 0u) << next->err();
}

struct HostEnding {
    const char* what;
    int signalToHost;
};

const HostEnding kHostEndings[] = {
    {"host window destroyed", SIGUSR2},
    {"host process killed", SIGKILL},
};

TEST_F(Glimmerfall, PreviewDrawsInTheHostFollowsItsSizeAndEndsWithIt)
{
    for (const HostEnding& ending : kHostEndings) {
        Host host;
        ASSERT_NE(host.id, 0u) << host.process.err();
        auto saver = start({"/p", std::to_string(host.id)});
        probe::WindowId w = 0;
        ASSERT_TRUE(waitUntil([&] { return (w = host.attached()) != 0 || !saver->running(); }, kStartSeconds))
            << saver->err();
        ASSERT_NE(w, 0u) << ending.what << ": not attached\n" << saver->err();

        probe::Geometry g = probe::geometry(w);
        const probe::Geometry hostGeometry = probe::geometry(host.id);
        EXPECT_EQ(g.width, 152);
        EXPECT_EQ(g.height, 112);
        EXPECT_EQ(g.x, hostGeometry.x);
        EXPECT_EQ(g.y, hostGeometry.y);
        EXPECT_EQ(probe::name(host.id), "gf-test-host") << "the host keeps its title";
        EXPECT_TRUE(
            waitUntil([&] { return hostBackgroundShare(probe::pixels(host.id, 152, 112)) < 0.05; }, kStartSeconds))
            << "the host shows the frame";

        host.process.signal(SIGUSR1);
        EXPECT_TRUE(waitUntil(
            [&] {
                g = probe::geometry(w);
                return g.width == 400 && g.height == 300;
            },
            kStartSeconds))
            << "follows the host to 400 x 300, is " << g.width << " x " << g.height;
        EXPECT_TRUE(
            waitUntil([&] { return hostBackgroundShare(probe::pixels(host.id, 400, 300)) < 0.05; }, kStartSeconds))
            << "the frame fills the grown host";

        EXPECT_TRUE(saver->running());
        host.process.signal(ending.signalToHost);
        expectEndsWithZero(*saver, ending.what);
        EXPECT_EQ(saver->err().find("Error: "), std::string::npos) << "no errors reported:\n" << saver->err();
    }
}

TEST_F(Glimmerfall, PreviewOfAMissingHostSaysSoAndEnds)
{
    auto saver = start({"/p", "1"});
    ASSERT_TRUE(dismissBox(*saver, "Debug")) << saver->err();
    expectEndsWithZero(*saver, "no such host");
    EXPECT_NE(saver->err().find("Debug: Failed to open window"), std::string::npos) << saver->err();
}

TEST_F(Glimmerfall, WithoutADisplayItSaysSoAndEnds)
{
    auto saver = start({"/s"}, {"DISPLAY"});
    expectEndsWithZero(*saver, "no display");
    EXPECT_NE(saver->err().find("Debug: Failed to initialize GLFW"), std::string::npos) << saver->err();
    EXPECT_NE(saver->err().find("Debug: Failed to open window"), std::string::npos) << saver->err();
}

TEST_F(Glimmerfall, StderrThatNobodyReadsDoesNotChangeTheStatus)
{
    // A host that stopped reading: the failure lines go to a pipe whose
    // reading end is closed.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(ends[1], STDERR_FILENO);
        unsetenv("DISPLAY");
        execl(kExecutable, kExecutable, "/s", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    int status = 0;
    const bool ended = waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, kExitSeconds);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "still running";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Mesa reports the version it is told to. A 2.1 context has no 3.x entry
// points; a 3.0 one has no GLSL 1.40 and no instanced drawing.
const std::vector<std::string> kOldContexts[] = {
    {"MESA_GL_VERSION_OVERRIDE=2.1"},
    {"MESA_GL_VERSION_OVERRIDE=3.0", "MESA_GLSL_VERSION_OVERRIDE=130"},
};

TEST_F(Glimmerfall, ContextBelowOpenGl31SaysSoBeforeAnyShaderAndEnds)
{
    for (const std::vector<std::string>& env : kOldContexts) {
        auto saver = start({"/s"}, env);
        ASSERT_TRUE(dismissBox(*saver, "Debug")) << env[0] << "\n" << saver->err();
        expectEndsWithZero(*saver, env[0] + ", after the box");
        EXPECT_NE(saver->err().find("Debug: OpenGL 3.1 or later is required\n"), std::string::npos) << env[0] << "\n"
                                                                                                    << saver->err();
        EXPECT_EQ(saver->err().find("shader"), std::string::npos) << env[0] << "\n" << saver->err();
    }
}

TEST_F(Glimmerfall, ConfigureShowsAboutWithoutTheLockOrAGlWindow)
{
    auto first = start({});
    ASSERT_NE(waitForWindow(*first), 0u) << first->err();

    auto about = start({"/c"});
    const probe::WindowId w = waitForWindow(*about, "About");
    ASSERT_NE(w, 0u) << "the About window opens while another instance holds the lock\n" << about->err();
    EXPECT_EQ(probe::viewableWindowOf(about->pid(), "Glimmerfall"), 0u) << "no GL window";
    probe::requestClose(w);
    expectEndsWithZero(*about, "About closed");
}

TEST_F(Glimmerfall, LostDisplayConnectionEndsWithZero)
{
    // A server of the test's own, so that it can be ended. It must not reset
    // when a client disconnects: connections made during a reset fail.
    testsupport::XServer server(640, 480, {"-noreset"});
    ASSERT_TRUE(server.running()) << "no display server of our own: " << server.errors();
    const std::string display = server.name();

    auto saver = start({"/s"}, {"DISPLAY=" + display});
    EXPECT_TRUE(waitUntil(
        [&] {
            const std::string found = testsupport::shell(
                "DISPLAY=" + display + " xdotool search --onlyvisible --name '^Glimmerfall$' 2>/dev/null");
            return !found.empty() || !saver->running();
        },
        kStartSeconds))
        << saver->err();
    ASSERT_TRUE(saver->running()) << saver->err();
    server.terminate();  // a killed server would leave its lock file behind
    expectEndsWithZero(*saver, "display lost");
    EXPECT_TRUE(server.stop());
}

// A host that cannot be seen (unmapped, iconified) shows nothing: a saver
// in it waits, costing next to no CPU, and draws once the host is shown.
TEST_F(Glimmerfall, HiddenHostGetsItsFrameOnlyOnceShown)
{
    // Measured once start-up (shaders, model) is long over; a saver busy in
    // that time takes most of a core.
    constexpr double kSettleSeconds = 1.0;
    constexpr double kMeasuredSeconds = 2.0;
    constexpr double kIdleCpuShare = 0.1;
    for (const char* option : {"/p", "--window-id"}) {
        Host host({"152", "112", "unmapped"});
        ASSERT_NE(host.id, 0u) << host.process.err();
        const std::vector<std::string> args{option, std::to_string(host.id)};
        auto saver = start(args);
        ASSERT_TRUE(waitUntil([&] { return !probe::children(host.id).empty() || !saver->running(); }, kStartSeconds));
        ASSERT_TRUE(saver->running()) << option << "\n" << saver->err();

        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        const double before = testsupport::cpuSeconds(saver->pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasuredSeconds));
        const double used = testsupport::cpuSeconds(saver->pid()) - before;
        EXPECT_LT(used, kIdleCpuShare * kMeasuredSeconds) << option << ": CPU seconds used while the host was hidden";

        host.process.signal(SIGHUP);  // shows the host
        EXPECT_TRUE(
            waitUntil([&] { return hostBackgroundShare(probe::pixels(host.id, 152, 112)) < 0.05; }, kStartSeconds))
            << option << ": the host shows the frame once shown";
        expectSigtermEnds(*saver, args, option);
    }
}

struct StartUpEnding {
    const char* what;
    std::vector<std::string> hostArgs;
    int signalToHost;  // 0: the host ends by itself
    double afterSeconds;
    bool afterAttach;  // counted from when our window is in the host, else from the start
};

const StartUpEnding kStartUpEndings[] = {
    {"destroyed as soon as our window is in it", {"152", "112", "destroy-on-child"}, 0, 0.0, false},
    {"destroyed while hidden", {"152", "112", "unmapped"}, SIGUSR2, 0.5, true},
    {"destroyed at once", {"152", "112"}, SIGUSR2, 0.0, false},
    {"destroyed after 50 ms", {"152", "112"}, SIGUSR2, 0.05, false},
    {"destroyed after 150 ms", {"152", "112"}, SIGUSR2, 0.15, false},
    {"host process killed after 100 ms", {"152", "112"}, SIGKILL, 0.1, false},
};

// A hosted run whose host goes away at any moment of its start-up ends with
// 0 at once, without a box nobody could answer.
TEST_F(Glimmerfall, HostGoneDuringStartUpEndsAHostedRunWithZero)
{
    for (const StartUpEnding& ending : kStartUpEndings) {
        Host host(ending.hostArgs);
        ASSERT_NE(host.id, 0u) << host.process.err();
        auto saver = start({"--window-id", std::to_string(host.id)});
        if (ending.afterAttach)
            waitUntil([&] { return !probe::children(host.id).empty() || !saver->running(); }, kStartSeconds);
        std::this_thread::sleep_for(std::chrono::duration<double>(ending.afterSeconds));
        if (ending.signalToHost)
            host.process.signal(ending.signalToHost);
        expectEndsWithZero(*saver, ending.what);
    }
}

struct HugeHost {
    const char* what;
    int sizes[2][2];  // width and height at start, then after SIGUSR1
};

const HugeHost kHugeHosts[] = {
    {"32767 x 32767 from the start, then 200 x 150", {{32767, 32767}, {200, 150}}},
    {"200 x 150, then grown to 32767 x 32767", {{200, 150}, {32767, 32767}}},
};

// X allows windows of 32767 x 32767, more than GL can draw: the attached
// window stays within GL's limits and the run goes on.
TEST_F(Glimmerfall, HugeHostIsDrawnWithinWhatGlCanDraw)
{
    GLint limits[2] = {0, 0};
    {
        const testsupport::HiddenGlWindow gl;
        ASSERT_TRUE(gl.ok()) << gl.error();
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, limits);
    }
    if (limits[0] >= 32767 && limits[1] >= 32767)
        GTEST_SKIP() << "this GL draws any window X allows: nothing to bound";
    for (const HugeHost& c : kHugeHosts) {
        std::vector<std::string> hostArgs;
        for (const auto& size : c.sizes)
            hostArgs.insert(hostArgs.end(), {std::to_string(size[0]), std::to_string(size[1])});
        Host host(hostArgs);
        ASSERT_NE(host.id, 0u) << host.process.err();
        const std::vector<std::string> args{"--window-id", std::to_string(host.id)};
        auto saver = start(args);
        probe::WindowId w = 0;
        ASSERT_TRUE(waitUntil([&] { return (w = host.attached()) != 0 || !saver->running(); }, kStartSeconds))
            << c.what << "\n"
            << saver->err();
        for (int step = 0; step < 2; ++step) {
            if (step == 1)
                host.process.signal(SIGUSR1);
            const int width = std::min(c.sizes[step][0], limits[0]);
            const int height = std::min(c.sizes[step][1], limits[1]);
            probe::Geometry g;
            EXPECT_TRUE(waitUntil(
                [&] {
                    g = probe::geometry(w);
                    return g.width == width && g.height == height;
                },
                kStartSeconds))
                << c.what << ": " << g.width << " x " << g.height << ", expected " << width << " x " << height;
            EXPECT_FALSE(saver->waitExit(kKeepsRunningSeconds)) << c.what << "\n" << saver->err();
        }
        expectSigtermEnds(*saver, args, c.what);
    }
}

struct Transport {
    const char* what;
    const char* host;  // put before the display number
    std::vector<std::string> serverOptions;
    int firstMilliseconds;  // when the first run ends the server
};

// A Unix socket whose server has gone reports a hang-up; a TCP socket only
// turns readable, with nothing left to read. Over TCP the GL driver's fault
// on the lost connection came 100 to 250 ms into the start.
const Transport kTransports[] = {
    {"Unix socket", "", {"-noreset"}, 0},
    {"TCP", "127.0.0.1", {"-noreset", "-listen", "tcp"}, 100},
};

// The X server ended a few milliseconds into start-up: whether Xlib, xcb or
// the GL driver notices first, the run ends with 0.
TEST_F(Glimmerfall, DisplayLostDuringStartUpEndsWithZero)
{
    constexpr int kRuns = 16;
    constexpr int kStepMilliseconds = 10;
    for (const Transport& transport : kTransports) {
        for (const char* option : {"/s", "--root"}) {
            for (int run = 0; run < kRuns; ++run) {
                testsupport::XServer server(640, 480, transport.serverOptions);
                ASSERT_TRUE(server.running()) << "no display server of our own: " << server.errors();
                const std::string display = transport.host + server.name();
                auto saver = start({option}, {"DISPLAY=" + display, "XSCREENSAVER_WINDOW"});
                const int after = transport.firstMilliseconds + run * kStepMilliseconds;
                std::this_thread::sleep_for(std::chrono::milliseconds(after));
                server.terminate();
                expectEndsWithZero(*saver, std::string(option) + " over " + transport.what + ", server ended after "
                                               + std::to_string(after) + " ms");
            }
        }
    }
}

// Started with standard input, output and error closed, it must not hand
// their numbers to its display connections: the model
// loader's trace on standard output would go into the X connection.
TEST_F(Glimmerfall, ClosedStandardStreamsAreOpenedOnTheNullDevice)
{
    // A plain start: the instance lock's display connection is opened
    // before the window's.
    Child saver("/bin/sh", {"-c", std::string("exec <&- >&- 2>&- '") + kExecutable + "'"});
    ASSERT_NE(waitForWindow(saver), 0u) << "no window";
    for (int fd = 0; fd <= 2; ++fd) {
        char target[64] = {};
        const std::string link = "/proc/" + std::to_string(saver.pid()) + "/fd/" + std::to_string(fd);
        EXPECT_GT(readlink(link.c_str(), target, sizeof target - 1), 0) << "descriptor " << fd << " is closed";
        EXPECT_STREQ(target, "/dev/null") << "descriptor " << fd;
    }
    EXPECT_FALSE(saver.waitExit(kKeepsRunningSeconds)) << "ended";
    EXPECT_NE(probe::viewableWindowOf(saver.pid(), "Glimmerfall"), 0u) << "the window has gone";
    saver.signal(SIGTERM);
    expectEndsWithZero(saver, "SIGTERM");
}

}  // namespace
