#pragma once
// What the benchmark programs share: clocks, order statistics, the printed
// table and the one JSON line of figures each program ends with.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <iostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Milliseconds on the monotonic clock.
double nowMs();
// CPU time of the calling thread, in milliseconds.
double threadCpuMs();

struct Stats {
    double median = 0.0;
    double p95 = 0.0;
    double p99 = 0.0;
    double min = 0.0;
    double max = 0.0;
    int count = 0;
};
// Median, 95th and 99th percentile by nearest rank; all zero for no samples.
Stats summarize(std::vector<double> samples);

// A fixed-width text table: a title, a header row and rows of cells.
class Table {
public:
    Table(std::string title, std::vector<std::string> header);
    void addRow(std::vector<std::string> cells);
    void print() const;

private:
    std::string title_;
    std::vector<std::vector<std::string>> rows_;
};

// Number text with a fixed count of decimals.
std::string fixed(double value, int decimals);

// One JSON object on one line, keys in the order added.
class JsonLine {
public:
    JsonLine& add(const std::string& key, double value);
    JsonLine& add(const std::string& key, const std::string& value);
    JsonLine& addRaw(const std::string& key, const std::string& json);
    std::string text() const;
    void print() const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

std::string jsonQuote(const std::string& text);

// Discards what std::cout is given while in scope (the model loader's
// progress trace), still formatting it as the program would.
class QuietStdout {
public:
    QuietStdout() : saved_(std::cout.rdbuf(&sink_)) {}
    ~QuietStdout() { std::cout.rdbuf(saved_); }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    struct Sink : std::streambuf {
        int_type overflow(int_type c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    };
    Sink sink_;
    std::streambuf* saved_;
};

// What /proc/PID/stat tells of a process: its command name and the fields
// after it, fields[0] being field 3 (the state). False when it is gone.
struct ProcStat {
    std::string name;
    std::vector<std::string> fields;
};
bool readProcStat(pid_t pid, ProcStat& stat);
// A process whose parent is parent (and whose command name is name, unless
// that is empty), or 0.
pid_t childOf(pid_t parent, const std::string& name = "");
// CPU seconds the process has used so far, all its threads together
// (utime + stime), or -1 when it is gone.
double cpuSeconds(pid_t pid);

// A positive whole number from the environment, or the fallback.
int envCount(const char* name, int fallback);

// The screen sizes the benchmarks draw at, and a size as "1280x720".
struct Size {
    int width;
    int height;
};
inline constexpr Size kSizes[] = {{640, 360}, {1280, 720}, {1920, 1080}};
inline constexpr std::size_t kSizeCount = sizeof kSizes / sizeof kSizes[0];
std::string sizeText(const Size& size);

// Calls visit(round, size, program) for each of rounds x kSizeCount x
// programs runs, in turns: the sizes take turns, and so do the programs
// within a size, the first one moving on each time, so that every program
// meets the machine's changing load alike.
void inTurns(std::size_t rounds, std::size_t programs,
             const std::function<void(std::size_t round, std::size_t size, std::size_t program)>& visit);

}  // namespace bench
