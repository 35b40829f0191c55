/*
 * Times a program's startup from the X server's view of the screen. ScreenWatch reads root-window
 * pixels, either three single rows through XGetImage or the whole screen into a shared-memory
 * image set up in its constructor and released in its destructor. prepareScreen paints the root
 * grey and waits for it to show. Only after that can watchStartup tell the first black frame from
 * the grey background. watchStartup then timestamps three stages: a viewable window, black rows
 * and the first lit pixel.
 */
#include "screen_watch.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "bench_support.h"

namespace bench {
namespace {

// Passed as a raw pixel value, so any of its bits inside colourMask_ make rowsBlack false.
constexpr unsigned long kGrey = 0x808080;

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

ScreenWatch::ScreenWatch(Display* display)
    : display_(display), root_(DefaultRootWindow(display)), width_(DisplayWidth(display, DefaultScreen(display))),
      height_(DisplayHeight(display, DefaultScreen(display)))
{
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    // Only colour bits are tested, so alpha or padding bits in 32-bit pixels never count as lit.
    colourMask_ = visual->red_mask | visual->green_mask | visual->blue_mask;
    // On any failure from here on, attached_ stays false and anyLit falls back to a plain
    // XGetImage of the whole screen.
    if (!XShmQueryExtension(display))
        return;
    image_ = XShmCreateImage(display, visual, static_cast<unsigned>(DefaultDepth(display, DefaultScreen(display))),
                             ZPixmap, nullptr, &shm_, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    if (!image_)
        return;
    // One segment holds the full screen: bytes_per_line times height.
    shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * height_, IPC_CREAT | 0600);
    if (shm_.shmid < 0)
        return;
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    // shmat reports failure as (char*)-1, not null.
    attached_ = shm_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &shm_);
    // The server must have attached before the segment is marked for removal below.
    XSync(display, False);
    // Removed now; it lives until the last detach.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
}

ScreenWatch::~ScreenWatch()
{
    if (attached_) {
        XShmDetach(display_, &shm_);
        XSync(display_, False);
    }
    if (shm_.shmaddr && shm_.shmaddr != reinterpret_cast<char*>(-1))
        shmdt(shm_.shmaddr);
    if (image_) {
        // The data points into the shared segment, already detached above, so XDestroyImage must
        // not free it.
        image_->data = nullptr;
        XDestroyImage(image_);
    }
}

void ScreenWatch::paintRootGrey()
{
    XSetWindowBackground(display_, root_, kGrey);
    XClearWindow(display_, root_);
    XSync(display_, False);
}

bool ScreenWatch::rowsBlack()
{
    // For a height of 1080 these are rows 270, 540 and 810.
    for (int y : {height_ / 4, height_ / 2, height_ * 3 / 4}) {
        XImage* row = XGetImage(display_, root_, 0, y, static_cast<unsigned>(width_), 1, AllPlanes, ZPixmap);
        if (!row)
            return false;
        bool black = true;
        for (int x = 0; x < width_ && black; ++x)
            black = (XGetPixel(row, x, 0) & colourMask_) == 0;
        XDestroyImage(row);
        if (!black)
            return false;
    }
    return true;
}

bool ScreenWatch::anyLit()
{
    if (!attached_) {
        XImage* all = XGetImage(display_, root_, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                                AllPlanes, ZPixmap);
        if (!all)
            return false;
        const bool lit = imageLit(all);
        XDestroyImage(all);
        return lit;
    }
    if (!XShmGetImage(display_, root_, image_, 0, 0, AllPlanes))
        return false;
    return imageLit(image_);
}

bool ScreenWatch::imageLit(XImage* image) const
{
    // 32-bit images are scanned as whole words, skipping a XGetPixel call per pixel.
    if (image->bits_per_pixel == 32) {
        for (int y = 0; y < height_; ++y) {
            const char* bytes = image->data + static_cast<std::size_t>(y) * image->bytes_per_line;
            const auto* row = reinterpret_cast<const std::uint32_t*>(bytes);
            for (int x = 0; x < width_; ++x)
                if (row[x] & colourMask_)
                    return true;
        }
        return false;
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (XGetPixel(image, x, y) & colourMask_)
                return true;
    return false;
}

bool windowShown(Display* display)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool shown = false;
    for (unsigned int i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes;
        shown = XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable;
    }
    if (children)
        XFree(children);
    return shown;
}

bool prepareScreen(Display* display, ScreenWatch& screen, std::string& error)
{
    screen.paintRootGrey();
    const double settle = nowMs();
    // Polls every 10 ms, for at most 2000 ms, until the grey replaces black.
    while (screen.rowsBlack() && nowMs() - settle < 2000.0)
        sleepMs(10);
    // Still black after the wait, or a window already viewable, means a first frame could not be
    // told apart.
    if (screen.rowsBlack() || windowShown(display)) {
        error = "the screen is black or covered before the start";
        return false;
    }
    return true;
}

StartupTimes watchStartup(Display* display, ScreenWatch& screen, double start, double deadlineMs,
                          const std::function<bool()>& running, bool untilVisible)
{
    StartupTimes times;
    while (nowMs() - start < deadlineMs && running()) {
        const double now = nowMs() - start;
        // Set once; it is checked on every poll in both phases.
        if (times.shownMs < 0 && windowShown(display))
            times.shownMs = now;
        // First phase: poll the three rows every 2 ms; continue keeps the costly full-screen read
        // out until a black frame is seen.
        if (times.firstFrameMs < 0) {
            if (screen.rowsBlack()) {
                times.firstFrameMs = now;
                if (!untilVisible)
                    break;
            } else {
                sleepMs(2);
            }
            continue;
        }
        // Second phase: read the whole screen every 10 ms.
        if (screen.anyLit()) {
            times.visibleMs = now;
            break;
        }
        sleepMs(10);
    }
    // Stages not reached before the deadline, or before running() turned false, stay at -1.
    return times;
}

}  // namespace bench
