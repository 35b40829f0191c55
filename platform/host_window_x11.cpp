#include "platform/host_window.h"

// On X11 the host is disabled once it is destroyed, once it has been
// reparented to the root window (an embedded window whose embedder died), or
// once our window has been taken out of it. On the root window itself the
// attached window is kept out of the window manager's hands and stacked below
// every other window, where a desktop background would be. X allows hosts of
// 32767 x 32767, more than GL draws. --root's window is the default screen's
// virtual root when a window manager keeps one (a window named by the
// __SWM_VROOT property of a child of the root), else the root window.

#include "platform/hidden_window.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace platform {
namespace {

// The attached window and the second display connection that watches its
// host: GLFW drops the events of windows it did not create.
struct Attachment {
    Display* watch = nullptr;
    Display* glfwDisplay = nullptr;
    Window host = 0;
    Window hostRoot = 0;  // the root window of the host's screen
    Window child = 0;
    bool attached = false;
    bool lost = false;
    // Whether the attached window can be seen: a host that is unmapped (or
    // iconified, or inside an unmapped window) shows nothing we draw.
    bool viewable = false;
    // What GL can draw: the attached window never grows beyond it.
    int maxWidth = INT_MAX;
    int maxHeight = INT_MAX;
    unsigned long errorsSeen = 0;
};

Attachment& attachment()
{
    static Attachment a;
    return a;
}

unsigned long xErrorCount = 0;

// A window that vanishes under us (the host destroyed while a frame is
// swapped) raises errors that are expected; Xlib's default handler would end
// the process with status 1.
int recordXError(Display*, XErrorEvent*)
{
    ++xErrorCount;
    return 0;
}

// The display connection is gone (server ended, host session closed): there
// is nothing left to draw on.
int endOnXIOError(Display*)
{
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
}

// The sockets of our display connections, for the fault handler; -1 while
// a connection is not open.
volatile sig_atomic_t glfwSocket = -1;
volatile sig_atomic_t watchSocket = -1;

// Mesa's GLX reads on past a connection that broke under it and faults on
// the reply it never got: xcb gives the connection up without calling
// Xlib's I/O error handler. A fault once the server has hung up is the lost
// display and ends the process as that handler would. Any other SIGSEGV, a
// real fault or one sent by kill, ends the process by that signal with its
// core: raised again with the default action, it is taken as soon as the
// handler returns, in the context of the fault.
void endOnFaultAfterDisplayLoss(int sig)
{
    const int savedErrno = errno;
    if (displaySocketClosed(glfwSocket) || displaySocketClosed(watchSocket))
        _exit(0);
    signal(sig, SIG_DFL);
    raise(sig);
    errno = savedErrno;
}

// GLFW's connection, once glfwInit has opened it; asked without letting
// the error callback report a library not yet initialised.
void noteGlfwConnection()
{
    if (glfwSocket >= 0)
        return;
    const GLFWerrorfun previous = glfwSetErrorCallback(nullptr);
    Display* d = glfwGetX11Display();
    glfwSetErrorCallback(previous);
    if (d)
        glfwSocket = ConnectionNumber(d);
}

void guardDisplay()
{
    XSetErrorHandler(recordXError);
    XSetIOErrorHandler(endOnXIOError);
    noteGlfwConnection();
}

Display* watchConnection()
{
    Attachment& a = attachment();
    if (!a.watch) {
        guardDisplay();
        a.watch = XOpenDisplay(nullptr);
        if (a.watch)
            watchSocket = ConnectionNumber(a.watch);
    }
    return a.watch;
}

bool windowSize(Display* d, Window w, int& width, int& height)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, w, &attributes))
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool isViewable(Display* d, Window w)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable;
}

// Resizes the attached window within what GL can draw. Synchronous, so
// that GLFW finds the size change in its queue at its next event poll and
// the frame after it is drawn at the new size.
void resizeAttached(const Attachment& a, int width, int height)
{
    XResizeWindow(a.glfwDisplay, a.child, static_cast<unsigned>(std::min(width, a.maxWidth)),
                  static_cast<unsigned>(std::min(height, a.maxHeight)));
    XSync(a.glfwDisplay, False);
}

// Asks the server directly whether the attached window still sits in its host.
bool stillAttached(const Attachment& a)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(a.watch, a.child, &root, &parent, &children, &count))
        return false;
    if (children)
        XFree(children);
    return parent == a.host;
}

