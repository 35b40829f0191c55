#pragma once
// Keeps the frame loop from drawing faster than the display can show, on an
// even cadence.
//
// Where a buffer swap waits for the display's refresh, the swap paces the
// loop and the pacer adds nothing. Where swaps return at once (software GL,
// virtual machines, remote desktops, a virtual frame buffer) the loop would
// otherwise run flat out, so the pacer holds each frame until one refresh
// period after the last one was let go. It holds it before the swap, with
// the frame's drawing finished first: software GL draws when the frame is
// finished or swapped, and a wait after the swap would let every change in
// drawing time show in the interval between pictures. An optional frame
// delay caps the rate below the display's in either case, from the first
// frame on.

#include <functional>

class FramePacer {
public:
    // Seconds on a steady clock.
    using Clock = std::function<double()>;
    // Waits up to the given number of seconds; may return early.
    using Sleep = std::function<void(double seconds)>;
    // Returns once the GL has done all the drawing asked of it so far.
    using Finish = std::function<void()>;

    // The refresh rate assumed when the display does not report one.
    static constexpr double kDefaultRefreshHz = 60.0;
    // A swap that takes at least this share of a refresh period may have
    // waited for the display...
    static constexpr double kBlockingSwapShare = 0.5;
    // ...and did, when it also came back at least this share of a period
    // after the last swap came back. Software GL draws inside a swap whose
    // frame was not finished: a slow swap of its that still comes back
    // sooner waited for nothing.
    static constexpr double kBlockingCadenceShare = 0.9;

    // A sleep that ends later than this share of the frame's period after
    // its release time restarts the cadence from the moment it ended.
    static constexpr double kOversleepShare = 0.25;

    // Seconds: a frame released this much early is released at once.
    static constexpr double kShortestSleep = 1e-4;

    FramePacer(Clock clock, Sleep sleep, Finish finish);

    // The display's refresh rate in Hz; zero, negative or not finite means
    // unknown, and the default is used.
    void setRefreshRate(double hz);
    // The least time per frame in seconds; 0 leaves the display's rate alone.
    void setFrameDelay(double seconds);

    double refreshPeriod() const { return refreshPeriod_; }

    // Before the first frame is drawn: a frame delay holds the first frame
    // until the delay has passed from here. Without a delay, or without this
    // call, the first frame is let go unheld.
    void start();
    // After a frame is drawn, right before its buffer swap: unless the swaps
    // wait for the display (and no longer delay is set), finishes the frame's
    // drawing and sleeps until its release time.
    void beforeSwap();
    // Right after each buffer swap, with the clock's reading when the swap
    // began. Returns whether the swap was judged to wait for the display;
    // the next beforeSwap acts on that.
    bool afterSwap(double swapStarted);

private:
    Clock clock_;
    Sleep sleep_;
    Finish finish_;
    double refreshPeriod_ = 1.0 / kDefaultRefreshHz;
    double frameDelay_ = 0.0;
    // When start was called; negative without it.
    double started_ = -1.0;
    // When the last frame was let go to its swap; negative before the first.
    double lastRelease_ = -1.0;
    // When the last swap came back; negative before the first.
    double lastSwapEnd_ = -1.0;
    bool swapsWait_ = false;
};
