// Start-up of the real screensaver: from process start to its window, to the
// first swapped frame and to the first frame with visible particles, with
// the peak resident memory that /usr/bin/time -v reports for the run.
//
//   bench_startup [PATH-TO-glimmerfall]   (needs $DISPLAY; full screen there)
//
// Environment: BENCH_RUNS (runs, default 7).
//
// The screen is watched from outside (screen_watch.h says how). The clock
// starts right before the process is spawned.

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "screen_watch.h"

// Passed to posix_spawn as the child's environment, so /usr/bin/time and the screensaver under it
// inherit this process's DISPLAY and everything else.
extern char** environ;

namespace {

// How long one run waits for the window, the first frame and visible particles. A run that shows
// no particles by then counts as failed.
constexpr double kRunDeadlineMs = 30000.0;

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The value after "label:" in /usr/bin/time -v's report, or -1.
long reportValue(const std::string& report, const std::string& label)
{
    // Takes the first match only. atol skips the blanks after the colon and stops at the first
    // non-digit, so "Exit status: 0" gives 0. A label that is absent gives -1.
    const std::size_t at = report.find(label + ":");
    return at == std::string::npos ? -1 : std::atol(report.c_str() + at + label.size() + 1);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    // A file that cannot be opened reads as an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// -1 marks a figure this run did not reach; main leaves such figures out of the medians.
struct Run {
    double shownMs = -1;
    double firstFrameMs = -1;
    double visibleMs = -1;
    double peakRssMib = -1;
    long exitStatus = -1;
    std::string error;
};

// Clears the screen, spawns /usr/bin/time around the screensaver, and times its stages. It then
// stops the screensaver and reads the time report.
Run runOnce(Display* display, bench::ScreenWatch& screen, const std::string& executable)
{
    Run run;
    if (!bench::prepareScreen(display, screen, run.error))
        return run;

    // mkstemp needs a writable array and rewrites its XXXXXX. Only the name is kept: the file is
    // closed at once and time writes its report there through -o.
    char reportPath[] = "/tmp/glimmerfall-startup-XXXXXX";
    const int reportFd = mkstemp(reportPath);
    if (reportFd < 0) {
        run.error = "no temporary file";
        return run;
    }
    close(reportFd);
    char errorPath[] = "/tmp/glimmerfall-startup-err-XXXXXX";
    // If this fails, the child keeps this process's standard error.
    const int errorFd = mkstemp(errorPath);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The model loader's trace goes to standard output, as when no console is open.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Standard error of time, and so of the screensaver under it, goes to the file read when the
    // screensaver quits on its own.
    if (errorFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    const std::string timeProgram = "/usr/bin/time";
    // With -o, time's report goes to the file, so standard error carries only the screensaver's
    // messages.
    std::vector<std::string> args = {timeProgram, "-v", "-o", reportPath, executable, "/s"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t timePid = 0;
    const double start = bench::nowMs();
    const int spawned = posix_spawn(&timePid, timeProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child holds its own copy of the descriptor once spawned, so the parent's copy can be
    // closed.
    if (errorFd >= 0)
        close(errorFd);
    if (spawned != 0) {
        run.error = "could not start /usr/bin/time: " + std::string(std::strerror(spawned));
        unlink(reportPath);
        unlink(errorPath);
        return run;
    }

    int status = 0;
    bool ended = false;
    const bench::StartupTimes times = bench::watchStartup(display, screen, start, kRunDeadlineMs, [&] {
        // ended stays true once set because waitpid reaps time only once; a later call would not
        // return timePid again. Returning false tells watchStartup the process is gone.
        ended = ended || waitpid(timePid, &status, WNOHANG) == timePid;
        return !ended;
    });
    run.shownMs = times.shownMs;
    run.firstFrameMs = times.firstFrameMs;
    run.visibleMs = times.visibleMs;

    if (!ended) {
        // SIGTERM goes to the screensaver, the child of time, not to time itself. time then sees
        // its child exit and writes the report. The loop below polls every 5 ms for up to 10 s.
        if (const pid_t saver = bench::childOf(timePid))
            kill(saver, SIGTERM);
        const double stop = bench::nowMs();
        while (!(ended = waitpid(timePid, &status, WNOHANG) == timePid) && bench::nowMs() - stop < 10000.0)
            sleepMs(5);
        if (!ended) {
            if (const pid_t saver = bench::childOf(timePid))
                kill(saver, SIGKILL);
            // After SIGKILL this blocks until time is reaped, so the report is complete before it
            // is read.
            waitpid(timePid, &status, 0);
            run.error = "the screensaver did not end on SIGTERM";
        }
    } else {
        // Reaching here means the process ended while still being watched, before it was told to
        // stop.
        run.error = "the screensaver ended by itself: " + readFile(errorPath);
    }
    const std::string report = readFile(reportPath);
    const long rssKib = reportValue(report, "Maximum resident set size (kbytes)");
    // Kibibytes to MiB: 204800 becomes 200.0.
    run.peakRssMib = rssKib < 0 ? -1 : static_cast<double>(rssKib) / 1024.0;
    run.exitStatus = reportValue(report, "Exit status");
    // Only a run with no other error gets this message. With a 30000 ms deadline it reads "30 s".
    if (run.error.empty() && run.visibleMs < 0)
        run.error = "no visible particles within " + bench::fixed(kRunDeadlineMs / 1000.0, 0) + " s";
    unlink(reportPath);
    unlink(errorPath);
    return run;
}

std::string cell(double ms)
{
    return ms < 0 ? "-" : bench::fixed(ms, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string executable = argc > 1 ? argv[1] : GLIMMERFALL_EXECUTABLE;
    const int runs = bench::envCount("BENCH_RUNS", 7);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_startup: no display (set DISPLAY, or run scripts/bench)\n");
        return 1;
    }
    if (access("/usr/bin/time", X_OK) != 0) {
        std::fprintf(stderr, "bench_startup: /usr/bin/time is missing (scripts/setup installs it)\n");
        return 1;
    }
    int failures = 0;
    std::vector<double> shown, first, visible, rss;
    {
        bench::ScreenWatch screen(display);
        bench::Table table("Start-up of glimmerfall /s on a " + std::to_string(screen.width()) + "x"
                               + std::to_string(screen.height()) + " screen (ms from process start)",
                           {"run", "window", "first frame", "particles", "peak RSS MiB", "exit"});
        for (int i = 0; i < runs; ++i) {
            const Run run = runOnce(display, screen, executable);
            if (!run.error.empty()) {
                std::fprintf(stderr, "bench_startup: run %d: %s\n", i + 1, run.error.c_str());
                ++failures;
            }
            // Each column pools only the runs that reached it. The row above still shows "-" for a
            // failed stage.
            if (run.shownMs >= 0)
                shown.push_back(run.shownMs);
            if (run.firstFrameMs >= 0)
                first.push_back(run.firstFrameMs);
            if (run.visibleMs >= 0)
                visible.push_back(run.visibleMs);
            if (run.peakRssMib >= 0)
                rss.push_back(run.peakRssMib);
            table.addRow({std::to_string(i + 1), cell(run.shownMs), cell(run.firstFrameMs), cell(run.visibleMs),
                          run.peakRssMib < 0 ? "-" : bench::fixed(run.peakRssMib, 1), std::to_string(run.exitStatus)});
        }
        // The medians cover the runs that reached each stage, so each column may count a different
        // number of runs.
        const bench::Stats s = bench::summarize(shown), f = bench::summarize(first), v = bench::summarize(visible),
                           r = bench::summarize(rss);
        table.addRow({"median", bench::fixed(s.median, 0), bench::fixed(f.median, 0), bench::fixed(v.median, 0),
                      bench::fixed(r.median, 1), ""});
        table.print();
        if (!screen.sharedMemory())
            std::printf("  (no MIT-SHM: the whole screen was read with XGetImage)\n");

        bench::JsonLine json;
        json.add("bench", "startup").add("runs", runs).add("failed_runs", failures);
        json.add("screen", std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
        // first_frame_p95_ms and visible_p95_ms also give the 95th percentile; the other figures
        // are medians only.
        json.add("window_ms", s.median).add("first_frame_ms", f.median).add("first_frame_p95_ms", f.p95);
        json.add("visible_ms", v.median).add("visible_p95_ms", v.p95).add("peak_rss_mib", r.median);
        json.print();
    }
    XCloseDisplay(display);
    return failures ? 1 : 0;
}