// Applies what happened to the host since the last call: size changes are
// passed on to the attached window; destruction or our window being taken
// away marks the attachment lost.
void drainHostEvents(Attachment& a)
{
    bool resized = false;
    bool mappingChanged = false;
    int width = 0, height = 0;
    while (XPending(a.watch)) {
        XEvent event;
        XNextEvent(a.watch, &event);
        switch (event.type) {
        case ConfigureNotify:
            if (event.xconfigure.window == a.host) {
                resized = true;
                width = event.xconfigure.width;
                height = event.xconfigure.height;
            }
            break;
        case MapNotify:
        case UnmapNotify:
            mappingChanged = true;
            break;
        case VisibilityNotify:
            if (event.xvisibility.window == a.child)
                a.viewable = true;
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == a.host || event.xdestroywindow.window == a.child)
                a.lost = true;
            break;
        case ReparentNotify:
            if (event.xreparent.window == a.child && event.xreparent.parent != a.host)
                a.lost = true;
            // An embedded host whose embedder died lands on the root window.
            if (event.xreparent.window == a.host && event.xreparent.parent == a.hostRoot)
                a.lost = true;
            break;
        default:
            break;
        }
    }
    if (resized && !a.lost && width > 0 && height > 0)
        resizeAttached(a, width, height);
    if (mappingChanged && !a.lost)
        a.viewable = isViewable(a.watch, a.child);
    // Errors on our drawables arrive before the host's DestroyNotify does.
    if (!a.lost && xErrorCount != a.errorsSeen && !stillAttached(a))
        a.lost = true;
    a.errorsSeen = xErrorCount;
}

// While the attached window cannot be seen there is nothing to draw: sleeps
// until it can be (it then gets a VisibilityNotify) or its host is gone.
// Ancestors of the host report nothing to us, hence the occasional look.
void waitUntilViewable(Attachment& a)
{
    constexpr int kLookMilliseconds = 500;
    while (!a.lost && !a.viewable) {
        if (XPending(a.watch) == 0) {
            pollfd watched{ConnectionNumber(a.watch), POLLIN, 0};
            if (poll(&watched, 1, kLookMilliseconds) == 0)
                a.viewable = isViewable(a.watch, a.child);
        }
        drainHostEvents(a);
    }
}

// The window named by the __SWM_VROOT property of a child of root, or 0.
Window virtualRoot(Display* d, Window root)
{
    const Atom vroot = XInternAtom(d, "__SWM_VROOT", True);
    if (vroot == None)
        return 0;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, root, &rootReturn, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, children[i], vroot, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data)
                == Success
            && data) {
            if (type == XA_WINDOW && format == 32 && items == 1)
                found = *reinterpret_cast<const Window*>(data);  // Xlib hands 32-bit items as longs
            XFree(data);
        }
    }
    if (children)
        XFree(children);
    return found;
}

}  // namespace

NativeWindow rootWindow()
{
    Display* d = watchConnection();
    if (!d)
        return 0;
    const Window root = DefaultRootWindow(d);
    const Window vroot = virtualRoot(d, root);
    // A property left behind by a window manager that has gone names a
    // window that no longer exists: the real root is still there.
    XWindowAttributes attributes;
    return vroot && XGetWindowAttributes(d, vroot, &attributes) ? vroot : root;
}

bool getClientSize(NativeWindow host, int& width, int& height)
{
    width = 0;
    height = 0;
    Display* d = watchConnection();
    if (!d || host == 0)
        return false;
    if (windowSize(d, host, width, height))
        return true;
    width = 0;
    height = 0;
    return false;
}

