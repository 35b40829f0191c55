#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A clock that moves only when the loop works or the pacer sleeps.
struct FakeTime {
    double now = 100.0;
    double slept = 0.0;
    int sleeps = 0;
    // Share of the first sleep of each frame that passes before it returns,
    // as when an event wakes the wait early.
    double wakeShare = 1.0;
    bool woke = false;
};

struct PacedRun {
    std::vector<double> releases;  // clock after each afterSwap
    std::vector<bool> swapWaited;
    FakeTime time;
};

PacedRun drive(double refreshHz, double delay, const std::vector<double>& renders, double swap,
          double wakeShare = 1.0)
{
    PacedRun run;
    FakeTime& t = run.time;
    t.wakeShare = wakeShare;
    FramePacer pacer([&t] { return t.now; },
                     [&t](double seconds) {
                         ASSERT_GT(seconds, 0.0) << "never asked to sleep for nothing";
                         const double share = t.woke ? 1.0 : t.wakeShare;
                         t.woke = true;
                         t.now += seconds * share;
                         t.slept += seconds * share;
                         ++t.sleeps;
                     });
    pacer.setRefreshRate(refreshHz);
    pacer.setFrameDelay(delay);
    for (double render : renders) {
        t.now += render;
        t.woke = false;
        const double swapStarted = t.now;
        t.now += swap;
        run.swapWaited.push_back(pacer.afterSwap(swapStarted));
        run.releases.push_back(t.now);
    }
    return run;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct PacingCase {
    const char* what;
    double refreshHz;
    double delay;
    double render;
    double swap;
    double interval;  // expected time between frames once running
    bool sleeps;
    bool swapWaits;  // what the pacer judges of the swap once running
};

const PacingCase kPacingCases[] = {
    {"swap returns at once: one frame per refresh", 60.0, 0.0, 0.002, 0.0005, 1.0 / 60.0, true, false},
    {"the output's own rate", 75.0, 0.0, 0.002, 0.0005, 1.0 / 75.0, true, false},
    {"unknown rate (0) counts as 60 Hz", 0.0, 0.0, 0.002, 0.0, 1.0 / 60.0, true, false},
    {"unknown rate (negative) counts as 60 Hz", -1.0, 0.0, 0.002, 0.0, 1.0 / 60.0, true, false},
    {"unknown rate (NaN) counts as 60 Hz", kNaN, 0.0, 0.002, 0.0, 1.0 / 60.0, true, false},
    {"swap waits for the display: nothing added", 60.0, 0.0, 0.003, 1.0 / 60.0 - 0.003, 1.0 / 60.0, false, true},
    {"a delay below the refresh period changes nothing", 60.0, 0.010, 0.002, 0.0, 1.0 / 60.0, true, false},
    {"a delay above the refresh period caps the rate", 60.0, 0.050, 0.002, 0.0, 0.050, true, false},
    {"a delay caps the rate of a waiting swap too", 60.0, 0.050, 0.003, 1.0 / 60.0 - 0.003, 0.050, true, true},
    {"a waiting swap with a short delay: nothing added", 60.0, 0.010, 0.003, 1.0 / 60.0 - 0.003, 1.0 / 60.0,
     false, true},
    {"frames slower than the display are not slowed further", 60.0, 0.0, 0.040, 0.001, 0.041, false, false},
    {"a slow swap that comes back within a period did not wait: paced", 60.0, 0.0, 0.002, 0.010, 1.0 / 60.0, true,
     false},
};

TEST(FramePacer, PacesToTheDisplayOrTheDelay)
{
    for (const PacingCase& c : kPacingCases) {
        const PacedRun run = drive(c.refreshHz, c.delay, std::vector<double>(20, c.render), c.swap);
        for (std::size_t i = 2; i < run.releases.size(); ++i)
            ASSERT_NEAR(run.releases[i] - run.releases[i - 1], c.interval, 1e-9) << c.what << ", frame " << i;
        EXPECT_EQ(run.time.sleeps > 0, c.sleeps) << c.what;
        EXPECT_EQ(run.swapWaited.back(), c.swapWaits) << c.what;
    }
}

TEST(FramePacer, FirstFrameIsNotHeldBack)
{
    const PacedRun run = drive(60.0, 0.0, {0.002}, 0.0);
    EXPECT_EQ(run.time.sleeps, 0);
}

TEST(FramePacer, LateFrameRestartsTheCadenceWithoutHurrying)
{
    // One frame takes 100 ms; the frame after it must still get a whole
    // period, not be drawn at once to catch up.
    const PacedRun run = drive(60.0, 0.0, {0.002, 0.002, 0.100, 0.002, 0.002}, 0.0);
    EXPECT_NEAR(run.releases[2] - run.releases[1], 0.100, 1e-9);
    EXPECT_NEAR(run.releases[3] - run.releases[2], 1.0 / 60.0, 1e-9);
    EXPECT_NEAR(run.releases[4] - run.releases[3], 1.0 / 60.0, 1e-9);
}

TEST(FramePacer, SleepThatWakesEarlyIsResumed)
{
    const PacedRun run = drive(60.0, 0.0, std::vector<double>(10, 0.002), 0.0, 0.25);
    for (std::size_t i = 2; i < run.releases.size(); ++i)
        EXPECT_NEAR(run.releases[i] - run.releases[i - 1], 1.0 / 60.0, 1e-9) << "frame " << i;
    EXPECT_EQ(run.time.sleeps, 9 * 2);
}

}  // namespace
