// The real executable's frame options and information requests: frames
// paced to the display on a server whose swaps never wait (Xvfb), the
// -delay cap, the -fps text read back from the screen, --help and --version.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "deadlines.h"
#include "process.h"
#include "render/text_overlay.h"
#include "x11_display.h"

namespace {

using testsupport::Child;
using testsupport::cpuSeconds;
using testsupport::kExitSeconds;
using testsupport::kStartSeconds;
using testsupport::waitUntil;

const char* const kExecutable = GLIMMERFALL_EXECUTABLE;
const char* const kSwapCounter = GLIMMERFALL_SWAP_COUNTER;

// Small, so that even on a busy machine an unpaced loop would far outrun
// the display's rate.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The characters the frame-times text is made of.
const std::string kCharacters = " 0123456789.LASTMINXVG";

// Reads one line of the -fps text off the screen: each character cell is
// matched against the font's own rendering of every candidate, lit being
// pure white.
std::string readTextLine(const std::vector<unsigned long>& screen, int line, int lines)
{
    // A window this small draws the text at scale 1, inside its backing.
    const int imageHeight = lines * 9 - 2;
    const int inset = TextOverlay::kMargin + TextOverlay::kPadding;
    const int top = kHeight - inset - imageHeight + line * 9;
    std::string text;
    for (int cell = 0; cell < 20; ++cell) {
        const int left = inset + cell * 6;
        char best = '?';
        int bestMisses = 36;
        for (char c : kCharacters) {
            const TextImage glyph = rasterizeText(std::string(1, c), 1);
            int misses = 0;
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 5; ++x) {
                    // A space rasterizes to nothing: every pixel unlit.
                    const bool on = !glyph.rgba.empty() && glyph.rgba[((6 - y) * 5 + x) * 4] == 255;
                    misses += on != (screen[(top + y) * kWidth + left + x] == 0xFFFFFFul);
                }
            if (misses < bestMisses) {
                bestMisses = misses;
                best = c;
            }
        }
        text += best;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class Options : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << "no display server of our own: " << server.errors();
        ASSERT_TRUE(runtimeDir.made());
    }

    // The saver with its swaps counted into swapCountFile.
    std::unique_ptr<Child> start(const std::vector<std::string>& args)
    {
        return std::make_unique<Child>(kExecutable, args,
                                       std::vector<std::string>{"DISPLAY=" + server.name(),
                                                                std::string("LD_PRELOAD=") + kSwapCounter,
                                                                "GF_TEST_SWAP_COUNT=" + swapCountFile()});
    }

    std::string swapCountFile() const { return runtimeDir.path() + "/swaps"; }
    long swaps() const { return std::atol(testsupport::readFile(swapCountFile()).c_str()); }

    // The average frame time the -fps text shows, in ms; negative when it
    // cannot be read.
    double shownAverageMs(std::string& shown)
    {
        testsupport::XConnection connection(server.name());
        const std::vector<unsigned long> screen =
            testsupport::pixels(connection.get(), testsupport::rootWindow(connection.get()), kWidth, kHeight);
        if (screen.empty())
            return -1.0;
        shown.clear();
        for (int line = 0; line < 4; ++line)
            shown += readTextLine(screen, line, 4) + "\n";
        const std::string average = readTextLine(screen, 3, 4);
        double value = -1.0;
        return std::sscanf(average.c_str(), "AVG %lf MS", &value) == 1 ? value : -1.0;
    }

    // Waits until the corner shows frame times.
    bool waitForFrameTimes(Child& saver)
    {
        std::string shown;
        return waitUntil([&] { return shownAverageMs(shown) > 0.0 || !saver.running(); }, kStartSeconds)
               && saver.running();
    }

    // A server of our own: a full-screen window there covers no other test's.
    testsupport::XServer server{kWidth, kHeight, {"-noreset"}};
    testsupport::TempDir runtimeDir{"gf-options"};
};

// Xvfb's swaps return at once: unpaced, the loop used a whole core.
TEST_F(Options, FramesArePacedToTheDisplayWhereSwapsDoNotWait)
{
    auto saver = start({"/s", "--fps"});
    ASSERT_TRUE(waitForFrameTimes(*saver)) << saver->err();

    const double cpuBefore = cpuSeconds(saver->pid());
    const long swapsBefore = swaps();
    const auto wallBefore = std::chrono::steady_clock::now();
    EXPECT_FALSE(saver->waitExit(10.0)) << saver->err();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
    const double cpuShare = (cpuSeconds(saver->pid()) - cpuBefore) / wall.count();
    const double rate = static_cast<double>(swaps() - swapsBefore) / wall.count();

    EXPECT_LT(cpuShare, 0.6) << "share of a core used over 10 s at " << rate << " frames a second";
    // One frame of slack for where the counts were read in the frames.
    EXPECT_LE(rate, 60.0 + 1.0 / wall.count()) << "frames a second";
    EXPECT_GT(rate, 5.0) << "frames a second: it should still be drawing";
}

TEST_F(Options, DelayCapsTheFrameRate)
{
    auto saver = start({"-delay", "50000", "-fps", "/s"});
    ASSERT_TRUE(waitForFrameTimes(*saver)) << saver->err();
    const long swapsBefore = swaps();
    const auto wallBefore = std::chrono::steady_clock::now();
    EXPECT_FALSE(saver->waitExit(3.0)) << saver->err();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
    EXPECT_LE(static_cast<double>(swaps() - swapsBefore) / wall.count(), 20.0 + 1.0 / wall.count());

    // The corner shows the four frame times; unpaced, their average would
    // be a fraction of the delay.
    std::string shown;
    EXPECT_GE(shownAverageMs(shown), 45.0) << shown;
    for (const char* label : {"LAST ", "MIN ", "MAX ", "AVG "})
        EXPECT_NE(shown.find(label), std::string::npos) << shown;
}

// The delay holds the very first frame too: with the longest delay, no frame
// is shown within a second of the start, however fast the start-up.
TEST_F(Options, DelayHoldsTheFirstFrame)
{
    const auto started = std::chrono::steady_clock::now();
    auto saver = start({"-delay", "1000000", "/s"});
    ASSERT_TRUE(waitUntil([&] { return swaps() > 0 || !saver->running(); }, kStartSeconds)) << saver->err();
    const std::chrono::duration<double> firstSwap = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(saver->running()) << saver->err();
    EXPECT_GE(firstSwap.count(), 1.0) << "seconds from the start to the first frame";
}

// Neither needs a display: without one, a run that went on would fail
// to start and say so on stderr.
TEST(InfoRequests, PrintAndEndWithoutAWindowOrTheLock)
{
    const struct {
        const char* option;
        std::string start;
    } cases[] = {
        {"--version", std::string("glimmerfall ") + GLIMMERFALL_TEST_VERSION + "\n"},
        {"-h", "Usage: glimmerfall "},
        {"--help", "Usage: glimmerfall "},
    };
    for (const auto& c : cases) {
        Child child(kExecutable, {c.option, "/s"}, {"DISPLAY"});
        ASSERT_TRUE(child.waitExit(kExitSeconds)) << c.option;
        EXPECT_EQ(child.exitStatus(), 0) << c.option;
        EXPECT_EQ(child.out().rfind(c.start, 0), 0u) << c.option << ": " << child.out();
        EXPECT_EQ(child.err(), "") << c.option;
    }
}

}  // namespace
