// What a desktop session does to a running glimmerfall.scr, from another
// process of the same Wine prefix: scr_e2e_test.py starts the saver and asks
// this program.
//
//   session_probe monitors    "<x> <y> <width> <height>" of every monitor,
//                             the primary one first
//   session_probe windows     "<class> <x> <y> <width> <height> <topmost>
//                             <no-activate>" of every visible top-level
//                             window of the saver's process, then
//                             "foreground <class>"
//   session_probe syscommand  sends the saver's full-screen window what the
//                             power plan sends: WM_SYSCOMMAND SC_MONITORPOWER
//                             (off) and SC_SCREENSAVE; "sent"
// Ends with 1 when there is no full-screen window (class GLFW30).

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// By class alone: matching a title would read the text of every window,
// which asks each window's owner, and a saver still starting up answers late.
HWND findSaver()
{
    return FindWindowW(L"GLFW30", nullptr);
}

BOOL CALLBACK listMonitor(HMONITOR monitor, HDC, LPRECT r, LPARAM data)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    auto* lines = reinterpret_cast<std::vector<RECT>*>(data);
    lines->insert((info.dwFlags & MONITORINFOF_PRIMARY) ? lines->begin() : lines->end(), *r);
    return TRUE;
}

BOOL CALLBACK listWindow(HWND window, LPARAM data)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != *reinterpret_cast<const DWORD*>(data) || !IsWindowVisible(window))
        return TRUE;
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    RECT r{};
    GetWindowRect(window, &r);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    std::printf("%s %ld %ld %ld %ld %d %d\n", name, r.left, r.top, r.right - r.left, r.bottom - r.top,
                (exStyle & WS_EX_TOPMOST) ? 1 : 0, (exStyle & WS_EX_NOACTIVATE) ? 1 : 0);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* command = argc > 1 ? argv[1] : "";
    if (std::strcmp(command, "monitors") == 0) {
        std::vector<RECT> monitors;
        EnumDisplayMonitors(nullptr, nullptr, listMonitor, reinterpret_cast<LPARAM>(&monitors));
        for (const RECT& r : monitors)
            std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        return 0;
    }
    const HWND saver = findSaver();
    if (!saver) {
        std::printf("no saver window\n");
        return 1;
    }
    if (std::strcmp(command, "windows") == 0) {
        DWORD process = 0;
        GetWindowThreadProcessId(saver, &process);
        EnumWindows(listWindow, reinterpret_cast<LPARAM>(&process));
        char name[64] = "";
        GetClassNameA(GetForegroundWindow(), name, sizeof name);
        std::printf("foreground %s\n", name);
        return 0;
    }
    if (std::strcmp(command, "syscommand") == 0) {
        SendMessageW(saver, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
        SendMessageW(saver, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
        std::printf("sent\n");
        return 0;
    }
    std::printf("unknown command\n");
    return 1;
}
