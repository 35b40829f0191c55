// The About window of the real executable in Configure mode, on an X server
// of the test's own.

#include "about/about_layout.h"
#include "about/dib.h"
#include "deadlines.h"
#include "process.h"
#include "x11_display.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::Child;
using testsupport::readFile;
using testsupport::waitUntil;

// The opener script writes its arguments as one line per call, so each click on the button must
// append exactly this line to the opened file.
const std::string kWebsite = "https://quillmere.example/?utm_source=About";

// Centring on this screen gives (482, 234): 482.5 truncated.
constexpr int kScreenWidth = 1365;
constexpr int kScreenHeight = 768;

// Channels are ints so that comparisons are plain and gtest prints numbers rather than characters.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};
// The background, heading and notice colours as the screen shows them; the notice check below
// accepts only colours lying between kBlue and kGreen.
const Rgb kGreen{177, 232, 179};
const Rgb kBlack{0, 0, 0};
const Rgb kBlue{0, 51, 255};

std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Pixels run row by row from the top-left, width to a row; at() does no bounds check, so callers
// test width first, because a failed read leaves it 0 and pixels empty.
struct Capture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The window's contents as the screen shows them; also written as a PPM
// beside the build for a human to look at.
Capture capture(Display* d, Window w, int width, int height)
{
    // On a failed read this returns a capture of width 0 and writes no file.
    Capture c;
    const std::vector<unsigned long> pixels = testsupport::pixels(d, w, width, height);
    if (pixels.empty())
        return c;
    c.width = width;
    c.height = height;
    // Each pixel value splits into bytes from the top: 0xB1E8B3 gives (177, 232, 179), which is
    // kGreen.
    for (unsigned long p : pixels)
        c.pixels.push_back(
            Rgb{static_cast<int>(p >> 16), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)});

    // P6 header, then raw RGB bytes; each call overwrites the file, so after paintedCapture it
    // holds the last capture taken.
    std::ofstream ppm(std::string(GLIMMERFALL_BINARY_DIR) + "/about_window_screenshot.ppm", std::ios::binary);
    ppm << "P6\n" << width << " " << height << "\n255\n";
    for (const Rgb& p : c.pixels)
        ppm << static_cast<char>(p.r) << static_cast<char>(p.g) << static_cast<char>(p.b);
    return c;
}

// The top-level windows that are shown.
std::vector<testsupport::WindowId> viewableTopLevels(Display* d)
{
    // Only direct children of the root: a window that a window manager has reparented into its
    // frame is not among them.
    return testsupport::viewableChildren(d, DefaultRootWindow(d));
}

Window findAboutWindow(Display* d)
{
    // The first shown top-level named About, or 0 when there is none yet.
    for (Window w : viewableTopLevels(d))
        if (testsupport::windowName(d, w) == "About")
            return w;
    return 0;
}

