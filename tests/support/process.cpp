/*
 * Process helpers for tests on POSIX. Child forks and execs a program with stdout and stderr
 * redirected to temporary files and stdin from /dev/null, then follows it with non-blocking
 * waitpid until it is reaped. waitUntil polls a predicate every 10 ms until a deadline and drives
 * Child::waitExit. cpuSeconds parses /proc stat, readFile and shell collect file or command
 * output, and TempDir makes a temporary directory and removes it recursively.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace testsupport {

bool waitUntil(const std::function<bool()>& condition, double seconds)
{
    // The condition is tested at least once, even with zero or negative seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Child::Child(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    char outTemplate[] = "/tmp/gf-child-out-XXXXXX";
    char errTemplate[] = "/tmp/gf-child-err-XXXXXX";
    // mkstemp rewrites the XXXXXX in place, so the templates become the real paths kept for out(),
    // err() and the destructor's unlink.
    const int outFd = mkstemp(outTemplate);
    const int errFd = mkstemp(errTemplate);
    outPath_ = outTemplate;
    errPath_ = errTemplate;

    std::vector<std::string> argvStorage{program};
    argvStorage.insert(argvStorage.end(), args.begin(), args.end());

    pid_ = fork();
    // Only the forked child changes its descriptors and environment, so the test process keeps its
    // own.
    if (pid_ == 0) {
        dup2(outFd, 1);
        dup2(errFd, 2);
        const int nullFd = open("/dev/null", O_RDONLY);
        dup2(nullFd, 0);
        for (const std::string& e : env) {
            const auto eq = e.find('=');
            if (eq == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        std::vector<char*> argv;
        for (std::string& a : argvStorage)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when exec fails; _exit skips the destructors and exit handlers of the
        // copied test process, and the status reads as 127.
        _exit(127);
    }
    // The parent drops its copies of the descriptors; the child writes through its own.
    close(outFd);
    close(errFd);
}

Child::~Child()
{
    // Only a child that has not been reaped is killed, and it is waited for so that it does not
    // stay a zombie.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    unlink(outPath_.c_str());
    unlink(errPath_.c_str());
}

bool Child::running()
{
    if (reaped_ || pid_ <= 0)
        return false;
    int st = 0;
    // With WNOHANG this returns 0 while the child runs. Once it is reaped, the status is stored
    // once: the exit code, or 128 plus the signal number, so SIGTERM gives 143.
    const pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
        reaped_ = true;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return false;
    }
    return true;
}

bool Child::waitExit(double seconds)
{
    return waitUntil([this] { return !running(); }, seconds);
}

void Child::signal(int sig)
{
    if (pid_ > 0 && !reaped_)
        kill(pid_, sig);
}

double cpuSeconds(pid_t pid)
{
    // /proc/PID/stat: after the command name in parentheses come the state
    // (field 3) and, as fields 14 and 15, user and system time in ticks.
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The last ')' is searched for because the command name may itself contain ')' or spaces.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(stat.substr(close + 1));
    std::string skipped;
    // Discards fields 3 to 13, eleven tokens, so the next two reads are fields 14 and 15.
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    unsigned long long user = 0, system = 0;
    if (!(fields >> user >> system))
        return -1.0;
    // Converts ticks to seconds: 250 ticks at 100 ticks per second give 2.5 s.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Child::out() const
{
    return readFile(outPath_);
}
std::string Child::err() const
{
    return readFile(errPath_);
}

std::string shell(const std::string& command, int* status)
{
    std::string result;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (status)
            *status = -1;
        return result;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        result.append(buf, n);
    const int st = pclose(p);
    if (status)
        *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return result;
}

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp edits the pattern in place. On failure path_ stays empty, so made() is false and the
    // destructor removes nothing.
    if (mkdtemp(pattern.data()))
        path_ = pattern;
}

TempDir::~TempDir()
{
    if (made())
        shell("rm -rf '" + path_ + "'");
}

}  // namespace testsupport
