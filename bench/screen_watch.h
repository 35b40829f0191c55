#pragma once
// Watching the real screensaver start from outside, through the X server:
// the screensaver itself is neither changed nor instrumented.
//
// The root window is painted grey first. A GL window shows what lay under it
// until its first buffer swap, and the first frame of a run is black all
// over (the field fades in from one second on), so the first swapped frame
// is the first poll in which three full-width rows of the screen are all
// black (polled every 2 ms). From then on the whole screen is read every
// 10 ms through shared memory (MIT-SHM), and the first frame with visible
// particles is the first poll with a pixel that is not black.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <functional>
#include <string>

namespace bench {

// Reads the screen: three rows cheaply, or all of it through shared memory.
class ScreenWatch {
public:
    explicit ScreenWatch(Display* display);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool sharedMemory() const { return attached_; }

    // Paints the root window grey, so that a window's first swap shows.
    void paintRootGrey();
    // Whether rows at a quarter, a half and three quarters of the height
    // hold nothing but black.
    bool rowsBlack();
    // Whether any pixel of the screen is not black.
    bool anyLit();

private:
    bool imageLit(XImage* image) const;

    Display* display_;
    Window root_;
    int width_;
    int height_;
    unsigned long colourMask_ = 0xFFFFFF;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool attached_ = false;
};

// Whether a top-level window is shown.
bool windowShown(Display* display);

// Paints the root grey and waits (up to 2 s) until the screen shows it;
// false with the reason when the screen stays black or a window covers it.
bool prepareScreen(Display* display, ScreenWatch& screen, std::string& error);

struct StartupTimes {
    double shownMs = -1;       // a viewable top-level window exists
    double firstFrameMs = -1;  // the screen turned black: the first swap
    double visibleMs = -1;     // the first lit pixel
};

// Polls from start (bench::nowMs) until particles show, running() turns
// false or deadlineMs has passed; with untilVisible false it stops at the
// first frame.
StartupTimes watchStartup(Display* display, ScreenWatch& screen, double start, double deadlineMs,
                          const std::function<bool()>& running, bool untilVisible = true);

}  // namespace bench
