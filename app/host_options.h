#pragma once
// The options the Linux screensaver hosts (XScreenSaver, and the Xfce and
// MATE savers that follow its conventions) put on a saver's command line:
//   --root / -root            draw on $XSCREENSAVER_WINDOW, else the root window
//   --window-id ID / -window-id ID   draw on window ID (0x hex or decimal)
//   --delay N / -delay N      at least N microseconds per frame (0: no cap)
//   --fps / -fps              show the frame times in a corner of the picture
//   --help, -h / --version    print usage or the version and end
// They are read from the arguments apart from the /p /s /c switches, whose
// parse they leave alone.

#include <string>

#include "app/launch_options.h"
#include "platform/native_window.h"

enum class HostTarget {
    None,    // no host option: the command line is all there is
    Window,  // a window named by --window-id, or by XSCREENSAVER_WINDOW with --root
    Root,    // --root and no usable XSCREENSAVER_WINDOW: the (virtual) root window
};

struct HostOptions {
    HostTarget target = HostTarget::None;
    // For Window: the window, or 0 when the id given was not a window id.
    platform::NativeWindow window = 0;
};

// A window id as hosts write it: "0x" or "0X" and hex digits, or decimal
// digits, after optional leading blanks and with nothing after them. False
// (and 0) for anything else, zero and values beyond 32 bits included.
bool parseWindowId(const char* text, platform::NativeWindow& window);

// The host options among argv[1..argc-1]. --window-id wins over --root; of
// several --window-id the last counts; the argument after --window-id is its
// value whatever it holds. xscreensaverWindow is $XSCREENSAVER_WINDOW, or
// null when it is unset.
HostOptions parseHostOptions(int argc, const char* const* argv, const char* xscreensaverWindow);

// The longest frame delay taken, in microseconds: one frame a second.
constexpr long kMaxFrameDelayMicroseconds = 1000000;

// The frame options among argv[1..argc-1]. The argument after --delay is its
// value whatever it holds: decimal digits after optional blanks, larger
// values clamped to kMaxFrameDelayMicroseconds; anything else (a sign, other
// characters, no value) reads as 0. Of several, the last counts.
FrameOptions parseFrameOptions(int argc, const char* const* argv);

enum class InfoRequest {
    None,
    Help,     // --help, -help, -h
    Version,  // --version, -version
};

// Whether the arguments ask for usage or the version instead of a run; of
// several such requests the first counts.
InfoRequest parseInfoRequest(int argc, const char* const* argv);

// What is printed for a request: the usage, or "glimmerfall VERSION", each
// ending with a new line; empty for None.
std::string infoText(InfoRequest request);

// The launch options of the whole argument list: the arguments joined with
// single spaces and parsed as the /p /s /c switches are; then, when a host
// option is present, a hosted Preview on its window, whatever the switches
// said; the frame options are filled in too. rootWindow is asked only when the target is the root window.
LaunchOptions readLaunchOptions(int argc, const char* const* argv, const char* xscreensaverWindow,
                                platform::NativeWindow (*rootWindow)());
