#pragma once
// Keeps the frame loop from drawing faster than the display can show.
//
// Where a buffer swap waits for the display's refresh, the swap paces the
// loop and the pacer adds nothing. Where swaps return at once (software GL,
// virtual machines, remote desktops, a virtual frame buffer) the loop would
// otherwise run flat out, so the pacer sleeps until one refresh period has
// passed since the last frame. An optional frame delay caps the rate below
// the display's in either case.

#include <functional>

class FramePacer {
public:
    // Seconds on a steady clock.
    using Clock = std::function<double()>;
    // Waits up to the given number of seconds; may return early.
    using Sleep = std::function<void(double seconds)>;

    // The refresh rate assumed when the display does not report one.
    static constexpr double kDefaultRefreshHz = 60.0;
    // A swap that takes at least this share of a refresh period may have
    // waited for the display...
    static constexpr double kBlockingSwapShare = 0.5;
    // ...and did, when it also came back at least this share of a period
    // after the last frame. Software GL finishes drawing inside the swap: a
    // slow swap of its that still comes back sooner waited for nothing.
    static constexpr double kBlockingCadenceShare = 0.9;

    // Seconds: a frame released this much early is released at once.
    static constexpr double kShortestSleep = 1e-4;

    FramePacer(Clock clock, Sleep sleep);

    // The display's refresh rate in Hz; zero, negative or not finite means
    // unknown, and the default is used.
    void setRefreshRate(double hz);
    // The least time per frame in seconds; 0 leaves the display's rate alone.
    void setFrameDelay(double seconds);

    double refreshPeriod() const { return refreshPeriod_; }

    // Right after each buffer swap, with the clock's reading when the swap
    // began: sleeps for what is left of the frame's time, if anything.
    // Returns whether the swap was judged to wait for the display.
    bool afterSwap(double swapStarted);

private:
    Clock clock_;
    Sleep sleep_;
    double refreshPeriod_ = 1.0 / kDefaultRefreshHz;
    double frameDelay_ = 0.0;
    // When the last paced frame was let go; negative before the first.
    double lastRelease_ = -1.0;
};
