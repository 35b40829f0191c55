// The preview in a host window of another process, as the program runs it
// (ScreensaverApp, the particle scene and the frame loop), read back in this
// process: our window is a child of the host at its client size, draws the
// field, follows the host's size, sleeps while the host cannot be seen and
// sees the host disabled.

#include <windows.h>
#include <epoxy/gl.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/launch_options.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/screensaver_app.h"
#include "particles/particle_scene.h"
#include "platform/host_window.h"
#include "platform/message_box.h"

namespace {

// tests/windows/preview_host_main.cpp in a process of its own, spoken to
// through its standard input and output.
class Host {
public:
    Host(int width, int height)
    {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        if (!CreatePipe(&childIn, &toHost, &inherit, 0) || !CreatePipe(&fromHost, &childOut, &inherit, 0))
            return;
        SetHandleInformation(toHost, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(fromHost, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = childIn;
        si.hStdOutput = childOut;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::string command =
            "\"" + nativePath(GF_PREVIEW_HOST) + "\" " + std::to_string(width) + " " + std::to_string(height);
        if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &process))
            window = std::stoul("0" + readLine());
        CloseHandle(childIn);
        CloseHandle(childOut);
    }

    ~Host()
    {
        CloseHandle(toHost);  // end of input ends the host
        if (process.hProcess) {
            WaitForSingleObject(process.hProcess, 5000);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        CloseHandle(fromHost);
    }

    std::string command(const std::string& text)
    {
        const std::string line = text + "\n";
        DWORD written = 0;
        WriteFile(toHost, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        return readLine();
    }

    unsigned long window = 0;

private:
    static std::string nativePath(std::string path)
    {
        for (char& c : path) {
            if (c == '/')
                c = '\\';
        }
        return path;
    }

    std::string readLine()
    {
        std::string text;
        char c = 0;
        DWORD got = 0;
        while (ReadFile(fromHost, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
            if (c != '\r')
                text += c;
        }
        return text;
    }

    HANDLE toHost = nullptr;
    HANDLE fromHost = nullptr;
    PROCESS_INFORMATION process{};
};

// Pixels of the back buffer that the field lit.
int litPixels(int width, int height)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        if (rgba[i] + rgba[i + 1] + rgba[i + 2] > 60)
            ++lit;
    }
    return lit;
}

// CPU time this process has used, user and kernel, in seconds.
double processCpuSeconds()
{
    FILETIME created{}, ended{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

struct HiddenHost {
    const char* what;
    const char* command;  // the host hides this way, then shows itself again
};

const HiddenHost kHiddenHosts[] = {
    {"hidden", "hide"},
    {"iconic", "minimize"},
};

// Drives the frame loop: a few frames, then the host goes out of sight for
// a while (each way in turn), and once all are done it is disabled, which
// ends the loop. Records what happened between the frames on either side
// of each hidden time.
class HidingScene : public Scene {
public:
    struct Gap {
        double seconds = 0;
        double cpuSeconds = 0;
        int framesAfter = 0;
    };

    explicit HidingScene(Host& host) : host_(host) {}
    void setupScene() override {}
    void tickFrame() override
    {
        const double now = glfwGetTime();
        const double cpu = processCpuSeconds();
        ++frames_;
        if (hiding_) {
            gaps[gaps.size() - 1].seconds = now - hiddenAt_;
            gaps[gaps.size() - 1].cpuSeconds = cpu - cpuAt_;
            hiding_ = false;
            frames_ = 0;
            return;
        }
        if (!gaps.empty())
            gaps[gaps.size() - 1].framesAfter = frames_;
        if (frames_ < kFramesBetween || disabled_)
            return;
        if (gaps.size() == std::size(kHiddenHosts)) {
            disabled_ = host_.command("disable") == "ok";
            return;
        }
        const std::string command = std::string(kHiddenHosts[gaps.size()].command) + " " + std::to_string(kHiddenMs);
        gaps.emplace_back();
        hiding_ = host_.command(command) == "ok";
        hiddenAt_ = glfwGetTime();
        cpuAt_ = processCpuSeconds();
    }

    static constexpr int kHiddenMs = 2500;
    static constexpr int kFramesBetween = 10;
    std::vector<Gap> gaps;

private:
    Host& host_;
    int frames_ = 0;
    bool hiding_ = false;
    bool disabled_ = false;
    double hiddenAt_ = 0;
    double cpuAt_ = 0;
};

TEST(PreviewWin32, ChildOfTheHostAtItsSizeDrawsFollowsAndEnds)
{
    Host host(152, 112);
    ASSERT_NE(host.window, 0u) << "the host did not start";
    std::vector<std::string> boxes;
    platform::setMessageBoxSink([&](const std::string& caption, const std::string& text, platform::BoxIcon) {
        boxes.push_back(caption + ": " + text);
    });

    LaunchOptions options("/p " + std::to_string(host.window));
    ScreensaverApp app(&options);
    const HWND hostWindow = reinterpret_cast<HWND>(static_cast<UINT_PTR>(host.window));
    EXPECT_TRUE(IsChild(hostWindow, glfwGetWin32Window(app.window)));
    EXPECT_EQ(app.metrics.width, 152);
    EXPECT_EQ(app.metrics.height, 112);
    EXPECT_EQ(host.command("child"), "1 1 152 112");

    // Past the fade-in, so that the frame shows lit spots.
    glfwSetTime(6.0);
    ParticleScene scene(app.metrics);
    scene.setupScene();
    scene.tickFrame();
    EXPECT_GT(litPixels(152, 112), 20);
    glfwSwapBuffers(app.window);

    EXPECT_EQ(host.command("size 200 150"), "ok");
    for (int i = 0; i < 200 && app.metrics.width != 200; ++i) {
        platform::pumpHostEvents();
        glfwPollEvents();
        Sleep(10);
    }
    EXPECT_EQ(app.metrics.width, 200);
    EXPECT_EQ(app.metrics.height, 150);
    EXPECT_EQ(host.command("child"), "1 1 200 150");
    scene.tickFrame();
    EXPECT_GT(litPixels(200, 150), 20);

    // Nothing is drawn while the host cannot be seen, at next to no CPU
    // (drawing on took about a third of a core); drawing resumes once it is
    // shown again; disabling the host ends the loop.
    EXPECT_TRUE(platform::isWindowEnabled(host.window));
    HidingScene hiding(host);
    runMainLoop(app, hiding);
    ASSERT_EQ(hiding.gaps.size(), std::size(kHiddenHosts));
    ASSERT_GT(processCpuSeconds(), 0.0) << "the CPU time cannot be read here";
    for (std::size_t i = 0; i < hiding.gaps.size(); ++i) {
        const HidingScene::Gap& gap = hiding.gaps[i];
        const char* what = kHiddenHosts[i].what;
        EXPECT_GT(gap.seconds, 0.8 * HidingScene::kHiddenMs / 1000.0) << what << ": frames while out of sight";
        EXPECT_LT(gap.cpuSeconds, 0.1 * gap.seconds) << what << ": CPU seconds while out of sight";
        EXPECT_GE(gap.framesAfter, HidingScene::kFramesBetween) << what << ": no drawing once shown again";
    }
    EXPECT_FALSE(platform::isWindowEnabled(host.window));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    platform::setMessageBoxSink({});
}

}  // namespace
