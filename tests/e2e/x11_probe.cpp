/*
 * Answers the probe queries over one X connection that every call shares, opened on first use.
 * Each query gets the display first and returns an empty or zero result when there is none. Most
 * pass the display on to the testsupport helpers. geometry and cursorInvisible talk to Xlib and
 * XFixes directly.
 */
#include "x11_probe.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include "x11_display.h"

namespace probe {
namespace {

Display* display()
{
    // A function-local static, so it is built on the first call only and every later call reuses
    // the same connection.
    static testsupport::XConnection connection;
    return connection.get();
}

}  // namespace

bool displayAvailable()
{
    return display() != nullptr;
}

Geometry rootGeometry()
{
    Display* d = display();
    return d ? geometry(DefaultRootWindow(d)) : Geometry{};
}

WindowId viewableWindowOf(pid_t pid, const std::string& wanted)
{
    // Windows are tried in the order windowsOfPid returns them. The first viewable one with a
    // matching name wins, and an empty wanted matches any name.
    for (WindowId w : windowsOfPid(pid))
        if (geometry(w).viewable && (wanted.empty() || name(w) == wanted))
            return w;
    return 0;
}

Geometry geometry(WindowId window)
{
    Geometry g;
    Display* d = display();
    XWindowAttributes a;
    // A window that has gone fails XGetWindowAttributes, and the all-zero, non-viewable Geometry
    // is returned.
    if (!d || !XGetWindowAttributes(d, window, &a))
        return g;
    Window child = 0;
    // Translating the window's (0,0) into the root gives its position however deep it sits in the
    // tree. The child result is not used.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &g.x, &g.y, &child);
    g.width = a.width;
    g.height = a.height;
    g.viewable = a.map_state == IsViewable;
    return g;
}

bool cursorInvisible()
{
    Display* d = display();
    if (!d)
        return false;
    XFixesCursorImage* cursor = XFixesGetCursorImage(d);
    if (!cursor)
        return false;
    bool invisible = true;
    for (unsigned long i = 0; i < static_cast<unsigned long>(cursor->width) * cursor->height; ++i)
        if ((cursor->pixels[i] >> 24) & 0xFF)
            invisible = false;
    XFree(cursor);
    return invisible;
}

std::vector<WindowId> windowsOfPid(pid_t pid)
{
    Display* d = display();
    return d ? testsupport::windowsOfPid(d, pid) : std::vector<WindowId>{};
}

std::vector<WindowId> children(WindowId window)
{
    Display* d = display();
    return d ? testsupport::children(d, window) : std::vector<WindowId>{};
}

std::string name(WindowId window)
{
    Display* d = display();
    return d ? testsupport::windowName(d, window) : std::string();
}

std::vector<unsigned long> cardinals(WindowId window, const char* property)
{
    Display* d = display();
    return d ? testsupport::cardinals(d, window, property) : std::vector<unsigned long>{};
}

std::vector<unsigned long> pixels(WindowId window, int width, int height)
{
    Display* d = display();
    return d ? testsupport::pixels(d, window, width, height) : std::vector<unsigned long>{};
}

void requestClose(WindowId window)
{
    if (Display* d = display())
        testsupport::requestClose(d, window);
}

void releaseHeldKeys()
{
    if (Display* d = display())
        testsupport::releaseHeldKeys(d);
}

}  // namespace probe
