/*
 * Runs a private Xvfb for tests and answers questions about what it shows. XServer tries display
 * numbers until one Xvfb starts and writes its display number to stdout, and it keeps the last
 * server's stderr for errors(). XConnection opens a display after installing a do-nothing X error
 * handler for the whole process. The free functions use that connection to walk the window tree,
 * read names, CARDINAL properties and pixels, ask windows to close and release held keys.
 */
#include "x11_display.h"

#include <signal.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include "process.h"

namespace testsupport {
namespace {

// Each attempt waits this long, so twenty failed attempts can take up to 600 s.
constexpr double kServerStartSeconds = 30.0;
constexpr double kServerStopSeconds = 10.0;

// Replaces Xlib's default handler, which ends the process. Requests on vanished windows then fail
// quietly.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

XServer::XServer(int width, int height, const std::vector<std::string>& options)
{
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Up to 20 consecutive numbers are tried, starting in 300..799. For example, pid 12345 gives
    // 12345 % 500 = 345, so the attempts run :645 to :664.
    for (int n = 300 + getpid() % 500, tries = 0; tries < 20; ++n, ++tries) {
        const std::string number = std::to_string(n);
        // A lock file or socket means some server holds or held that number.
        if (access(("/tmp/.X" + number + "-lock").c_str(), F_OK) == 0
            || access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) == 0)
            continue;
        // -displayfd: the server writes its number once it accepts clients.
        std::vector<std::string> args{":" + number, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen};
        args.insert(args.end(), options.begin(), options.end());
        server_ = std::make_unique<Child>("Xvfb", args);
        // The server writes a newline after its number only once it accepts clients, and exiting
        // ends the wait early.
        waitUntil([&] { return server_->out().find('\n') != std::string::npos || !server_->running(); },
                  kServerStartSeconds);
        // A server that printed its number and then died is treated as a failed attempt.
        if (server_->out().find('\n') != std::string::npos && server_->running()) {
            name_ = ":" + number;
            return;
        }
        // Keeps this attempt's stderr so errors() can report it when every number fails and name_
        // stays empty.
        errors_ = server_->err();
        server_.reset();  // another server took the number first
    }
}

XServer::~XServer()
{
    stop();
}

bool XServer::running() const
{
    return server_ != nullptr;
}

std::string XServer::errors() const
{
    return server_ ? server_->err() : errors_;
}

void XServer::terminate()
{
    if (server_)
        server_->signal(SIGTERM);
}

bool XServer::stop()
{
    if (!server_)
        return true;
    terminate();
    // The stderr is saved before the reset so errors() still answers after stop().
    const bool ended = server_->waitExit(kServerStopSeconds);
    errors_ = server_->err();
    server_.reset();
    return ended;
}

XConnection::XConnection(const std::string& name)
{
    // The handler is process-wide, so it also covers every other connection.
    XSetErrorHandler(ignoreErrors);
    // A null name makes Xlib use $DISPLAY. display_ stays null if the open fails.
    display_ = XOpenDisplay(name.empty() ? nullptr : name.c_str());
}

void XConnection::close()
{
    if (display_)
        XCloseDisplay(display_);
    // Nulling the pointer lets the destructor call close() again after an explicit close.
    display_ = nullptr;
}

WindowId rootWindow(Display* d)
{
    return DefaultRootWindow(d);
}

std::vector<WindowId> children(Display* d, WindowId window)
{
    std::vector<WindowId> result;
    Window root = 0, parent = 0;
    Window* kids = nullptr;
    unsigned int count = 0;
    // Waits until earlier requests on this connection have reached the server, so the tree
    // reflects them.
    XSync(d, False);
    // Fails for a window that has gone, giving an empty list.
    if (XQueryTree(d, window, &root, &parent, &kids, &count)) {
        result.assign(kids, kids + count);
        if (kids)
            XFree(kids);
    }
    return result;
}

std::vector<WindowId> descendants(Display* d, WindowId window)
{
    std::vector<WindowId> result;
    // Depth-first, so each window comes before its own subtree.
    for (WindowId w : children(d, window)) {
        result.push_back(w);
        const std::vector<WindowId> below = descendants(d, w);
        result.insert(result.end(), below.begin(), below.end());
    }
    return result;
}

bool viewable(Display* d, WindowId window)
{
    XWindowAttributes a;
    // Window 0 is rejected without a server request.
    return window && XGetWindowAttributes(d, window, &a) && a.map_state == IsViewable;
}

std::vector<WindowId> viewableChildren(Display* d, WindowId parent)
{
    std::vector<WindowId> result;
    for (WindowId w : children(d, parent))
        if (viewable(d, w))
            result.push_back(w);
    return result;
}

std::string windowName(Display* d, WindowId window)
{
    char* text = nullptr;
    std::string result;
    if (XFetchName(d, window, &text) && text)
        result = text;
    if (text)
        XFree(text);
    return result;
}

std::vector<unsigned long> cardinals(Display* d, WindowId window, const char* property)
{
    std::vector<unsigned long> values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, XInternAtom(d, property, False), 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data)
            == Success
        && data) {
        // Only 32-bit items are read; 8- and 16-bit properties give an empty result.
        if (format == 32) {
            const long* longs = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as longs
            for (unsigned long i = 0; i < count; ++i)
                values.push_back(static_cast<unsigned long>(longs[i]) & 0xFFFFFFFFul);
        }
        XFree(data);
    }
    return values;
}

