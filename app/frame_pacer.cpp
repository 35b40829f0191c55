#include "app/frame_pacer.h"

#include <algorithm>
#include <cmath>
#include <utility>

FramePacer::FramePacer(Clock clock, Sleep sleep, Finish finish)
    : clock_(std::move(clock)), sleep_(std::move(sleep)), finish_(std::move(finish))
{
}

void FramePacer::setRefreshRate(double hz)
{
    refreshPeriod_ = 1.0 / (std::isfinite(hz) && hz > 0.0 ? hz : kDefaultRefreshHz);
}

void FramePacer::setFrameDelay(double seconds)
{
    frameDelay_ = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

void FramePacer::start()
{
    started_ = clock_();
}

void FramePacer::beforeSwap()
{
    // A swap that waits has already spent the refresh period; only a delay
    // longer than that period is left to enforce.
    const double period =
        swapsWait_ ? (frameDelay_ > refreshPeriod_ ? frameDelay_ : 0.0) : std::max(refreshPeriod_, frameDelay_);
    // Before the first frame there is no last release: only the delay,
    // counted from the start, holds it.
    double earliest = -1.0;
    if (lastRelease_ >= 0.0 && period > 0.0)
        earliest = lastRelease_ + period;
    else if (lastRelease_ < 0.0 && started_ >= 0.0 && frameDelay_ > 0.0)
        earliest = started_ + frameDelay_;
    if (earliest < 0.0) {
        lastRelease_ = clock_();
        return;
    }
    // Finished first, so that the time the drawing takes is spent before
    // the release, not between it and the picture.
    if (finish_)
        finish_();
    const double now = clock_();
    // Counted from the last release, so frames keep an even cadence; a frame
    // that came late starts the count afresh instead of hurrying the next.
    const double release = std::max(earliest, now);
    // A remainder below the sleeps' own granularity is not worth a wait.
    double letGo = now;
    for (double left = release - now; left > kShortestSleep; left = release - letGo) {
        sleep_(left);
        letGo = clock_();
    }
    // A sleep that overshot by much made the frame late too: the next one
    // is counted from when this one went, not hurried to make up for it.
    lastRelease_ = letGo - release > kOversleepShare * period ? letGo : release;
}

bool FramePacer::afterSwap(double swapStarted)
{
    const double now = clock_();
    swapsWait_ = now - swapStarted >= kBlockingSwapShare * refreshPeriod_
                 && (lastSwapEnd_ < 0.0 || now - lastSwapEnd_ >= kBlockingCadenceShare * refreshPeriod_);
    lastSwapEnd_ = now;
    return swapsWait_;
}