class AboutWindowE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        // server_ and display_ are built as members before SetUp runs, so a failed start shows
        // here with the server's errors.
        ASSERT_TRUE(server_.running()) << "Xvfb did not start: " << server_.errors();
        ASSERT_NE(display_.get(), nullptr);
        ASSERT_TRUE(tempDir_.made());
        workDir_ = tempDir_.path();
        binDir_ = workDir_ + "/bin";
        // The mkdir result is not checked; chmod and the later PATH entry depend on it existing.
        mkdir(binDir_.c_str(), 0755);
        // A stand-in for the desktop's opener that records each call.
        const std::string opener = binDir_ + "/xdg-open";
        // The script appends all its arguments, space separated, as one line to workDir_/opened,
        // which opened() reads back.
        std::ofstream(opener) << "#!/bin/sh\necho \"$@\" >> \"" << workDir_ << "/opened\"\n";
        chmod(opener.c_str(), 0755);
    }

    // Releasing the child here comes ahead of the member destructors, which run in reverse
    // declaration order and would otherwise destroy tempDir_ before about_.
    void TearDown() override { about_.reset(); }

    // Starts the program in Configure mode and waits for its window to show.
    Window startAbout(const std::vector<std::string>& args = {"/c"})
    {
        const char* path = std::getenv("PATH");
        // The child gets the test server's DISPLAY and a PATH with binDir_ first, so a lookup of
        // xdg-open finds the script; /usr/bin:/bin is used when the test's own PATH is unset.
        about_ = std::make_unique<Child>(
            GLIMMERFALL_EXECUTABLE, args,
            std::vector<std::string>{"DISPLAY=" + server_.name(),
                                     "PATH=" + binDir_ + ":" + (path ? path : "/usr/bin:/bin")});
        Window w = 0;
        // Stops early if the child has exited, leaving w at 0; callers assert on that and print
        // the child's stderr.
        waitUntil([&] { return (w = findAboutWindow(display_.get())) != 0 || !about_->running(); }, 30);
        return w;
    }

    // The capture once the window has been painted.
    Capture paintedCapture(Window w)
    {
        // Returned even when the wait times out, so callers assert on its pixels themselves.
        Capture c;
        waitUntil(
            [&] {
                c = capture(display_.get(), w, about::kWindowWidth, about::kWindowHeight);
                // c.width is tested before at() so an empty capture is never indexed; green near
                // both the top-left and the bottom-right corner means the whole window has been
                // painted.
                return c.width && c.at(2, 2) == kGreen && c.at(397, 297) == kGreen;
            },
            20);
        return c;
    }

    void xdotool(const std::string& args)
    {
        // Errors from xdotool are thrown away; a failed command shows only as a missing effect.
        testsupport::shell("DISPLAY=" + server_.name() + " xdotool " + args + " 2>/dev/null");
    }

    std::string opened() const { return readFile(workDir_ + "/opened"); }

    void expectCleanExit()
    {
        // An ASSERT in a helper returns from the helper only, so the calling test goes on after
        // this fails.
        ASSERT_TRUE(about_->waitExit(20)) << "still running after the window was closed";
        EXPECT_EQ(about_->exitStatus(), 0) << about_->err();
    }

    // Ends the server, the test's own connection first.
    void stopServer()
    {
        // The test's connection goes first, so only the program's connection sees the server
        // vanish; display_ is not used afterwards.
        display_.close();
        server_.stop();
    }

    // Declared before display_ and about_ because members are built in declaration order: display_
    // connects to server_.name(), which must already run.
    testsupport::XServer server_{kScreenWidth, kScreenHeight};
    testsupport::XConnection display_{server_.name()};
    std::unique_ptr<Child> about_;
    testsupport::TempDir tempDir_{"gf-about-e2e"};
    std::string workDir_, binDir_;
};

TEST_F(AboutWindowE2E, ConfigureShowsTheFixedWindowWithoutGlOrLock)
{
    Display* d = display_.get();
    // The default arguments start Configure mode.
    const Window w = startAbout();
    ASSERT_NE(w, 0u) << about_->err();

    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(d, w, &a));
    EXPECT_EQ(a.width, about::kWindowWidth);
    EXPECT_EQ(a.height, about::kWindowHeight);
    int x = 0, y = 0;
    Window child;
    // No window manager runs in this fixture, so the window's origin on the root is exactly
    // centredPlacement, (482, 234) on this screen.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    const about::Point centre = about::centredPlacement(kScreenWidth, kScreenHeight);
    EXPECT_EQ(x, centre.x);
    EXPECT_EQ(y, centre.y);

    // XGetClassHint allocates both strings, hence the two XFree calls.
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(d, w, &hint));
    EXPECT_STREQ(hint.res_class, "QuillmereWindowClass");
    XFree(hint.res_name);
    XFree(hint.res_class);

    XSizeHints size{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(d, w, &size, &supplied));
    // Minimum and maximum both given and both equal to the window's size mean the window cannot be
    // resized.
    ASSERT_TRUE((size.flags & PMinSize) && (size.flags & PMaxSize)) << "resizable";
    EXPECT_EQ(size.min_width, about::kWindowWidth);
    EXPECT_EQ(size.max_width, about::kWindowWidth);
    EXPECT_EQ(size.min_height, about::kWindowHeight);
    EXPECT_EQ(size.max_height, about::kWindowHeight);

    const std::vector<unsigned long> icon = testsupport::cardinals(d, w, "_NET_WM_ICON");
    // _NET_WM_ICON holds width, height, then width x height ARGB values: 2 + 4096 entries for 64 x
    // 64.
    ASSERT_EQ(icon.size(), 2u + 64 * 64);
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    // icon[2] is the top-left pixel; its top byte is the alpha.
    EXPECT_EQ(icon[2] >> 24, 0u) << "top-left pixel is transparent";

    // No GL window, no GL driver loaded, no single-instance lock (a selection
    // of the display).
    const std::string lockName = "K_OPENGL_SCREENSAVER_" + std::to_string(geteuid());
    // False creates the atom if it does not exist, so the owner can be asked even when the program
    // never made it.
    const Atom lock = XInternAtom(d, lockName.c_str(), False);
    // Exactly one shown top-level: the About window, and no GL window beside it.
    EXPECT_EQ(viewableTopLevels(d).size(), 1u);
    // The child's mapped files: neither a DRI driver nor the Mesa GLX library may appear there.
    const std::string maps = readFile("/proc/" + std::to_string(about_->pid()) + "/maps");
    EXPECT_EQ(maps.find("_dri.so"), std::string::npos);
    EXPECT_EQ(maps.find("libGLX_mesa"), std::string::npos);
    EXPECT_EQ(XGetSelectionOwner(d, lock), static_cast<Window>(None));

    testsupport::requestClose(d, w);
    expectCleanExit();
    EXPECT_EQ(XGetSelectionOwner(d, lock), static_cast<Window>(None));
}

