/*
 * Checks how command-line arguments and a host-supplied window variable become LaunchOptions.
 * parseWindowId reads one id, parseHostOptions picks the target from --root/-root and
 * --window-id/-window-id, and readLaunchOptions combines that with the variable and a root-window
 * lookup, called only when falling back to the root. Any host option yields a hosted preview;
 * without one, mode and window must equal those of LaunchOptions built from the joined argument
 * text. Frame options (-delay, -fps) and help/version requests are read alongside without changing
 * the mode.
 */
#include "app/host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process_entry.h"

namespace {

constexpr platform::NativeWindow kRoot = 0x777;
// Counts calls to fakeRoot; reset before each readLaunchOptions so a case can check how often the
// root was looked up.
int rootAsked = 0;

platform::NativeWindow fakeRoot()
{
    ++rootAsked;
    return kRoot;
}

struct Arguments {
    // Puts a program name first, as in a real argv, ahead of the case's arguments; text() joins
    // them for failure messages and for the LaunchOptions string constructor.
    explicit Arguments(std::vector<const char*> args)
    {
        argv.push_back("glimmerfall");
        argv.insert(argv.end(), args.begin(), args.end());
    }
    int argc() const { return static_cast<int>(argv.size()); }
    std::string text() const { return platform::joinArguments(argc(), argv.data()); }
    std::vector<const char*> argv;
};

struct IdCase {
    const char* text;
    bool valid;
    platform::NativeWindow window;
};

// Accepted: decimal, or hex after 0x or 0X in either letter case, with blanks, tabs or line ends
// around it, up to 0xFFFFFFFF. Rejected: zero, a sign, bare hex digits such as 1A, inner blanks,
// trailing letters, and anything past 32 bits, such as 4294967296.
const IdCase kIdCases[] = {
    {"0x1A00005", true, 0x1A00005},  // as XScreenSaver writes it
    {"0x1a00005", true, 0x1A00005},
    {"0X1A", true, 0x1A},
    {" 0x1A", true, 0x1A},  // a leading blank, as vroot-style readers accept
    {"\t26", true, 26},
    {"26", true, 26},
    {"4294967295", true, 0xFFFFFFFF},
    {"0xFFFFFFFF", true, 0xFFFFFFFF},
    {"4294967296", false, 0},
    {"0x100000000", false, 0},
    {"99999999999999999999999999", false, 0},
    {"0", false, 0},
    {"0x0", false, 0},
    {"", false, 0},
    {" ", false, 0},
    {"0x", false, 0},
    {"0x1G", false, 0},
    {"26 ", true, 26},       // trailing white space, as leading
    {"0x1A\n", true, 0x1A},  // a value written with its line end
    {" \t26\r\n", true, 26},
    {"2 6", false, 0},
    {"0x\n", false, 0},
    {"26x", false, 0},
    {"-26", false, 0},
    {"+26", false, 0},
    {"1A", false, 0},
    {"garbage", false, 0},
    {"wayland-0:3c1e2a", false, 0},  // a Wayland session's token, not a window
};

TEST(HostOptions, ReadsWindowIdsAsHostsWriteThem)
{
    for (const IdCase& c : kIdCases) {
        // Preset to a non-zero value so each rejected case shows the parser writes 0 rather than
        // leaving the output alone.
        platform::NativeWindow window = 12345;
        EXPECT_EQ(parseWindowId(c.text, window), c.valid) << "\"" << c.text << "\"";
        EXPECT_EQ(window, c.window) << "\"" << c.text << "\"";
    }
    platform::NativeWindow window = 1;
    // A null text is rejected like an empty one and also zeroes the output.
    EXPECT_FALSE(parseWindowId(nullptr, window));
    EXPECT_EQ(window, 0u);
}

struct HostCase {
    const char* what;
    std::vector<const char*> args;
    const char* xscreensaverWindow;  // null: unset
    HostTarget target;
    platform::NativeWindow hostWindow;  // the window the run attaches to; kRoot for the root
};

// --root takes a valid id from the variable and otherwise falls back to the root; --window-id
// always takes the next argument, even another option, ignores the variable, wins over --root in
// either order, and the last one counts. A bad or missing id still targets a window, with id 0,
// and host options win over /s, /c and /p.
const HostCase kHostCases[] = {
    {"--root takes the host's window", {"--root"}, "0x1A00005", HostTarget::Window, 0x1A00005},
    {"-root as well", {"-root"}, "0x1A00005", HostTarget::Window, 0x1A00005},
    {"a leading blank", {"--root"}, " 0x1A", HostTarget::Window, 0x1A},
    {"a line end", {"--root"}, "0x1A\n", HostTarget::Window, 0x1A},
    {"decimal", {"--root"}, "26", HostTarget::Window, 26},
    {"garbage falls back to the root", {"--root"}, "garbage", HostTarget::Root, kRoot},
    {"a Wayland token falls back to the root", {"--root"}, "wayland-1", HostTarget::Root, kRoot},
    {"an empty variable falls back to the root", {"--root"}, "", HostTarget::Root, kRoot},
    {"unset falls back to the root", {"--root"}, nullptr, HostTarget::Root, kRoot},
    {"--window-id hex", {"--window-id", "0x1A"}, nullptr, HostTarget::Window, 0x1A},
    {"-window-id decimal", {"-window-id", "26"}, nullptr, HostTarget::Window, 26},
    {"--window-id ignores the variable", {"--window-id", "0X1a"}, "77", HostTarget::Window, 0x1A},
    {"--window-id wins over --root", {"--root", "--window-id", "42"}, "0x1A", HostTarget::Window, 42},
    {"--window-id wins in either order", {"-window-id", "42", "-root"}, "0x1A", HostTarget::Window, 42},
    {"the last --window-id counts", {"--window-id", "1", "--window-id", "2"}, nullptr, HostTarget::Window, 2},
    {"a bad id is no window", {"--window-id", "0x1G"}, "0x1A", HostTarget::Window, 0},
    {"a missing id is no window", {"--root", "--window-id"}, "0x1A", HostTarget::Window, 0},
    {"the id is the next argument", {"--window-id", "--root"}, "0x1A", HostTarget::Window, 0},
    // Host options win over the switches, whichever comes first.
    {"full screen switch and --root", {"/s", "--root"}, "0x1A", HostTarget::Window, 0x1A},
    {"configure and --window-id", {"/c", "--window-id", "7"}, nullptr, HostTarget::Window, 7},
    {"--window-id and a preview switch", {"--window-id", "7", "/p", "99"}, nullptr, HostTarget::Window, 7},
    {"preview switch and -root", {"/p", "1234", "-root"}, nullptr, HostTarget::Root, kRoot},
};

TEST(HostOptions, HostOptionsMakeAHostedPreview)
{
    for (const HostCase& c : kHostCases) {
        const Arguments a(c.args);
        const HostOptions host = parseHostOptions(a.argc(), a.argv.data(), c.xscreensaverWindow);
        EXPECT_EQ(host.target, c.target) << c.what;

        rootAsked = 0;
        const LaunchOptions options = readLaunchOptions(a.argc(), a.argv.data(), c.xscreensaverWindow, fakeRoot);
        EXPECT_EQ(options.mode, LaunchMode::Preview) << c.what;
        EXPECT_EQ(options.hostWindow, c.hostWindow) << c.what;
        EXPECT_TRUE(options.hosted) << c.what;
        EXPECT_FALSE(options.showAbout) << c.what;
        // For example "garbage" with --root reaches HostTarget::Root and one lookup, while
        // "--window-id 0x1G" gives window 0 and no lookup.
        EXPECT_EQ(rootAsked, c.target == HostTarget::Root ? 1 : 0) << c.what << ": root looked up only when needed";
    }
}

// Without a host option the switches parse as they always have, whatever
// $XSCREENSAVER_WINDOW holds; near-misses are not host options.
TEST(HostOptions, WithoutThemTheSwitchesParseUnchanged)
{
    // Near-misses such as root, ---root, --rootx, --window-id=5 and window-id 5 are not host
    // options, though the variable passed below holds a valid id.
    const std::vector<std::vector<const char*>> lines = {
        {},
        {"/p", "1234"},
        {"/s"},
        {"/c:5678"},
        {"/p1234"},
        {"/p", "12/345"},
        {"/S"},
        {"root"},
        {"---root"},
        {"--rootx", "/s"},
        {"--window-id=5", "/p", "9"},
        {"/p", "--window"},
        {"window-id", "5"},
    };
    for (const std::vector<const char*>& line : lines) {
        const Arguments a(line);
        EXPECT_EQ(parseHostOptions(a.argc(), a.argv.data(), "0x1A").target, HostTarget::None) << a.text();
        rootAsked = 0;
        const LaunchOptions options = readLaunchOptions(a.argc(), a.argv.data(), "0x1A", fakeRoot);
        const LaunchOptions expected(a.text());
        EXPECT_EQ(options.mode, expected.mode) << a.text();
        EXPECT_EQ(options.hostWindow, expected.hostWindow) << a.text();
        EXPECT_FALSE(options.hosted) << a.text();
        EXPECT_FALSE(options.showAbout) << a.text();
        EXPECT_EQ(rootAsked, 0) << a.text();
    }
}

}  // namespace

