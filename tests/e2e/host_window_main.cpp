// A stand-in for a screensaver host's preview window: a plain X window of the
// given size, filled with magenta, whose id is printed on stdout.
//   SIGUSR1  resizes it to the second size given
//   SIGUSR2  destroys the window (the process keeps running)
//   SIGHUP   maps the window (with "unmapped")
//   SIGTERM  ends the process, and with it its window
// Options after the sizes:
//   unmapped          the window starts unmapped, as a hidden or iconified host
//   destroy-on-child  the window is destroyed as soon as a window is placed
//                     in it: between a saver's attach and its first frame
// Usage: gf_test_host WIDTH HEIGHT [WIDTH2 HEIGHT2] [unmapped] [destroy-on-child]

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile sig_atomic_t resizeRequested = 0;
volatile sig_atomic_t destroyRequested = 0;
volatile sig_atomic_t mapRequested = 0;

void onResize(int)
{
    resizeRequested = 1;
}
void onDestroy(int)
{
    destroyRequested = 1;
}
void onMap(int)
{
    mapRequested = 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<unsigned> sizes;
    bool unmapped = false;
    bool destroyOnChild = false;
    bool usable = true;
    for (int i = 1; i < argc; ++i) {
        if (std::isdigit(static_cast<unsigned char>(argv[i][0])))
            sizes.push_back(static_cast<unsigned>(std::atoi(argv[i])));
        else if (std::strcmp(argv[i], "unmapped") == 0)
            unmapped = true;
        else if (std::strcmp(argv[i], "destroy-on-child") == 0)
            destroyOnChild = true;
        else
            usable = false;
    }
    if (!usable || (sizes.size() != 2 && sizes.size() != 4)) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT [WIDTH2 HEIGHT2] [unmapped] [destroy-on-child]\n", argv[0]);
        return 2;
    }
    const unsigned width = sizes[0];
    const unsigned height = sizes[1];
    const unsigned width2 = sizes.size() == 4 ? sizes[2] : width;
    const unsigned height2 = sizes.size() == 4 ? sizes[3] : height;

    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "cannot open display\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0xFF00FF;
    attributes.override_redirect = True;  // placed exactly, also under a window manager
    Window w = XCreateWindow(d, RootWindow(d, screen), 10, 10, width, height, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
    XStoreName(d, w, "gf-test-host");
    if (destroyOnChild)
        XSelectInput(d, w, SubstructureNotifyMask);
    if (!unmapped)
        XMapRaised(d, w);
    XSync(d, False);

    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onResize;
    sigaction(SIGUSR1, &action, nullptr);
    action.sa_handler = onDestroy;
    sigaction(SIGUSR2, &action, nullptr);
    action.sa_handler = onMap;
    sigaction(SIGHUP, &action, nullptr);

    std::printf("%lu\n", w);
    std::fflush(stdout);

    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ReparentNotify && e.xreparent.parent == w && w)
                destroyRequested = 1;
        }
        if (resizeRequested) {
            resizeRequested = 0;
            XResizeWindow(d, w, width2, height2);
            XSync(d, False);
        }
        if (mapRequested && w) {
            mapRequested = 0;
            XMapRaised(d, w);
            XSync(d, False);
        }
        if (destroyRequested && w) {
            XDestroyWindow(d, w);
            XSync(d, False);
            w = 0;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 10);
    }
}