TEST_F(AboutWindowE2E, PaintsBackgroundBitmapHeadingAndNotice)
{
    const Window w = startAbout();
    ASSERT_NE(w, 0u) << about_->err();
    const Capture c = paintedCapture(w);
    // Stops the test before the loops below index a capture that was never fully painted.
    ASSERT_EQ(c.at(2, 2), kGreen);

    for (const auto& [px, py] : {std::pair{5, 5}, {395, 5}, {5, 295}, {395, 295}, {60, 100}, {300, 100}})
        EXPECT_EQ(c.at(px, py), kGreen) << px << "," << py;

    // The same resource decoded in-process; its pixels are RGB, 3 bytes each, rows top-down,
    // compared one to one with the screen at offset (kBitmapX, kBitmapY).
    const auto bitmap = about::loadBitmapResource(101);
    ASSERT_TRUE(bitmap.has_value());
    // Mismatches are counted rather than each EXPECTed, so a wrong bitmap gives one failure line
    // instead of thousands.
    int wrong = 0;
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) {
            const unsigned char* p = &bitmap->pixels[static_cast<std::size_t>((y * bitmap->width + x) * 3)];
            wrong += !(c.at(about::kBitmapX + x, about::kBitmapY + y) == Rgb{p[0], p[1], p[2]});
        }
    EXPECT_EQ(wrong, 0) << "bitmap pixels differ from resource 101 at (142, 55)";
    // Background just left of and just above the bitmap shows that it is not drawn one pixel off.
    EXPECT_EQ(c.at(about::kBitmapX - 1, about::kBitmapY), kGreen);
    EXPECT_EQ(c.at(about::kBitmapX, about::kBitmapY - 1), kGreen);

    // Heading: black text, and an underline as a run of black pixels.
    const about::Rect& head = about::kHeadingRect;
    // Counts black pixels in the heading's rectangle and the longest horizontal black run found in
    // any one row.
    int black = 0, longestRun = 0;
    for (int y = head.y; y < head.y + head.h; ++y) {
        int run = 0;
        for (int x = head.x; x < head.x + head.w; ++x) {
            const bool isBlack = c.at(x, y) == kBlack;
            black += isBlack;
            run = isBlack ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GT(black, 100);
    // A run of more than 60 black pixels in one row is taken as the underline.
    EXPECT_GT(longestRun, 60) << "no underline";

    // Notice: blue text on green, above the button.
    const about::Rect& notice = about::kNoticeRect;
    int blue = 0, other = 0;
    // Rows run from the notice's top down to the button's top, not to notice.h.
    for (int y = notice.y; y < about::kButtonRect.y; ++y)
        for (int x = notice.x; x < notice.x + notice.w; ++x) {
            const Rgb p = c.at(x, y);
            // A pixel passes only when every channel lies between blue's and green's: red 0 to
            // 177, green 51 to 232, blue 179 to 255; a half mix, (88, 141, 217), passes, while
            // black fails on its blue of 0.
            blue += p == kBlue;
            // Anti-aliased edges mix the two colours; nothing else belongs here.
            other += !(p.r <= kGreen.r && p.b >= kGreen.b && p.g >= kBlue.g && p.g <= kGreen.g);
        }
    EXPECT_GT(blue, 200);
    EXPECT_EQ(other, 0);

    // The button face is not the background.
    EXPECT_NE(c.at(about::kButtonRect.x + 5, about::kButtonRect.y + 5), kGreen);

    testsupport::requestClose(display_.get(), w);
    expectCleanExit();
}

TEST_F(AboutWindowE2E, VisitWebsiteOpensThePageOncePerClickAndStays)
{
    const Window w = startAbout();
    ASSERT_NE(w, 0u) << about_->err();
    paintedCapture(w);
    const std::string id = std::to_string(w);
    // The button's centre in window coordinates; mousemove --window takes them relative to the
    // window.
    const int bx = about::kButtonRect.x + about::kButtonRect.w / 2;
    const int by = about::kButtonRect.y + about::kButtonRect.h / 2;

    xdotool("mousemove --window " + id + " " + std::to_string(bx) + " " + std::to_string(by) + " click 1");
    EXPECT_TRUE(waitUntil([&] { return opened() == kWebsite + "\n"; }, 20)) << opened();
    // The second click is given without a move, so it lands where the pointer already is, on the
    // button.
    xdotool("click 1");
    // Each wait wants the file's exact contents, so a second line written by one click fails it as
    // much as a missing one.
    EXPECT_TRUE(waitUntil([&] { return opened() == kWebsite + "\n" + kWebsite + "\n"; }, 20)) << opened();

    // Clicking must neither end the program nor close or replace its window.
    EXPECT_TRUE(about_->running());
    EXPECT_EQ(findAboutWindow(display_.get()), w);

    testsupport::requestClose(display_.get(), w);
    expectCleanExit();
    // Closing the window must add no further line.
    EXPECT_EQ(opened(), kWebsite + "\n" + kWebsite + "\n");
}

enum class CloseBy { DeleteWindowRequest, Escape, AltF4 };

// The same fixture, run once per CloseBy value.
class AboutWindowClose : public AboutWindowE2E, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(AboutWindowClose, EndsTheProcessWithStatusZero)
{
    const Window w = startAbout();
    ASSERT_NE(w, 0u) << about_->err();
    paintedCapture(w);
    switch (GetParam()) {
    case CloseBy::DeleteWindowRequest:
        testsupport::requestClose(display_.get(), w);
        break;
    case CloseBy::Escape:
        // No window manager runs here, so Escape and Alt+F4 reach the program as plain key events
        // to its window, and any close that follows comes from the program itself.
        xdotool("key --window " + std::to_string(w) + " Escape");
        break;
    case CloseBy::AltF4:
        xdotool("key --window " + std::to_string(w) + " alt+F4");
        break;
    }
    expectCleanExit();
    // The window is gone and nothing was opened by any of the three ways of closing.
    EXPECT_EQ(findAboutWindow(display_.get()), 0u);
    EXPECT_EQ(opened(), "");
}

// The generator gives each instance a readable suffix such as Escape instead of an index.
INSTANTIATE_TEST_SUITE_P(Ways, AboutWindowClose,
                         ::testing::Values(CloseBy::DeleteWindowRequest, CloseBy::Escape, CloseBy::AltF4),
                         [](const ::testing::TestParamInfo<CloseBy>& info) {
                             switch (info.param) {
                             case CloseBy::DeleteWindowRequest:
                                 return std::string("DeleteWindowRequest");
                             case CloseBy::Escape:
                                 return std::string("Escape");
                             case CloseBy::AltF4:
                                 return std::string("AltF4");
                             }
                             // Reached only for a value outside the enumerators; it also gives the
                             // lambda a return on every path.
                             return std::string("Unknown");
                         });

TEST_F(AboutWindowE2E, LosingTheDisplayEndsTheProcessWithStatusZero)
{
    ASSERT_NE(startAbout(), 0u) << about_->err();
    // The program loses its connection while its window is open.
    stopServer();
    expectCleanExit();
    // It must report the loss on stderr and still exit with status 0.
    EXPECT_NE(about_->err().find("Error!: The About window had to close"), std::string::npos) << about_->err();
}

// A server with no other client resets when its last client leaves and
// refuses connections while it does: the About window must come up on the
// program's first connection, every time.
TEST(AboutWindowOnAFreshServer, OpensEveryTime)
{
    // Ten fresh servers, since a start that races the server's reset can fail only now and then.
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Without -noreset the server resets when its last client leaves.
        testsupport::XServer server(kScreenWidth, kScreenHeight);  // without -noreset
        ASSERT_TRUE(server.running()) << server.errors();
        Child about(GLIMMERFALL_EXECUTABLE, {"/c"}, {"DISPLAY=" + server.name()});
        // Nothing else connects before the window has had time to open.
        waitUntil([&] { return !about.running(); }, testsupport::kKeepsRunningSeconds);
        ASSERT_TRUE(about.running()) << about.err();
        // The test connects only after that time, so the program's connection has been the
        // server's only one.
        testsupport::XConnection display(server.name());
        Window w = 0;
        ASSERT_TRUE(waitUntil([&] { return (w = findAboutWindow(display.get())) != 0; }, 30));
        testsupport::requestClose(display.get(), w);
        ASSERT_TRUE(about.waitExit(20));
        EXPECT_EQ(about.exitStatus(), 0) << about.err();
    }
}

