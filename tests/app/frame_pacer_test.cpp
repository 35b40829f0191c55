#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The display a loop draws for, on a clock that moves only when the loop
// works, the GL draws or the pacer sleeps.
enum class SwapKind {
    AtOnce,  // copies the picture and returns (software GL, Xvfb)
    Vsync,   // returns at the display's next refresh
};

struct Frame {
    double render;  // the loop's own work in the frame tick
    double draw;    // the GL's drawing: done when finished, else inside the swap
};

struct PacedRun {
    std::vector<double> shown;     // clock when each swap came back
    std::vector<double> releases;  // clock when each swap began
    std::vector<bool> swapWaited;
    // Per frame, what happened between the frame tick and the swap, in
    // order: 'F' finish, 'S' a sleep.
    std::vector<std::string> steps;
    double started = 0.0;
    int sleeps = 0;
    int finishes = 0;
};

struct Display {
    double refreshHz;
    SwapKind kind;
    double copy = 0.0005;  // an at-once swap's own time
    // Share of the first sleep of each frame that passes before it returns,
    // as when an event wakes the wait early.
    double wakeShare = 1.0;
    // Seconds the first sleep of frame overshootFrame (from 0) runs long.
    int overshootFrame = -1;
    double overshoot = 0.0;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

PacedRun drive(const Display& display, double delay, const std::vector<Frame>& frames)
{
    PacedRun run;
    double now = 100.0;
    double pending = 0.0;
    bool woke = false;
    int frameIndex = -1;
    std::string* steps = nullptr;
    FramePacer pacer([&] { return now; },
                     [&](double seconds) {
                         EXPECT_GT(seconds, 0.0) << "never asked to sleep for nothing";
                         const double share = woke ? 1.0 : display.wakeShare;
                         if (!woke && frameIndex == display.overshootFrame)
                             now += display.overshoot;
                         woke = true;
                         now += seconds * share;
                         ++run.sleeps;
                         *steps += 'S';
                     },
                     [&] {
                         now += pending;
                         pending = 0.0;
                         ++run.finishes;
                         *steps += 'F';
                     });
    pacer.setRefreshRate(display.refreshHz);
    pacer.setFrameDelay(delay);
    // Refreshes at a phase of their own, off the loop's start.
    const double refresh = 1.0 / (std::isfinite(display.refreshHz) && display.refreshHz > 0 ? display.refreshHz : 60.0);
    const double phase = 0.0037;
    run.started = now;
    pacer.start();
    for (const Frame& frame : frames) {
        run.steps.emplace_back();
        steps = &run.steps.back();
        ++frameIndex;
        woke = false;
        now += frame.render;
        pending = frame.draw;
        pacer.beforeSwap();
        const double swapStarted = now;
        now += pending;
        pending = 0.0;
        if (display.kind == SwapKind::Vsync)
            now = phase + (std::floor((now - phase) / refresh) + 1.0) * refresh;
        else
            now += display.copy;
        run.releases.push_back(swapStarted);
        run.shown.push_back(now);
        run.swapWaited.push_back(pacer.afterSwap(swapStarted));
    }
    return run;
}

std::vector<Frame> steady(double render, double draw, int count = 20)
{
    return std::vector<Frame>(static_cast<std::size_t>(count), Frame{render, draw});
}

enum Judged { NotWaiting, Waiting, Either };

struct PacingCase {
    const char* what;
    Display display;
    double delay;
    Frame frame;
    double interval;    // expected time between pictures once running
    const char* steps;  // what the pacer does per frame once running
    Judged judged;      // what the pacer judges of the swap once running
};

const PacingCase kPacingCases[] = {
    {"swap returns at once: one frame per refresh",
     {60.0, SwapKind::AtOnce},
     0.0,
     {0.002, 0.004},
     1.0 / 60.0,
     "FS",
     NotWaiting},
    {"the output's own rate", {75.0, SwapKind::AtOnce}, 0.0, {0.002, 0.004}, 1.0 / 75.0, "FS", NotWaiting},
    {"unknown rate (0) counts as 60 Hz", {0.0, SwapKind::AtOnce}, 0.0, {0.002, 0.0}, 1.0 / 60.0, "FS", NotWaiting},
    {"unknown rate (negative) counts as 60 Hz",
     {-1.0, SwapKind::AtOnce},
     0.0,
     {0.002, 0.0},
     1.0 / 60.0,
     "FS",
     NotWaiting},
    {"unknown rate (NaN) counts as 60 Hz", {kNaN, SwapKind::AtOnce}, 0.0, {0.002, 0.0}, 1.0 / 60.0, "FS", NotWaiting},
    {"swap waits for the display: nothing added",
     {60.0, SwapKind::Vsync},
     0.0,
     {0.003, 0.004},
     1.0 / 60.0,
     "",
     Waiting},
    {"a delay below the refresh period changes nothing",
     {60.0, SwapKind::AtOnce},
     0.010,
     {0.002, 0.004},
     1.0 / 60.0,
     "FS",
     NotWaiting},
    {"a delay above the refresh period caps the rate",
     {60.0, SwapKind::AtOnce},
     0.050,
     {0.002, 0.004},
     0.050,
     "FS",
     NotWaiting},
    // Held to the delay, the swap waits for whatever is left of a period.
    {"a delay caps the rate of a waiting swap too",
     {60.0, SwapKind::Vsync},
     0.050,
     {0.003, 0.004},
     0.050,
     "FS",
     Either},
    {"a waiting swap with a short delay: nothing added",
     {60.0, SwapKind::Vsync},
     0.010,
     {0.003, 0.004},
     1.0 / 60.0,
     "",
     Waiting},
    // Drawn inside the swap, such frames look like waiting swaps; either
    // way nothing is to be added.
    {"frames slower than the display are not slowed further",
     {60.0, SwapKind::AtOnce},
     0.0,
     {0.010, 0.030},
     0.040 + 0.0005,
     "",
     Either},
    {"a slow copy that comes back within a period did not wait: paced",
     {60.0, SwapKind::AtOnce, 0.007},
     0.0,
     {0.002, 0.003},
     1.0 / 60.0,
     "FS",
     NotWaiting},
};

TEST(FramePacer, PacesToTheDisplayOrTheDelay)
{
    for (const PacingCase& c : kPacingCases) {
        const PacedRun run = drive(c.display, c.delay, steady(c.frame.render, c.frame.draw));
        // Once the judgment of the swap has settled.
        for (std::size_t i = 4; i < run.shown.size(); ++i) {
            ASSERT_NEAR(run.shown[i] - run.shown[i - 1], c.interval, 1e-9) << c.what << ", frame " << i;
            // Where it adds anything, the drawing is finished before the sleep.
            EXPECT_EQ(run.steps[i], c.steps) << c.what << ", frame " << i;
        }
        if (c.judged != Either) {
            EXPECT_EQ(run.swapWaited.back(), c.judged == Waiting) << c.what;
        }
    }
}

// Drawing that takes a different time every frame: paced after the swap,
// each change showed in the interval between pictures.
TEST(FramePacer, DrawingTimeThatVariesDoesNotShowInTheCadence)
{
    // Each frame's work, copy included, fits in a period.
    const std::vector<Frame> frames = {{0.002, 0.004}, {0.001, 0.009}, {0.003, 0.002}, {0.002, 0.008}, {0.001, 0.001},
                                       {0.003, 0.009}, {0.002, 0.003}, {0.001, 0.009}, {0.002, 0.006}, {0.003, 0.007}};
    for (double copy : {0.0005, 0.004}) {
        const PacedRun run = drive({60.0, SwapKind::AtOnce, copy}, 0.0, frames);
        for (std::size_t i = 2; i < run.shown.size(); ++i)
            EXPECT_NEAR(run.shown[i] - run.shown[i - 1], 1.0 / 60.0, 1e-9) << "copy " << copy << ", frame " << i;
    }
}

TEST(FramePacer, FirstFrameIsHeldOnlyByTheDelay)
{
    const struct {
        const char* what;
        SwapKind kind;
        double delay;
        double firstRelease;  // seconds after the start
    } cases[] = {
        {"no delay: let go at once", SwapKind::AtOnce, 0.0, 0.002},
        {"no delay, waiting swap: let go at once", SwapKind::Vsync, 0.0, 0.002},
        {"delay: held until it has passed", SwapKind::AtOnce, 0.050, 0.050},
        {"delay, waiting swap: held until it has passed", SwapKind::Vsync, 0.050, 0.050},
    };
    for (const auto& c : cases) {
        const PacedRun run = drive({60.0, c.kind}, c.delay, steady(0.002, 0.0, 3));
        EXPECT_NEAR(run.releases[0] - run.started, c.firstRelease, 1e-9) << c.what;
        // The second frame keeps the cadence from the first.
        EXPECT_GE(run.releases[1] - run.releases[0], c.delay - 1e-9) << c.what;
    }
}

TEST(FramePacer, LateFrameRestartsTheCadenceWithoutHurrying)
{
    // One frame takes 100 ms; the frame after it must still get a whole
    // period, not be drawn at once to catch up.
    const PacedRun run = drive({60.0, SwapKind::AtOnce}, 0.0,
                               {{0.002, 0.0}, {0.002, 0.0}, {0.002, 0.0}, {0.100, 0.0}, {0.002, 0.0}, {0.002, 0.0}});
    EXPECT_NEAR(run.releases[3] - run.releases[2], 0.100 + 0.0005, 1e-9);
    EXPECT_NEAR(run.releases[4] - run.releases[3], 1.0 / 60.0, 1e-9);
    EXPECT_NEAR(run.releases[5] - run.releases[4], 1.0 / 60.0, 1e-9);
}

// Under load a sleep can end long after it was asked to: the frame was late,
// and the next must not follow it at once to catch up.
TEST(FramePacer, SleepThatOvershootsRestartsTheCadence)
{
    const struct {
        double delay;
        double overshoot;  // seconds the third frame's sleep runs long
        double next;       // expected release interval after it
    } cases[] = {
        {0.0, 0.002, 1.0 / 60.0 - 0.002},  // within a quarter period: kept on the grid
        {0.0, 0.030, 1.0 / 60.0},
        {0.050, 0.040, 0.050},
    };
    for (const auto& c : cases) {
        Display display{60.0, SwapKind::AtOnce};
        display.overshootFrame = 3;
        display.overshoot = c.overshoot;
        const PacedRun run = drive(display, c.delay, steady(0.002, 0.002, 6));
        EXPECT_NEAR(run.releases[4] - run.releases[3], c.next, 1e-9) << "overshoot " << c.overshoot;
        EXPECT_NEAR(run.releases[5] - run.releases[4], std::max(1.0 / 60.0, c.delay), 1e-9)
            << "overshoot " << c.overshoot;
    }
}

TEST(FramePacer, SleepThatWakesEarlyIsResumed)
{
    Display display{60.0, SwapKind::AtOnce};
    display.wakeShare = 0.25;
    const PacedRun run = drive(display, 0.0, steady(0.002, 0.0, 10));
    for (std::size_t i = 2; i < run.shown.size(); ++i)
        EXPECT_NEAR(run.shown[i] - run.shown[i - 1], 1.0 / 60.0, 1e-9) << "frame " << i;
    // The first frame is let go unheld; each later one wakes once early.
    EXPECT_EQ(run.sleeps, 9 * 2);
}

}  // namespace
