/*
 * Measures each frame-to-frame interval on the given clock and keeps the last, the extremes and
 * the running mean; frameTimesText turns them into the overlay's text.
 */
#include "app/frame_timer.h"

#include <GLFW/glfw3.h>

#include <cstdio>

FrameTimer::FrameTimer() : clock(&glfwGetTime) {}

FrameTimer::FrameTimer(Clock c) : clock(c) {}

void FrameTimer::tick()
{
    // The first tick has no earlier mark to measure against, so it only sets one and counts
    // nothing.
    if (started == 0) {
        markStart();
        started = 1;
        return;
    }
    measure();
    markStart();
}

void FrameTimer::markStart()
{
    startTime = static_cast<float>(clock());
}

void FrameTimer::measure()
{
    endTime = static_cast<float>(clock());
    lastMs = (endTime - startTime) * 1000.0f;
    // Two independent strict tests: an equal interval changes neither.
    if (lastMs > maxMs)
        maxMs = lastMs;
    if (minMs > lastMs)
        minMs = lastMs;
    totalMs = totalMs + lastMs;
    count = count + 1;
    // Recomputed from the running total on every measure, so this is the mean of all intervals
    // since construction.
    averageMs = totalMs / static_cast<float>(count);
}

std::string frameTimesText(const FrameTimer& timer)
{
    if (timer.getCount() == 0)
        return "";
    char text[128];
    std::snprintf(text, sizeof text, "LAST %.1f MS\nMIN %.1f MS\nMAX %.1f MS\nAVG %.1f MS",
                  static_cast<double>(timer.getLast()), static_cast<double>(timer.getMin()),
                  static_cast<double>(timer.getMax()), static_cast<double>(timer.getAverage()));
    return text;
}
