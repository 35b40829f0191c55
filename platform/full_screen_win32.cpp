#include "platform/full_screen.h"

#include <windows.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include <cstdlib>
#include <vector>

namespace platform {
namespace {

constexpr wchar_t kCoverClass[] = L"GlimmerfallCover";

// GLFW's own procedure for the full-screen window, which ours wraps.
WNDPROC glfwWindowProc = nullptr;

// GLFW asks for ES_DISPLAY_REQUIRED whenever its full-screen window takes
// the monitor (at creation, and again when it is restored). A screensaver
// must let the power plan turn the display off, so the request is dropped
// each time.
void releaseDisplay()
{
    SetThreadExecutionState(ES_CONTINUOUS);
}

// GLFW swallows these two for full-screen windows, so that a game keeps the
// display on; here they go where a screensaver's window sends them.
bool letsDisplaySleep(UINT message, WPARAM wParam)
{
    if (message != WM_SYSCOMMAND)
        return false;
    const WPARAM command = wParam & 0xFFF0;
    return command == SC_MONITORPOWER || command == SC_SCREENSAVE;
}

LRESULT CALLBACK fullScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (letsDisplaySleep(message, wParam) || !glfwWindowProc)
        return DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = CallWindowProcW(glfwWindowProc, window, message, wParam, lParam);
    if (message == WM_SIZE)
        releaseDisplay();
    return result;
}

// The black windows on the other monitors. They take neither the activation
// nor the focus, which stay with the full-screen window (losing them would
// end or minimise the run); a key or button that reaches one ends the run
// as on the full-screen window.
LRESULT CALLBACK coverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_SETCURSOR:
        SetCursor(nullptr);
        return TRUE;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_CLOSE:
        std::exit(0);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

struct Monitors {
    HMONITOR skip = nullptr;
    std::vector<RECT> others;
};

BOOL CALLBACK collectMonitor(HMONITOR monitor, HDC, LPRECT rect, LPARAM data)
{
    auto* monitors = reinterpret_cast<Monitors*>(data);
    if (monitor != monitors->skip)
        monitors->others.push_back(*rect);
    return TRUE;
}

void coverOtherMonitors(HWND fullScreen)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = coverProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kCoverClass;
    if (!RegisterClassExW(&wc))
        return;

    Monitors monitors;
    monitors.skip = MonitorFromWindow(fullScreen, MONITOR_DEFAULTTOPRIMARY);
    EnumDisplayMonitors(nullptr, nullptr, collectMonitor, reinterpret_cast<LPARAM>(&monitors));
    for (const RECT& r : monitors.others) {
        const HWND cover =
            CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kCoverClass, L"", WS_POPUP, r.left,
                            r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
        // Just below the full-screen window: a monitor that overlaps the
        // primary one never hides the particle field.
        if (cover)
            SetWindowPos(cover, fullScreen, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

}  // namespace

void settleFullScreenWindow(GLFWwindow* window)
{
    const HWND handle = window && glfwGetWindowMonitor(window) ? glfwGetWin32Window(window) : nullptr;
    if (!handle)
        return;
    glfwWindowProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(fullScreenProc)));
    releaseDisplay();
    coverOtherMonitors(handle);
}

}  // namespace platform