// Where a window is on the screen: its outer top-left corner and its size.
struct Placement {
    // Compared field by field; gtest prints it through the operator<< below.
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Placement& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

std::ostream& operator<<(std::ostream& os, const Placement& p)
{
    return os << p.width << " x " << p.height << " at (" << p.x << ", " << p.y << ")";
}

Placement placementOf(Display* d, Window w)
{
    // A window whose attributes cannot be read gives the all-zero placement.
    Placement p;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a))
        return p;
    Window child;
    // The origin of w itself on the root: for a managed client this is the client area's corner,
    // so pass outerWindow(w) for the frame's.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &p.x, &p.y, &child);
    p.width = a.width;
    p.height = a.height;
    return p;
}

// The window a window manager framed w in (its ancestor just below the
// root), or w itself.
Window outerWindow(Display* d, Window w)
{
    // Walks up one parent at a time and stops below the root; without a window manager w is
    // already a child of the root and comes back unchanged.
    for (;;) {
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, w, &root, &parent, &kids, &count))
            return w;
        // XQueryTree allocates the list of children, which is not needed here.
        if (kids)
            XFree(kids);
        if (parent == root || parent == 0)
            return w;
        w = parent;
    }
}

std::vector<long> motifHints(Display* d, Window w)
{
    std::vector<long> hints;
    // The atom serves as both the property name and the type it must have.
    const Atom atom = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most 5 values from the start; only format 32 is taken, for which Xlib returns C
    // longs, so an absent property or any other format gives an empty vector.
    if (XGetWindowProperty(d, w, atom, 0, 5, False, atom, &type, &format, &count, &after, &data) == Success
        && format == 32)
        hints.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data)
        XFree(data);
    return hints;
}

