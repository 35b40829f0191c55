// How evenly the real screensaver shows its frames: the intervals between
// the buffer swaps it hands to the X server, as a viewer sees them, on X
// servers of three sizes.
//
//   bench_smoothness [PROGRAM...]   (starts an Xvfb of its own per run)
//
// A PROGRAM whose name ends in ".scr" is the Windows edition and runs under
// `wine` (its WINEPREFIX taken from the environment; the Wine session of
// that prefix is ended before each run). Given several programs
// (two builds to compare, say), they take turns at each size, the first one
// moving on each time, so that all of them meet the machine's load alike.
//
// Environment: BENCH_SMOOTH_SECONDS (the measured window, default 5),
// BENCH_SMOOTH_ROUNDS (runs per program and size, default 3),
// BENCH_SWAP_TIMES (the preload libraries, separated by spaces, default the
// 64-bit one built with this program; for the Windows edition add a 32-bit
// build of swap_times.cpp: the loader ignores the one of the wrong class).
//
// Each run starts an Xvfb of the size and `PROGRAM /s` on it with the swap
// recorder preloaded (swap_times.cpp), waits for its first frame, lets it run
// one second more, then records the swaps of the window. The figures: the
// median, 99th percentile and longest interval, and the share of intervals
// longer than 1.5 refresh periods (Xvfb's 60 Hz: 25 ms), which a viewer sees
// as a frame shown twice. Intervals of all rounds are pooled for the figures;
// the spread is the range of each round's own share and 99th percentile. CPU
// per frame is the process's utime + stime over the window (all threads)
// divided by its frames. The 1-minute load average is read as each run
// starts.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "deadlines.h"
#include "process.h"
#include "x11_display.h"

namespace {

constexpr double kSettleSeconds = 1.0;
constexpr double kRefreshPeriodMs = 1000.0 / 60.0;
constexpr double kLongShare = 1.5;

using bench::kSizeCount;
using bench::kSizes;
using bench::Size;
using bench::sizeText;

struct Run {
    std::vector<double> intervalsMs;
    double cpuMsPerFrame = -1;
    double load = -1;
    std::string error;
};

double loadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

// The swap times recorded so far, in ms.
std::vector<double> swapTimes(const std::string& path)
{
    std::ifstream in(path);
    std::vector<double> times;
    for (long long ns; in >> ns;)
        times.push_back(static_cast<double>(ns) / 1e6);
    return times;
}

bool isWindowsEdition(const std::string& program)
{
    return program.size() > 4 && program.compare(program.size() - 4, 4, ".scr") == 0;
}

double longShare(const std::vector<double>& intervals)
{
    if (intervals.empty())
        return -1;
    const auto longOnes =
        std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > kLongShare * kRefreshPeriodMs; });
    return static_cast<double>(longOnes) / static_cast<double>(intervals.size());
}

