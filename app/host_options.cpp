/*
 * Reads the hosts' command-line options and folds them into the launch options. parseHostOptions
 * picks the target: an explicit id, XSCREENSAVER_WINDOW, or the root window. readLaunchOptions
 * runs it after the /p /s /c parse and then adds the frame options; help and version requests are
 * answered apart.
 */
#include "app/host_options.h"

#include <cstdint>
#include <cstring>

#include "glimmerfall_version.h"
#include "platform/process_entry.h"

namespace {

// The value of c as a digit of base (10 or 16), or -1.
int digitValue(char c, unsigned base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "--name" or "-name": hosts use both forms.
bool isOption(const char* argument, const char* name)
{
    if (argument[0] != '-')
        return false;
    // A lone "-" leaves an empty rest, and "---root" leaves "-root"; neither matches an option
    // name.
    const char* rest = argument[1] == '-' ? argument + 2 : argument + 1;
    return std::strcmp(rest, name) == 0;
}

// A --delay value: decimal digits after optional blanks and nothing else,
// clamped to the longest delay; 0 for anything else.
long readDelay(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '\0')
        return 0;
    long value = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return 0;
        value = value * 10 + (*text - '0');
        // Clamping inside the loop keeps value from overflowing on long digit strings:
        // "99999999999" reaches the cap at its seventh digit and stays there.
        if (value > kMaxFrameDelayMicroseconds)
            value = kMaxFrameDelayMicroseconds;
    }
    return value;
}

const char* const kUsage =
    "Usage: glimmerfall [/s | /p WINDOW | /c] [OPTION...]\n"
    "A drifting field of soft, glowing spots (OpenGL screensaver).\n"
    "\n"
    "  /s                full screen on the primary monitor\n"
    "  /p WINDOW         draw inside the X window WINDOW (decimal)\n"
    "  /c                show the About window\n"
    "  --root            draw on $XSCREENSAVER_WINDOW, else on the root window\n"
    "  --window-id ID    draw on window ID (0x hex or decimal)\n"
    "  --delay N         at least N microseconds per frame (0: the display's rate)\n"
    "  --fps             show the frame times in a corner\n"
    "  -h, --help        print this text and end\n"
    "  --version         print the version and end\n"
    "\n"
    "Options also work with a single dash. Without a switch or option it runs\n"
    "full screen unless another plain run of the same user is running.\n";

}  // namespace

bool parseWindowId(const char* text, platform::NativeWindow& window)
{
    window = 0;
    if (!text)
        return false;
    while (*text == ' ' || *text == '\t')
        ++text;
    unsigned base = 10;
    // The prefix is taken before the empty test, so "0x" alone fails, and "0x00" parses to 0 and
    // is rejected below.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if (*text == '\0')
        return false;
    std::uint64_t value = 0;
    for (; *text; ++text) {
        const int digit = digitValue(*text, base);
        if (digit < 0)
            return false;
        value = value * base + static_cast<unsigned>(digit);
        // Testing after each digit keeps the 64-bit value from wrapping: an id past 0xFFFFFFFF
        // fails as soon as its digits exceed that.
        if (value > UINT32_MAX)
            return false;
    }
    if (value == 0)
        return false;
    window = static_cast<platform::NativeWindow>(value);
    return true;
}

HostOptions parseHostOptions(int argc, const char* const* argv, const char* xscreensaverWindow)
{
    bool root = false;
    bool windowGiven = false;
    platform::NativeWindow window = 0;
    for (int i = 1; i < argc; ++i) {
        if (isOption(argv[i], "root")) {
            root = true;
        } else if (isOption(argv[i], "window-id")) {
            windowGiven = true;
            // The ++i skips the value whether or not it parses, and each call resets window, so
            // the last --window-id counts even when its value is not a valid id.
            parseWindowId(i + 1 < argc ? argv[++i] : nullptr, window);
        }
    }

    HostOptions host;
    if (windowGiven) {
        host.target = HostTarget::Window;
        host.window = window;
    } else if (root) {
        // A valid XSCREENSAVER_WINDOW turns --root into that window; unset or unparsable leaves
        // Root, whose window readLaunchOptions fills in.
        host.target = parseWindowId(xscreensaverWindow, host.window) ? HostTarget::Window : HostTarget::Root;
    }
    return host;
}

FrameOptions parseFrameOptions(int argc, const char* const* argv)
{
    FrameOptions frame;
    for (int i = 1; i < argc; ++i) {
        // The value is consumed with ++i, so "--delay --fps" reads a delay of 0 and leaves the
        // overlay off.
        if (isOption(argv[i], "delay"))
            frame.delayMicroseconds = readDelay(i + 1 < argc ? argv[++i] : nullptr);
        else if (isOption(argv[i], "fps"))
            frame.showFrameTimes = true;
    }
    return frame;
}

InfoRequest parseInfoRequest(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        // Only the single-dash "-h" is matched, so "--h" is not a help request.
        if (isOption(argv[i], "help") || std::strcmp(argv[i], "-h") == 0)
            return InfoRequest::Help;
        if (isOption(argv[i], "version"))
            return InfoRequest::Version;
    }
    return InfoRequest::None;
}

std::string infoText(InfoRequest request)
{
    switch (request) {
    case InfoRequest::Help:
        return kUsage;
    case InfoRequest::Version:
        return std::string("glimmerfall ") + GLIMMERFALL_VERSION + "\n";
    case InfoRequest::None:
        break;
    }
    return "";
}

LaunchOptions readLaunchOptions(int argc, const char* const* argv, const char* xscreensaverWindow,
                                platform::NativeWindow (*rootWindow)())
{
    LaunchOptions options(platform::joinArguments(argc, argv));
    const HostOptions host = parseHostOptions(argc, argv, xscreensaverWindow);
    // With HostTarget::None neither attach runs, and the mode and hostWindow from the switch parse
    // stay as they are.
    if (host.target == HostTarget::Window)
        options.attachToHost(host.window);
    else if (host.target == HostTarget::Root)
        options.attachToHost(rootWindow());
    options.frame = parseFrameOptions(argc, argv);
    return options;
}
