// What the real screensaver costs its user: CPU seconds per wall second while
// it runs full screen, and the time from process start to its first frame,
// on X servers of three sizes.
//
//   bench_user_cost [PATH-TO-glimmerfall...]   (starts an Xvfb of its own per run)
//
// Environment: BENCH_USER_SECONDS (the measured window, default 10),
// BENCH_USER_RUNS (runs per size, default 1; the sizes take turns).
//
// Given several executables (two builds to compare, say), it runs them in
// turn at each size, the first one moving on each time, so that both meet
// the machine's load alike.
//
// Each run starts an Xvfb of the size, starts `glimmerfall /s` on it, watches
// the screen for its first frame and its first visible particles (as the
// start-up bench does), then stops looking and leaves it alone for one
// second before the window opens. The CPU time is utime + stime from
// /proc/PID/stat at both ends of the window: every thread of the process,
// the renderer's included. The X server's CPU over the same window is shown
// beside it: it copies every swapped frame to the screen. Whatever the
// executable does (flat out, or paced to the display) is what is measured.
//
// The frame rate comes from the renderer: Mesa's Gallium drivers (llvmpipe
// among them) write their frames per second every half second into a file
// when asked to through GALLIUM_HUD with GALLIUM_HUD_VISIBLE=false, which
// draws nothing. Other drivers ignore it, and the column stays empty.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "deadlines.h"
#include "process.h"
#include "screen_watch.h"
#include "x11_display.h"