Run runOnce(const std::string& program, const Size& size, double windowSeconds, const std::string& preload)
{
    Run run;
    run.load = loadAverage();
    testsupport::XServer server(size.width, size.height, {"-noreset"});
    if (!server.running()) {
        run.error = "Xvfb did not start: " + server.errors();
        return run;
    }
    testsupport::TempDir dir("glimmerfall-smoothness");
    const std::string timesPath = dir.path() + "/swaps";
    std::vector<std::string> env = {"DISPLAY=" + server.name(), "LD_PRELOAD=" + preload,
                                    "GF_BENCH_SWAP_TIMES=" + timesPath};
    const bool wine = isWindowsEdition(program);
    if (wine)
        env.push_back("WINEDEBUG=-all");
    testsupport::Child saver(wine ? "/usr/bin/wine" : program,
                             wine ? std::vector<std::string>{program, "/s"} : std::vector<std::string>{"/s"}, env);
    if (!testsupport::waitUntil([&] { return !swapTimes(timesPath).empty() || !saver.running(); },
                                testsupport::kStartSeconds)
        || !saver.running()) {
        run.error = saver.running() ? "no frame in time" : "it ended by itself: " + saver.err();
        return run;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    const std::size_t before = swapTimes(timesPath).size();
    const double cpu0 = bench::cpuSeconds(saver.pid());
    std::this_thread::sleep_for(std::chrono::duration<double>(windowSeconds));
    const double cpu1 = bench::cpuSeconds(saver.pid());
    const std::vector<double> times = swapTimes(timesPath);
    if (!saver.running()) {
        run.error = "it ended by itself during the window: " + saver.err();
        return run;
    }
    // The interval into the first swap of the window counts, as the one
    // into the last.
    for (std::size_t i = before; i < times.size(); ++i)
        if (i > 0)
            run.intervalsMs.push_back(times[i] - times[i - 1]);
    const std::size_t frames = times.size() - std::min(before, times.size());
    if (frames > 0 && cpu0 >= 0 && cpu1 >= 0)
        run.cpuMsPerFrame = (cpu1 - cpu0) * 1000.0 / static_cast<double>(frames);

    saver.signal(SIGTERM);
    if (!saver.waitExit(testsupport::kExitSeconds)) {
        saver.signal(SIGKILL);
        run.error = "it did not end on SIGTERM";
    }
    return run;
}

// Wine's desktop process outlives the program and keeps the X server it
// first met: a run on a new server would draw a frame and stall. Ends the
// Wine session of the caller's WINEPREFIX, so that each run starts its own.
void endWineSession()
{
    int status = 0;
    testsupport::shell("wineserver -k 2>/dev/null; wineserver -w 2>/dev/null", &status);
}

std::string range(const std::vector<double>& values, double scale, int decimals)
{
    if (values.empty())
        return "-";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return bench::fixed(*low * scale, decimals) + "-" + bench::fixed(*high * scale, decimals);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> programs(argv + 1, argv + argc);
    if (programs.empty())
        programs.push_back(GLIMMERFALL_EXECUTABLE);
    const char* preloadEnv = std::getenv("BENCH_SWAP_TIMES");
    const std::string preload = preloadEnv && *preloadEnv ? preloadEnv : GLIMMERFALL_SWAP_TIMES;
    const int windowSeconds = bench::envCount("BENCH_SMOOTH_SECONDS", 5);
    const int rounds = bench::envCount("BENCH_SMOOTH_ROUNDS", 3);
    const std::size_t count = programs.size();

    std::vector<std::vector<std::vector<Run>>> results(count, std::vector<std::vector<Run>>(kSizeCount));
    int failures = 0;
    bench::inTurns(static_cast<std::size_t>(rounds), count, [&](std::size_t r, std::size_t s, std::size_t e) {
        if (isWindowsEdition(programs[e]))
            endWineSession();
        Run run = runOnce(programs[e], kSizes[s], windowSeconds, preload);
        if (!run.error.empty()) {
            std::fprintf(stderr, "bench_smoothness: %s on %s, round %zu: %s\n", programs[e].c_str(),
                         sizeText(kSizes[s]).c_str(), r + 1, run.error.c_str());
            ++failures;
        }
        results[e][s].push_back(std::move(run));
    });

    bench::Table table("Intervals between the swaps of PROGRAM /s, full screen on Xvfb ("
                           + std::to_string(windowSeconds) + " s window, " + std::to_string(rounds)
                           + " round(s), all rounds pooled; spread: range over the rounds)",
                       {"screen", "intervals", "median ms", "p99 ms", "max ms", "over 25 ms", "spread", "p99 spread",
                        "CPU ms/frame", "load"});
    bench::JsonLine json;
    json.add("bench", "smoothness").add("window_s", windowSeconds).add("rounds", rounds).add("failed_runs", failures);
    std::string rowsJson = "[";
    for (std::size_t s = 0; s < kSizeCount; ++s) {
        for (std::size_t e = 0; e < count; ++e) {
            std::vector<double> pooled, shares, p99s, cpu, loads;
            for (const Run& run : results[e][s]) {
                pooled.insert(pooled.end(), run.intervalsMs.begin(), run.intervalsMs.end());
                if (!run.intervalsMs.empty()) {
                    shares.push_back(longShare(run.intervalsMs));
                    p99s.push_back(bench::summarize(run.intervalsMs).p99);
                }
                if (run.cpuMsPerFrame >= 0)
                    cpu.push_back(run.cpuMsPerFrame);
                if (run.load >= 0)
                    loads.push_back(run.load);
            }
            const bench::Stats stats = bench::summarize(pooled);
            const double share = longShare(pooled);
            const double cpuMedian = cpu.empty() ? -1.0 : bench::summarize(cpu).median;
            const std::string label = count > 1 ? " #" + std::to_string(e + 1) : "";
            table.addRow({sizeText(kSizes[s]) + label, std::to_string(pooled.size()), bench::fixed(stats.median, 1),
                          bench::fixed(stats.p99, 1), bench::fixed(stats.max, 1),
                          share < 0 ? "-" : bench::fixed(share * 100.0, 1) + "%", range(shares, 100.0, 1) + "%",
                          range(p99s, 1.0, 1),
                          cpuMedian < 0 ? "-" : bench::fixed(cpuMedian, 2) + " (" + range(cpu, 1.0, 2) + ")",
                          range(loads, 1.0, 1)});
            bench::JsonLine entry;
            entry.add("program", programs[e]).add("width", kSizes[s].width).add("height", kSizes[s].height);
            auto figure = [](double value) { return value < 0 ? std::nan("") : value; };
            entry.add("intervals", static_cast<double>(pooled.size())).add("median_ms", stats.median);
            entry.add("p99_ms", stats.p99).add("max_ms", stats.max).add("over_1_5_periods", figure(share));
            entry.add("cpu_ms_per_frame", figure(cpuMedian));
            entry.add("load_min", loads.empty() ? std::nan("") : *std::min_element(loads.begin(), loads.end()));
            entry.add("load_max", loads.empty() ? std::nan("") : *std::max_element(loads.begin(), loads.end()));
            rowsJson += (rowsJson.size() > 1 ? ", " : "") + entry.text();
        }
    }
    table.print();
    if (count > 1)
        for (std::size_t e = 0; e < count; ++e)
            std::printf("  #%zu: %s\n", e + 1, programs[e].c_str());
    std::printf(
        "  over 25 ms: intervals longer than 1.5 periods of 60 Hz; spread and p99 spread: the lowest and\n"
        "  highest figure of a single round; CPU ms/frame: median over the rounds (range); load: the\n"
        "  1-minute load average as the runs started (%ld cores)\n",
        sysconf(_SC_NPROCESSORS_ONLN));
    json.addRaw("rows", rowsJson + "]");
    json.print();
    return failures ? 1 : 0;
}