namespace {

struct FrameCase {
    std::vector<const char*> args;
    long delay;
    bool fps;
};

// -delay reads the next argument as microseconds, allowing a leading blank; the last one counts
// and anything over a second is held at kMaxFrameDelayMicroseconds. A negative, suffixed, empty or
// missing value leaves 0, and in "-delay -fps" the -fps is taken as the delay's value, so neither
// is set.
const FrameCase kFrameCases[] = {
    {{}, 0, false},
    {{"-delay", "20000"}, 20000, false},
    {{"--delay", "0"}, 0, false},
    {{"--root", "-delay", " 5000", "-fps"}, 5000, true},
    {{"--fps"}, 0, true},
    {{"-fps", "/s"}, 0, true},
    // The last delay counts.
    {{"-delay", "100", "-delay", "300"}, 300, false},
    // Longer than a second per frame is held at a second.
    {{"-delay", "99999999999999999999"}, kMaxFrameDelayMicroseconds, false},
    // Not a count of microseconds: no cap. The value is taken whatever it is.
    {{"-delay", "-5"}, 0, false},
    {{"-delay", "12ms"}, 0, false},
    {{"-delay", ""}, 0, false},
    {{"-delay"}, 0, false},
    {{"-delay", "-fps"}, 0, false},
    // Near-misses are no options.
    {{"fps", "delay", "5", "---fps", "--fps=1"}, 0, false},
};

TEST(FrameOptions, DelayAndFpsAsHostsPassThem)
{
    for (const FrameCase& c : kFrameCases) {
        const Arguments a(c.args);
        const LaunchOptions options = readLaunchOptions(a.argc(), a.argv.data(), nullptr, fakeRoot);
        EXPECT_EQ(options.frame.delayMicroseconds, c.delay) << a.text();
        EXPECT_EQ(options.frame.showFrameTimes, c.fps) << a.text();
    }
}

// Frame options alone are no host options: the switches decide the mode.
TEST(FrameOptions, LeaveTheSwitchesAlone)
{
    // None of these lines holds a host option, so hosted stays false even with the variable set.
    for (const std::vector<const char*>& line : std::vector<std::vector<const char*>>{
             {"-delay", "20000"}, {"-fps"}, {"/s", "--fps", "-delay", "10"}, {"/p", "77", "-fps"}}) {
        const Arguments a(line);
        const LaunchOptions options = readLaunchOptions(a.argc(), a.argv.data(), "0x1A", fakeRoot);
        const LaunchOptions expected(a.text());
        EXPECT_EQ(options.mode, expected.mode) << a.text();
        EXPECT_EQ(options.hostWindow, expected.hostWindow) << a.text();
        EXPECT_FALSE(options.hosted) << a.text();
    }
}

struct InfoCase {
    std::vector<const char*> args;
    InfoRequest request;
};

// Only the exact spellings count; --help is found among other options, and with --version before
// --help the version wins.
const InfoCase kInfoCases[] = {
    {{}, InfoRequest::None},
    {{"/s"}, InfoRequest::None},
    {{"--help"}, InfoRequest::Help},
    {{"-help"}, InfoRequest::Help},
    {{"-h"}, InfoRequest::Help},
    {{"--version"}, InfoRequest::Version},
    {{"-version"}, InfoRequest::Version},
    {{"/s", "--root", "--help"}, InfoRequest::Help},
    {{"--version", "--help"}, InfoRequest::Version},
    {{"help", "-H", "--h", "-v", "--versions"}, InfoRequest::None},
};

TEST(InfoRequest, HelpAndVersion)
{
    for (const InfoCase& c : kInfoCases) {
        const Arguments a(c.args);
        EXPECT_EQ(parseInfoRequest(a.argc(), a.argv.data()), c.request) << a.text();
    }
    // The version line is the program name, the version macro and a newline.
    EXPECT_EQ(infoText(InfoRequest::Version), std::string("glimmerfall ") + GLIMMERFALL_TEST_VERSION + "\n");
    const std::string usage = infoText(InfoRequest::Help);
    // rfind from position 0 can match only at the start, so this tests that the usage text begins
    // with these words.
    EXPECT_EQ(usage.rfind("Usage: glimmerfall", 0), 0u) << usage;
    for (const char* option : {"/s", "/p", "/c", "--root", "--window-id", "--delay", "--fps", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(infoText(InfoRequest::None), "");
}

}  // namespace