namespace {

constexpr int kQuietMs = 1000;

using bench::kSizeCount;
using bench::kSizes;
using bench::Size;
using bench::sizeText;

// Busy and total CPU time of the whole machine so far, in ticks.
struct MachineTicks {
    double busy = 0;
    double total = 0;
};

MachineTicks machineTicks()
{
    std::ifstream in("/proc/stat");
    std::string cpu;
    MachineTicks t;
    in >> cpu;
    // user nice system idle iowait irq softirq steal: idle and iowait are not busy.
    for (int i = 0; i < 8; ++i) {
        double value = 0;
        in >> value;
        t.total += value;
        if (i != 3 && i != 4)
            t.busy += value;
    }
    return t;
}

// The frame rates the renderer has written so far, one per half second.
std::vector<double> frameRates(const std::string& path)
{
    std::ifstream in(path);
    std::vector<double> rates;
    for (double rate; in >> rate;)
        rates.push_back(rate);
    return rates;
}

struct Run {
    double firstFrameMs = -1;
    double visibleMs = -1;
    double saverCores = -1;  // CPU seconds per wall second
    double serverCores = -1;
    double machineBusy = -1;  // share of all cores busy with anything during the window
    double fps = -1;          // mean frame rate the renderer reported during the window
    int exitStatus = -1;
    std::string error;
};

Run runOnce(const std::string& executable, const Size& size, double windowSeconds)
{
    Run run;
    testsupport::XServer server(size.width, size.height);
    if (!server.running()) {
        run.error = "Xvfb did not start: " + server.errors();
        return run;
    }
    testsupport::XConnection connection(server.name());
    if (!connection.get()) {
        run.error = "no connection to " + server.name();
        return run;
    }
    bench::ScreenWatch screen(connection.get());
    if (!bench::prepareScreen(connection.get(), screen, run.error))
        return run;

    testsupport::TempDir hud("glimmerfall-user-cost");
    const std::string fpsPath = hud.path() + "/fps";
    const double start = bench::nowMs();
    testsupport::Child saver(executable, {"/s"},
                             {"DISPLAY=" + server.name(), "GALLIUM_HUD=fps", "GALLIUM_HUD_VISIBLE=false",
                              "GALLIUM_HUD_PERIOD=0.5", "GALLIUM_HUD_DUMP_DIR=" + hud.path()});
    const bench::StartupTimes times = bench::watchStartup(
        connection.get(), screen, start, testsupport::kStartSeconds * 1000.0, [&] { return saver.running(); });
    run.firstFrameMs = times.firstFrameMs;
    run.visibleMs = times.visibleMs;
    if (times.visibleMs < 0) {
        run.error = saver.running() ? "no visible particles in time" : "it ended by itself: " + saver.err();
        return run;
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
    // The X server is a child of this process too.
    const pid_t serverPid = bench::childOf(getpid(), "Xvfb");
    const MachineTicks machine0 = machineTicks();
    const std::size_t ratesBefore = frameRates(fpsPath).size();
    const double wall0 = bench::nowMs();
    const double saver0 = bench::cpuSeconds(saver.pid()), server0 = bench::cpuSeconds(serverPid);
    std::this_thread::sleep_for(std::chrono::duration<double>(windowSeconds));
    const double saver1 = bench::cpuSeconds(saver.pid()), server1 = bench::cpuSeconds(serverPid);
    const double wall = (bench::nowMs() - wall0) / 1000.0;
    const MachineTicks machine1 = machineTicks();
    const std::vector<double> rates = frameRates(fpsPath);
    if (rates.size() > ratesBefore) {
        double sum = 0;
        for (std::size_t i = ratesBefore; i < rates.size(); ++i)
            sum += rates[i];
        run.fps = sum / static_cast<double>(rates.size() - ratesBefore);
    }
    if (machine1.total > machine0.total)
        run.machineBusy = (machine1.busy - machine0.busy) / (machine1.total - machine0.total);
    if (!saver.running()) {
        run.error = "it ended by itself during the window: " + saver.err();
        return run;
    }
    if (saver0 >= 0 && saver1 >= 0)
        run.saverCores = (saver1 - saver0) / wall;
    if (server0 >= 0 && server1 >= 0)
        run.serverCores = (server1 - server0) / wall;

    saver.signal(SIGTERM);
    if (!saver.waitExit(testsupport::kExitSeconds)) {
        saver.signal(SIGKILL);
        run.error = "it did not end on SIGTERM";
    }
    run.exitStatus = saver.exitStatus();
    return run;
}

std::string cell(double value, int decimals)
{
    return value < 0 ? "-" : bench::fixed(value, decimals);
}

// Start-up times: the median, with the range when there were several runs.
std::string withRange(const std::vector<double>& ms)
{
    if (ms.empty())
        return "-";
    const bench::Stats s = bench::summarize(ms);
    const std::string median = bench::fixed(s.median, 0);
    return s.count > 1 ? median + " (" + bench::fixed(s.min, 0) + "-" + bench::fixed(s.max, 0) + ")" : median;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> executables(argv + 1, argv + argc);
    if (executables.empty())
        executables.push_back(GLIMMERFALL_EXECUTABLE);
    const int windowSeconds = bench::envCount("BENCH_USER_SECONDS", 10);
    const int runs = bench::envCount("BENCH_USER_RUNS", 1);
    const std::size_t programs = executables.size();

    std::vector<std::vector<std::vector<Run>>> results(programs, std::vector<std::vector<Run>>(kSizeCount));
    int failures = 0;
    bench::inTurns(static_cast<std::size_t>(runs), programs, [&](std::size_t r, std::size_t s, std::size_t e) {
        Run run = runOnce(executables[e], kSizes[s], windowSeconds);
        if (!run.error.empty()) {
            std::fprintf(stderr, "bench_user_cost: %s on %s, run %zu: %s\n", executables[e].c_str(),
                         sizeText(kSizes[s]).c_str(), r + 1, run.error.c_str());
            ++failures;
        }
        results[e][s].push_back(std::move(run));
    });

    bench::Table table(
        "The user's cost of glimmerfall /s, full screen on Xvfb (" + std::to_string(windowSeconds) + " s window, "
            + std::to_string(runs) + " run(s) per size, medians, start-up ranges)",
        {"screen", "CPU cores", "fps", "Xvfb cores", "machine busy", "first frame ms", "particles ms", "exit"});
    bench::JsonLine json;
    json.add("bench", "user_cost").add("window_s", windowSeconds).add("runs", runs).add("failed_runs", failures);
    std::string sizesJson = "[";
    for (std::size_t s = 0; s < kSizeCount; ++s) {
        for (std::size_t e = 0; e < programs; ++e) {
            std::vector<double> saver, fps, server, busy, first, visible;
            std::string exits;
            for (const Run& run : results[e][s]) {
                if (run.saverCores >= 0)
                    saver.push_back(run.saverCores);
                if (run.fps >= 0)
                    fps.push_back(run.fps);
                if (run.serverCores >= 0)
                    server.push_back(run.serverCores);
                if (run.machineBusy >= 0)
                    busy.push_back(run.machineBusy);
                if (run.firstFrameMs >= 0)
                    first.push_back(run.firstFrameMs);
                if (run.visibleMs >= 0)
                    visible.push_back(run.visibleMs);
                exits += (exits.empty() ? "" : " ") + std::to_string(run.exitStatus);
            }
            auto median = [](const std::vector<double>& v) { return v.empty() ? -1.0 : bench::summarize(v).median; };
            const std::string label = programs > 1 ? " #" + std::to_string(e + 1) : "";
            table.addRow({sizeText(kSizes[s]) + label, cell(median(saver), 2), cell(median(fps), 1),
                          cell(median(server), 2), busy.empty() ? "-" : bench::fixed(median(busy) * 100.0, 0) + "%",
                          withRange(first), withRange(visible), exits});
            bench::JsonLine entry;
            entry.add("executable", executables[e]).add("width", kSizes[s].width).add("height", kSizes[s].height);
            // A figure no run gave is null in the JSON line.
            auto figure = [&](const std::vector<double>& v) { return v.empty() ? std::nan("") : median(v); };
            entry.add("cpu_cores", figure(saver)).add("fps", figure(fps)).add("xvfb_cores", figure(server));
            entry.add("machine_busy", figure(busy)).add("first_frame_ms", figure(first));
            entry.add("visible_ms", figure(visible));
            entry.add("visible_min_ms", visible.empty() ? std::nan("") : bench::summarize(visible).min);
            entry.add("visible_max_ms", visible.empty() ? std::nan("") : bench::summarize(visible).max);
            sizesJson += (sizesJson.size() > 1 ? ", " : "") + entry.text();
        }
    }
    table.print();
    if (programs > 1)
        for (std::size_t e = 0; e < programs; ++e)
            std::printf("  #%zu: %s\n", e + 1, executables[e].c_str());
    std::printf(
        "  CPU cores: CPU seconds per wall second of the screensaver process (all threads);\n"
        "  fps: frames per second the renderer counted meanwhile (Mesa Gallium drivers only);\n"
        "  Xvfb cores: the same for the X server, which copies each swapped frame to the screen;\n"
        "  machine busy: the share of all %ld cores busy with anything meanwhile; near 100%% the\n"
        "  screensaver got less CPU than it asked for, and its figure is a lower bound\n",
        sysconf(_SC_NPROCESSORS_ONLN));
    json.addRaw("sizes", sizesJson + "]");
    json.print();
    return failures ? 1 : 0;
}