// Motif hints: functions and decorations given; move and close; border,
// title and its menu. No minimise, maximise or resize.
const std::vector<long> kOnlyClose{1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};

Window findAboutWindowAnywhere(Display* d)
{
    // Searches the whole tree, because a managed client is a child of its frame rather than of the
    // root.
    for (testsupport::WindowId w : testsupport::descendants(d, DefaultRootWindow(d)))
        if (testsupport::viewable(d, w) && testsupport::windowName(d, w) == "About")
            return w;
    return 0;
}

// Without a window manager the window itself is the 400 x 300 at the
// placement, also where that lies off the screen's edge or near its top,
// where FLTK on its own would move it.
TEST(AboutWindowPlacement, ExactlyAtThePlacementWithoutAWindowManager)
{
    // 320 x 240 puts the window off the top-left edge at (-40, -30); 640 x 320 puts it 10 pixels
    // below the top at (120, 10).
    struct Case {
        int screenWidth, screenHeight;
        Placement expected;
    } cases[] = {
        {320, 240, {-40, -30, 400, 300}},
        {640, 320, {120, 10, 400, 300}},
        {1920, 1080, {760, 390, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + " x " + std::to_string(c.screenHeight));
        // -noreset keeps the server up however its clients come and go.
        testsupport::XServer server(c.screenWidth, c.screenHeight, {"-noreset"});
        ASSERT_TRUE(server.running()) << server.errors();
        testsupport::XConnection display(server.name());
        Display* d = display.get();
        Child about(GLIMMERFALL_EXECUTABLE, {"/c"}, {"DISPLAY=" + server.name()});
        Window w = 0;
        ASSERT_TRUE(waitUntil([&] { return (w = findAboutWindow(d)) != 0 || !about.running(); }, 30)) << about.err();
        // The wait lets the window settle; the check after it prints the last placement if it
        // never did.
        waitUntil([&] { return placementOf(d, w) == c.expected; }, 10);
        EXPECT_EQ(placementOf(d, w), c.expected);
        EXPECT_EQ(motifHints(d, w), kOnlyClose);
        testsupport::requestClose(d, w);
        ASSERT_TRUE(about.waitExit(20));
        EXPECT_EQ(about.exitStatus(), 0) << about.err();
    }
}

// Under a window manager the frame is what measures 400 x 300 at the
// placement, and the client area is smaller by the frame's borders.
TEST(AboutWindowPlacement, FrameOfAWindowManagerFitsTheWindowsSize)
{
    // Skips rather than fails where the window manager is not installed.
    if (std::system("command -v openbox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no openbox here (scripts/setup installs it)";
    testsupport::XServer server(320, 240, {"-noreset"});
    ASSERT_TRUE(server.running()) << server.errors();
    testsupport::XConnection display(server.name());
    Display* d = display.get();
    testsupport::TempDir home("gf-about-wm");
    // A temporary home keeps the manager off the user's own home directory; --sm-disable keeps it
    // from contacting a session manager.
    Child manager("openbox", {"--sm-disable"}, {"DISPLAY=" + server.name(), "HOME=" + home.path()});
    const Atom managerSelection = XInternAtom(d, "WM_S0", False);
    // WM_S0 is the window manager selection for screen 0; it gets an owner once the manager has
    // started.
    ASSERT_TRUE(waitUntil([&] { return XGetSelectionOwner(d, managerSelection) != None; }, 30)) << manager.err();
    // The manager is ready once it frames a window of ours: one mapped while
    // it is still starting up stays unmapped, so the test maps it again.
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    bool ready = false;
    // Up to 60 maps, half a second apiece; the probe counts as framed once its top ancestor is no
    // longer itself.
    for (int tries = 0; tries < 60 && !ready; ++tries) {
        XMapWindow(d, probe);
        ready = waitUntil([&] { return outerWindow(d, probe) != probe; }, 0.5);
        if (!ready)
            XUnmapWindow(d, probe);
    }
    ASSERT_TRUE(ready) << manager.err();
    XDestroyWindow(d, probe);
    // The sync makes the probe's destruction reach the server before the program starts, so it
    // cannot be taken for the About window.
    XSync(d, False);

    Child about(GLIMMERFALL_EXECUTABLE, {"/c"}, {"DISPLAY=" + server.name()});
    // The 400 x 300 frame centred on 320 x 240.
    const Placement outer{-40, -30, 400, 300};
    Window w = 0;
    std::vector<unsigned long> frame;
    // EXPECT rather than ASSERT so that the child's stderr is printed; the assertions just after
    // stop the test.
    EXPECT_TRUE(waitUntil(
        [&] {
            w = findAboutWindowAnywhere(d);
            frame = w ? testsupport::cardinals(d, w, "_NET_FRAME_EXTENTS") : std::vector<unsigned long>{};
            // Done once the four frame extents are set and the frame has reached its placement, or
            // once the child has exited.
            return (frame.size() == 4 && placementOf(d, outerWindow(d, w)) == outer) || !about.running();
        },
        30))
        << about.err();
    ASSERT_NE(w, 0u);
    ASSERT_EQ(frame.size(), 4u);
    // _NET_FRAME_EXTENTS lists the borders in the order left, right, top, bottom.
    const int left = static_cast<int>(frame[0]), right = static_cast<int>(frame[1]);
    const int top = static_cast<int>(frame[2]), bottom = static_cast<int>(frame[3]);
    EXPECT_GT(top, 0) << "the manager drew no title bar";
    EXPECT_EQ(placementOf(d, outerWindow(d, w)), outer);
    // With borders of 1, 1, 20 and 1 the client would sit at (-39, -10), 398 x 279.
    EXPECT_EQ(placementOf(d, w), (Placement{outer.x + left, outer.y + top, 400 - left - right, 300 - top - bottom}));

    XSizeHints size{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(d, w, &size, &supplied));
    // Only min equal to max is asked for, since the client here is smaller than 400 x 300 by the
    // frame's borders.
    EXPECT_TRUE((size.flags & PMinSize) && (size.flags & PMaxSize) && size.min_width == size.max_width
                && size.min_height == size.max_height)
        << "resizable";
    EXPECT_EQ(motifHints(d, w), kOnlyClose);

    testsupport::requestClose(d, w);
    ASSERT_TRUE(about.waitExit(20));
    EXPECT_EQ(about.exitStatus(), 0) << about.err();
}

// One way to start a dialog with no usable font, checked by the test below.
struct WithoutFonts {
    const char* what;
    const char* commandLine;  // the program's arguments, as a shell reads them
    const char* limit;        // bash commands run before it, or empty
    bool emptyConfiguration;  // fontconfig reads a configuration that lists no font
};

// FLTK's font loader exits with status 1 when fontconfig gives it no font.
const WithoutFonts kWithoutFonts[] = {
    {"About, fontconfig without fonts", "/c", "", true},
    // Descriptors the test harness leaves open are closed first: the limit
    // leaves the program one beside its standard streams.
    {"About, four descriptors", "/c",
     "for fd in /proc/$$/fd/*; do n=${fd##*/}; ((n > 2)) && eval \"exec $n>&-\"; done; ulimit -n 4;", false},
    {"a message box, fontconfig without fonts", "/p 1", "", true},
};

TEST_F(AboutWindowE2E, DialogsWithoutFontsSayWhyAndExitWithStatusZero)
{
    // A fontconfig configuration that lists no font at all.
    const std::string configuration = workDir_ + "/no-fonts.conf";
    std::ofstream(configuration) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    for (const WithoutFonts& c : kWithoutFonts) {
        std::vector<std::string> env{"DISPLAY=" + server_.name()};
        if (c.emptyConfiguration)
            env.push_back("FONTCONFIG_FILE=" + configuration);
        // The limit runs in the same bash, and exec then replaces that shell with the program, so
        // closed descriptors and the ulimit carry over; commandLine is left unquoted, so "/p 1"
        // becomes two arguments.
        const std::string command = std::string(c.limit) + " exec '" + GLIMMERFALL_EXECUTABLE + "' " + c.commandLine;
        Child dialog("/bin/bash", {"-c", command}, env);
        ASSERT_TRUE(dialog.waitExit(20)) << c.what << ": still running";
        // Every case must exit with status 0 and name the reason on stderr.
        EXPECT_EQ(dialog.exitStatus(), 0) << c.what << "\n" << dialog.err();
        EXPECT_NE(dialog.err().find("Unable to find fonts"), std::string::npos) << c.what << "\n" << dialog.err();
    }
}

TEST(AboutWindowWithoutDisplay, ReportsAndExitsWithStatusZero)
{
    // DISPLAY is listed with no value, so the program has no display to connect to.
    Child about(GLIMMERFALL_EXECUTABLE, {"/c"}, {"DISPLAY"});
    ASSERT_TRUE(about.waitExit(20));
    EXPECT_EQ(about.exitStatus(), 0);
    // The program must report that on stderr and still exit with status 0.
    EXPECT_NE(about.err().find("Error!: Window Registration Failed!"), std::string::npos) << about.err();
}

}  // namespace