bool ownedBy(Display* d, WindowId window, pid_t pid)
{
    const std::vector<unsigned long> p = cardinals(d, window, "_NET_WM_PID");
    // Requires exactly one value, so an absent or multi-valued property gives false.
    return p.size() == 1 && static_cast<pid_t>(p[0]) == pid;
}

std::vector<WindowId> windowsOfPid(Display* d, pid_t pid)
{
    std::vector<WindowId> result;
    for (WindowId w : descendants(d, rootWindow(d)))
        if (ownedBy(d, w, pid))
            result.push_back(w);
    return result;
}

std::vector<unsigned long> pixels(Display* d, WindowId window, int width, int height)
{
    std::vector<unsigned long> result;
    XSync(d, False);
    // On failure XGetImage returns null, and the error handler swallows the error.
    XImage* image =
        XGetImage(d, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return result;
    result.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            result.push_back(XGetPixel(image, x, y) & 0xFFFFFFul);
    XDestroyImage(image);
    return result;
}

double shareOf(const std::vector<unsigned long>& pixels, unsigned long colour)
{
    if (pixels.empty())
        return 1.0;
    std::size_t matching = 0;
    for (unsigned long p : pixels)
        matching += p == colour;
    // For example, 3 matching pixels out of 4 give 0.75.
    return static_cast<double>(matching) / static_cast<double>(pixels.size());
}

void requestClose(Display* d, WindowId window)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With no event mask, the event goes to the client that created the window. XFlush sends it at
    // once because nothing may follow on this connection.
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
}

void releaseHeldKeys(Display* d)
{
    char keys[32] = {};
    XQueryKeymap(d, keys);
    std::string names;
    for (int code = 0; code < 256; ++code) {
        // One bit per keycode: keycode 38 is bit 6 of byte 4.
        if (!(keys[code / 8] & (1 << (code % 8))))
            continue;
        // Uses the keysym of group 0, level 0. Keycodes with no name are skipped.
        const char* name = XKeysymToString(XkbKeycodeToKeysym(d, static_cast<KeyCode>(code), 0, 0));
        if (name)
            names += std::string(" ") + name;
    }
    if (!names.empty())
        shell(std::string("DISPLAY=") + DisplayString(d) + " xdotool keyup" + names + " 2>/dev/null");
}

}  // namespace testsupport