GLFWwindow* glfwAttachWindow(NativeWindow host, GLFWwindow* share)
{
    Display* glfwDisplay = glfwGetX11Display();  // reports GLFW_NOT_INITIALIZED
    if (!glfwDisplay)
        return nullptr;
    guardDisplay();
    Attachment& a = attachment();
    if (a.attached || !watchConnection() || host == 0)
        return nullptr;
    // Watched before its size is read: a resize while our window is being
    // made still reaches the first frame.
    XSelectInput(a.watch, host, StructureNotifyMask | SubstructureNotifyMask);
    XWindowAttributes hostAttributes;
    if (!XGetWindowAttributes(a.watch, host, &hostAttributes))
        return nullptr;
    const int width = hostAttributes.width;
    const int height = hostAttributes.height;
    const bool onRoot = hostAttributes.root == host;

    // A window that never shows on its own: undecorated, hidden until it is
    // inside the host, and not taking the focus when shown. GLFW draws into
    // it once as it makes the context, before GL's limits can be known; no
    // larger than the screen, that draw cannot fail (limitAttachedWindowSize
    // lets it grow with the host afterwards).
    const int screenWidth = WidthOfScreen(hostAttributes.screen);
    const int screenHeight = HeightOfScreen(hostAttributes.screen);
    GLFWwindow* window =
        createHiddenUndecoratedWindow(std::clamp(width, 1, screenWidth), std::clamp(height, 1, screenHeight), share);
    if (!window)
        return nullptr;
    guardDisplay();  // GLFW puts its own handler in place while it creates

    a.glfwDisplay = glfwDisplay;
    a.host = host;
    a.hostRoot = hostAttributes.root;
    a.child = glfwGetX11Window(window);
    if (onRoot) {
        // A top-level window: no window manager may frame or move it, and it
        // stays below the windows people work in.
        XSetWindowAttributes unmanaged{};
        unmanaged.override_redirect = True;
        XChangeWindowAttributes(glfwDisplay, a.child, CWOverrideRedirect, &unmanaged);
    }
    XReparentWindow(glfwDisplay, a.child, host, 0, 0);
    if (onRoot)
        XLowerWindow(glfwDisplay, a.child);
    XSync(glfwDisplay, False);
    if (!stillAttached(a)) {
        glfwDestroyWindow(window);
        a.host = 0;
        a.child = 0;
        return nullptr;
    }
    a.attached = true;
    a.errorsSeen = xErrorCount;
    // Mapped here rather than by glfwShowWindow: GLFW waits for a
    // VisibilityNotify that a hidden host never sends, spinning meanwhile
    // on the ReparentNotify already in its queue. The watch connection
    // selects the notification before the map it is to report.
    XSelectInput(a.watch, a.child, VisibilityChangeMask);
    XSync(a.watch, False);
    XMapWindow(glfwDisplay, a.child);
    XSync(glfwDisplay, False);
    a.viewable = isViewable(a.watch, a.child);
    return window;
}

bool isWindowEnabled(NativeWindow host)
{
    Attachment& a = attachment();
    if (a.attached && host == a.host) {
        drainHostEvents(a);
        return !a.lost;
    }
    int width = 0, height = 0;
    return getClientSize(host, width, height);
}

void limitAttachedWindowSize(int maxWidth, int maxHeight)
{
    Attachment& a = attachment();
    a.maxWidth = maxWidth > 0 ? maxWidth : INT_MAX;
    a.maxHeight = maxHeight > 0 ? maxHeight : INT_MAX;
    int width = 0, height = 0;
    if (a.attached && !a.lost && windowSize(a.watch, a.host, width, height) && width > 0 && height > 0)
        resizeAttached(a, width, height);
}

bool displaySocketClosed(int socket)
{
    if (socket < 0)
        return false;
    // A Unix socket whose peer has gone reports a hang-up; a TCP one only
    // turns readable, with the end of the stream (or a reset) where the next
    // byte would be. POLLRDHUP sees the end also behind bytes not yet read;
    // peeking reads nothing that xcb would miss. Neither call blocks.
    pollfd p{socket, POLLRDHUP, 0};
    if (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLRDHUP)) != 0)
        return true;
    char byte = 0;
    const ssize_t got = recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && (errno == ECONNRESET || errno == ETIMEDOUT || errno == ENOTCONN));
}

void guardDisplayConnections()
{
    guardDisplay();
    struct sigaction action {};
    action.sa_handler = endOnFaultAfterDisplayLoss;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
    // Started with it blocked, a SIGSEGV sent by kill would wait forever.
    sigset_t fault;
    sigemptyset(&fault);
    sigaddset(&fault, SIGSEGV);
    sigprocmask(SIG_UNBLOCK, &fault, nullptr);
}

void pumpHostEvents()
{
    guardDisplay();
    Attachment& a = attachment();
    if (a.attached && !a.lost) {
        drainHostEvents(a);
        waitUntilViewable(a);
    }
}

}  // namespace platform
