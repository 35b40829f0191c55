/*
 * Implements the benchmark helpers: clocks read through clock_gettime, nearest-rank summaries of
 * sorted samples, a column-aligned text table, a JSON object built field by field, readers of
 * /proc stat lines, an environment count parser and a rotating run order. The /proc helpers share
 * readProcStat, whose split of the stat line around the command name fixes the field indexes that
 * childOf and cpuSeconds read. JsonLine quotes keys and string values through jsonQuote but stores
 * addRaw text as given, so that text must already be JSON.
 */
#include "bench_support.h"

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace bench {
namespace {

double clockMs(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    // Whole seconds and nanoseconds meet in milliseconds: 2 s and 500000 ns give 2000.5.
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

}  // namespace

double nowMs()
{
    return clockMs(CLOCK_MONOTONIC);
}

double threadCpuMs()
{
    return clockMs(CLOCK_THREAD_CPUTIME_ID);
}

Stats summarize(std::vector<double> samples)
{
    Stats s;
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // Nearest rank: the smallest sample with at least p of them at or below.
    auto rank = [n](double p) {
        const auto r = static_cast<std::size_t>(std::ceil(p * static_cast<double>(n)));
        // Clamping to 1..n keeps the index inside the samples: with n = 10, p = 0.95 gives
        // ceil(9.5) = 10, index 9, the largest; p = 0.99 gives the same.
        return std::min(n, std::max<std::size_t>(r, 1)) - 1;
    };
    // An even count averages the two middle samples: n = 4 takes samples[1] and samples[2].
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
    s.p95 = samples[rank(0.95)];
    s.p99 = samples[rank(0.99)];
    s.min = samples.front();
    s.max = samples.back();
    s.count = static_cast<int>(n);
    return s;
}

Table::Table(std::string title, std::vector<std::string> header) : title_(std::move(title))
{
    rows_.push_back(std::move(header));
}

void Table::addRow(std::vector<std::string> cells)
{
    rows_.push_back(std::move(cells));
}

void Table::print() const
{
    std::vector<std::size_t> widths;
    // Widths grow to the longest row, so rows may hold different cell counts; a short row just
    // prints fewer columns.
    for (const auto& row : rows_) {
        if (widths.size() < row.size())
            widths.resize(row.size(), 0);
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    }
    std::printf("%s\n", title_.c_str());
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        std::string line;
        for (std::size_t i = 0; i < rows_[r].size(); ++i) {
            const std::string& cell = rows_[r][i];
            // The first column reads left-aligned, the figures right-aligned.
            const std::string pad(widths[i] - cell.size(), ' ');
            line += i == 0 ? cell + pad : "  " + pad + cell;
        }
        std::printf("%s\n", line.c_str());
        if (r == 0) {
            std::size_t total = 0;
            for (std::size_t w : widths)
                total += w + 2;
            // The rule under the header sums each width plus its two-space gap, less the gap the
            // first column lacks.
            std::printf("%s\n", std::string(total - 2, '-').c_str());
        }
    }
}

std::string fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string jsonQuote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

JsonLine& JsonLine::add(const std::string& key, double value)
{
    // JSON has no text for NaN or infinity.
    if (!std::isfinite(value))
        return addRaw(key, "null");
    std::ostringstream text;
    // Six significant digits: 1234.5678 is written as 1234.57.
    text.precision(6);
    text << value;
    return addRaw(key, text.str());
}

JsonLine& JsonLine::add(const std::string& key, const std::string& value)
{
    return addRaw(key, jsonQuote(value));
}

JsonLine& JsonLine::addRaw(const std::string& key, const std::string& json)
{
    fields_.emplace_back(key, json);
    return *this;
}

std::string JsonLine::text() const
{
    std::string out = "{";
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i)
            out += ", ";
        out += jsonQuote(fields_[i].first) + ": " + fields_[i].second;
    }
    return out + "}";
}

void JsonLine::print() const
{
    std::printf("%s\n", text().c_str());
    // Flushing sends the line out at once, even when stdout is a pipe.
    std::fflush(stdout);
}

bool readProcStat(pid_t pid, ProcStat& stat)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    // A vanished process leaves the stream failed and the text empty, so the '(' search below
    // fails and false is returned.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // pid (name) state ...: the name may hold spaces and parentheses, so it
    // ends at the last ')'.
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    stat.name = text.substr(open + 1, close - open - 1);
    stat.fields.clear();
    std::istringstream rest(text.substr(close + 1));
    // Fields after the name are split on whitespace alone, none of them holding spaces.
    for (std::string field; rest >> field;)
        stat.fields.push_back(field);
    return true;
}

pid_t childOf(pid_t parent, const std::string& name)
{
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    pid_t found = 0;
    ProcStat stat;
    while (dirent* entry = readdir(proc)) {
        // Entries that are not numbers, such as "self", give 0 and are passed over.
        const pid_t candidate = static_cast<pid_t>(std::atoi(entry->d_name));
        if (candidate > 0 && readProcStat(candidate, stat) && stat.fields.size() > 1
            && std::atol(stat.fields[1].c_str()) == parent && (name.empty() || stat.name == name)) {
            found = candidate;
            break;
        }
    }
    closedir(proc);
    return found;
}

double cpuSeconds(pid_t pid)
{
    ProcStat stat;
    // utime and stime are fields 14 and 15, in clock ticks.
    if (!readProcStat(pid, stat) || stat.fields.size() < 13)
        return -1;
    // With fields[0] being field 3, indexes 11 and 12 are utime and stime; the size check above
    // keeps index 12 in range.
    const double ticks = std::strtod(stat.fields[11].c_str(), nullptr) + std::strtod(stat.fields[12].c_str(), nullptr);
    // Ticks become seconds at the system's tick rate: 250 ticks at 100 per second give 2.5.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int envCount(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Trailing text such as "12x", zero, negatives and counts above a million fall back, with a
    // note on stderr.
    if (*end != '\0' || value <= 0 || value > 1000000) {
        std::fprintf(stderr, "%s: not a positive count (%s); using %d\n", name, text, fallback);
        return fallback;
    }
    return static_cast<int>(value);
}

std::string sizeText(const Size& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

void inTurns(std::size_t rounds, std::size_t programs,
             const std::function<void(std::size_t round, std::size_t size, std::size_t program)>& visit)
{
    for (std::size_t r = 0; r < rounds; ++r)
        for (std::size_t k = 0; k < kSizeCount; ++k)
            for (std::size_t j = 0; j < programs; ++j)
                visit(r, (k + r) % kSizeCount, (j + k + r) % programs);
}

}  // namespace bench
