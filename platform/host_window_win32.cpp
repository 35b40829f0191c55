#include "platform/host_window.h"

#include "platform/hidden_window.h"

#include <windows.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include <cstdint>

namespace platform {
namespace {

// A host window of another process cannot have its window procedure
// replaced, nor a pixel format set on its device context, so the preview
// draws in a window of our own made a child of the host.
struct Attachment {
    HWND host = nullptr;
    HWND child = nullptr;
    GLFWwindow* window = nullptr;
    int width = 0;
    int height = 0;
    // What GL can draw; 0: no bound yet.
    int maxWidth = 0;
    int maxHeight = 0;
};

Attachment& attachment()
{
    static Attachment a;
    return a;
}

HWND toHwnd(NativeWindow window)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

bool clientSize(HWND window, int& width, int& height)
{
    RECT r{};
    if (!window || !GetClientRect(window, &r)) {
        width = 0;
        height = 0;
        return false;
    }
    width = r.right - r.left;
    height = r.bottom - r.top;
    return true;
}

// The host's client size within what GL can draw.
bool boundedClientSize(const Attachment& a, int& width, int& height)
{
    if (!clientSize(a.host, width, height))
        return false;
    if (a.maxWidth > 0 && width > a.maxWidth)
        width = a.maxWidth;
    if (a.maxHeight > 0 && height > a.maxHeight)
        height = a.maxHeight;
    return true;
}

// The child takes the host's client size (within what GL can draw); GLFW
// hears of the new size through the child's WM_SIZE.
void followHostSize(Attachment& a)
{
    int width = 0, height = 0;
    if (boundedClientSize(a, width, height) && (width != a.width || height != a.height) && width > 0 && height > 0) {
        MoveWindow(a.child, 0, 0, width, height, TRUE);
        a.width = width;
        a.height = height;
    }
}

// Whether what we draw in the host can be seen: not while the host (or a
// window it sits in) is hidden, nor while its top-level window is iconic.
bool hostShown(HWND host)
{
    return IsWindowVisible(host) && !IsIconic(host) && !IsIconic(GetAncestor(host, GA_ROOT));
}

// Whether the attachment still stands: the host exists, is enabled and
// still holds our window.
bool hostHolds(const Attachment& a)
{
    return IsWindow(a.host) && IsWindowEnabled(a.host) && IsChild(a.host, a.child);
}

// While the host cannot be seen there is nothing to draw: sleeps until it
// can be, until the host is disabled, destroyed or no longer holds our
// window, or until our window is asked to close. Nothing tells another
// process's window of a change to its host, hence the regular look; events
// are handled meanwhile, so input still ends the run and the host's calls
// into our window are answered.
void waitWhileHostHidden(const Attachment& a)
{
    constexpr double kLookSeconds = 0.05;
    while (!hostShown(a.host) && hostHolds(a) && !glfwWindowShouldClose(a.window))
        glfwWaitEventsTimeout(kLookSeconds);
}

}  // namespace

bool getClientSize(NativeWindow host, int& width, int& height)
{
    return clientSize(toHwnd(host), width, height);
}

GLFWwindow* glfwAttachWindow(NativeWindow hostWindow, GLFWwindow* share)
{
    Attachment& a = attachment();
    const HWND host = toHwnd(hostWindow);
    int width = 0, height = 0;
    if (a.child || !IsWindow(host) || !clientSize(host, width, height))
        return nullptr;

    // Hidden and undecorated until it sits inside the host.
    GLFWwindow* window = createHiddenUndecoratedWindow(width > 0 ? width : 1, height > 0 ? height : 1, share);
    if (!window)
        return nullptr;

    const HWND child = glfwGetWin32Window(window);
    SetWindowLongW(child, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    if (!SetParent(child, host)) {
        glfwDestroyWindow(window);
        return nullptr;
    }
    MoveWindow(child, 0, 0, width, height, TRUE);
    a.host = host;
    a.child = child;
    a.window = window;
    a.width = width;
    a.height = height;
    return window;
}

bool isWindowEnabled(NativeWindow host)
{
    const HWND h = toHwnd(host);
    const Attachment& a = attachment();
    // A destroyed host counts as disabled, and so does one that no longer
    // holds our window.
    if (!IsWindow(h) || !IsWindowEnabled(h))
        return false;
    return !(a.child && a.host == h && !IsChild(h, a.child));
}

void pumpHostEvents()
{
    Attachment& a = attachment();
    if (!a.child)
        return;
    waitWhileHostHidden(a);
    followHostSize(a);
}

void limitAttachedWindowSize(int maxWidth, int maxHeight)
{
    Attachment& a = attachment();
    a.maxWidth = maxWidth > 0 ? maxWidth : 0;
    a.maxHeight = maxHeight > 0 ? maxHeight : 0;
    // Forces the child to be sized within the new bounds.
    a.width = 0;
    a.height = 0;
    if (a.child)
        followHostSize(a);
}

// Windows' display connections are no sockets of the process.
bool displaySocketClosed(int)
{
    return false;
}

// Windows reports a lost window system to no handler: nothing to guard.
// Windows hosts always name their window (/p): there is no --root.
NativeWindow rootWindow()
{
    return 0;
}

void guardDisplayConnections() {}

}  // namespace platform
