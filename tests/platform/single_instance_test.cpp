#include "platform/single_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "process.h"
#include "x11_display.h"

namespace {

const char* const kName = "K_OPENGL_SCREENSAVER";
constexpr uid_t kOther = 65534;  // nobody

// Two X servers of the test's own: two sessions of the same user.
class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.running()) << session.errors();
        ASSERT_TRUE(otherSession.running()) << otherSession.errors();
    }
    void TearDown() override
    {
        for (pid_t p : {holder, extra})
            if (p > 0) {
                kill(p, SIGKILL);
                waitpid(p, nullptr, 0);
            }
    }

    // Claims the lock in a child process of its own on display, which then
    // keeps it (and optionally starts a program that outlives it). Returns
    // the claim.
    bool startHolder(
        const std::string& display, const std::function<void()>& setup = [] {}, bool startProgram = false)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        holder = fork();
        if (holder == 0) {
            close(fds[0]);
            setenv("DISPLAY", display.c_str(), 1);
            setup();
            char result[16] = {platform::claimSingleInstance(kName) ? '1' : '0'};
            pid_t program = 0;
            if (startProgram) {
                // Until its exec, the program's process still holds a copy of
                // the lock; the close-on-exec pipe reads end of file only once
                // the exec has dropped it.
                int execed[2];
                if (pipe2(execed, O_CLOEXEC) != 0)
                    _exit(127);
                program = fork();
                if (program == 0) {
                    execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
                    _exit(127);
                }
                close(execed[1]);
                char ignored;
                while (read(execed[0], &ignored, 1) > 0) {
                }
                close(execed[0]);
            }
            const std::string message = std::string(result, 1) + " " + std::to_string(program);
            (void)!write(fds[1], message.c_str(), message.size());
            close(fds[1]);
            for (;;)
                pause();
        }
        close(fds[1]);
        char buf[64] = {};
        const ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        if (n <= 0)
            return false;
        extra = static_cast<pid_t>(std::atoi(buf + 2));
        return buf[0] == '1';
    }

    // The claim a fresh process gets on display after setup (its environment,
    // its user) has run in it.
    static bool probe(
        const std::string& display, const std::function<void()>& setup = [] {})
    {
        const pid_t p = fork();
        if (p == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            setup();
            _exit(platform::claimSingleInstance(kName) ? 0 : 1);
        }
        int status = 0;
        waitpid(p, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    void killHolder()
    {
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        holder = -1;
    }

    // -noreset: a server whose last client has gone refuses connections while
    // it resets, and here clients come and go all the time.
    testsupport::XServer session{320, 240, {"-noreset"}};
    testsupport::XServer otherSession{320, 240, {"-noreset"}};
    pid_t holder = -1;
    pid_t extra = -1;
};

// The same session however the display is named and whatever else the
// environment holds.
TEST_F(SingleInstance, SecondClaimInTheSameSessionFails)
{
    ASSERT_TRUE(startHolder(session.name(), [] { unsetenv("XDG_RUNTIME_DIR"); }));
    testsupport::TempDir runtime("gf-runtime");
    ASSERT_TRUE(runtime.made());
    const std::string runtimeDir = runtime.path();
    struct Case {
        const char* what;
        std::string display;
        std::function<void()> setup;
    };
    const std::string screen = session.name() + ".0";
    const Case cases[] = {
        {"same environment", session.name(), [] {}},
        {"display with its screen number", screen, [] {}},
        {"a runtime directory", session.name(), [&] { setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1); }},
        {"no runtime directory", session.name(), [] { unsetenv("XDG_RUNTIME_DIR"); }},
        {"another home and temporary directory", session.name(),
         [] {
             setenv("HOME", "/", 1);
             setenv("TMPDIR", "/var/tmp", 1);
         }},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(probe(c.display, c.setup)) << c.what;
}

TEST_F(SingleInstance, AnotherSessionOfTheSameUserStarts)
{
    ASSERT_TRUE(startHolder(session.name()));
    EXPECT_TRUE(probe(otherSession.name()));
    EXPECT_FALSE(probe(session.name()));
}

TEST_F(SingleInstance, KilledHolderLeavesNothingThatBlocks)
{
    ASSERT_TRUE(startHolder(session.name()));
    killHolder();
    EXPECT_TRUE(probe(session.name()));
}

TEST_F(SingleInstance, ProgramsStartedByTheHolderDoNotKeepTheLock)
{
    ASSERT_TRUE(startHolder(
        session.name(), [] {}, true));
    ASSERT_GT(extra, 0);
    killHolder();
    ASSERT_EQ(kill(extra, 0), 0) << "the started program still runs";
    EXPECT_TRUE(probe(session.name()));
}

TEST_F(SingleInstance, ClaimsWithoutADisplay)
{
    EXPECT_TRUE(probe(session.name(), [] { unsetenv("DISPLAY"); }));
}

// The lock is the user's own: on one display, another user's instance
// neither blocks this user's nor is blocked by it, either way round, while
// each user's second instance is still turned away. The other user is nobody.
TEST_F(SingleInstance, OtherUsersNeitherBlockItNorAreBlocked)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    const auto asOther = [] {
        if (setgid(kOther) != 0 || setuid(kOther) != 0)
            _exit(2);
    };
    ASSERT_TRUE(startHolder(session.name(), asOther));
    EXPECT_TRUE(probe(session.name())) << "the other user's instance blocked this user's";
    EXPECT_FALSE(probe(session.name(), asOther)) << "the other user's second instance";
    killHolder();

    ASSERT_TRUE(startHolder(session.name()));
    EXPECT_TRUE(probe(session.name(), asOther)) << "this user's instance blocked the other user's";
    EXPECT_FALSE(probe(session.name())) << "this user's second instance";
}

}  // namespace
