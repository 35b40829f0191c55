#include "app/frame_pacer.h"

#include <algorithm>
#include <cmath>
#include <utility>

FramePacer::FramePacer(Clock clock, Sleep sleep) : clock_(std::move(clock)), sleep_(std::move(sleep)) {}

void FramePacer::setRefreshRate(double hz)
{
    refreshPeriod_ = 1.0 / (std::isfinite(hz) && hz > 0.0 ? hz : kDefaultRefreshHz);
}

void FramePacer::setFrameDelay(double seconds)
{
    frameDelay_ = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

bool FramePacer::afterSwap(double swapStarted)
{
    const double now = clock_();
    const bool swapWaited = now - swapStarted >= kBlockingSwapShare * refreshPeriod_
                            && (lastRelease_ < 0.0 || now - lastRelease_ >= kBlockingCadenceShare * refreshPeriod_);
    // A swap that waited has already spent the refresh period; only a delay
    // longer than that period is left to enforce.
    const double period = swapWaited ? (frameDelay_ > refreshPeriod_ ? frameDelay_ : 0.0)
                                     : std::max(refreshPeriod_, frameDelay_);
    if (period <= 0.0 || lastRelease_ < 0.0) {
        lastRelease_ = now;
        return swapWaited;
    }
    // Counted from the last release, so frames keep an even cadence; a frame
    // that came late starts the count afresh instead of hurrying the next.
    const double release = std::max(lastRelease_ + period, now);
    // A remainder below the sleeps' own granularity is not worth a wait.
    for (double left = release - now; left > kShortestSleep; left = release - clock_())
        sleep_(left);
    lastRelease_ = release;
    return swapWaited;
}
