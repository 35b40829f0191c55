// A stand-in for the screensaver host's preview: a top-level window whose
// client area has the size given (width height), in a process of its own.
// It prints its window handle (decimal) on a line, then obeys one command a
// line from standard input, answering each with one line:
//   child          "<children> <is child> <width> <height>" of its first child
//   size W H       gives the client area W x H; "ok"
//   hide MS        hides the window, shows it again MS milliseconds later; "ok"
//   minimize MS    iconifies it, restores it MS milliseconds later; "ok"
//   disable        EnableWindow FALSE; "ok"
//   destroy        destroys the window; "ok", then the program ends
// End of input ends the program.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT kCommand = WM_APP + 1;
constexpr UINT_PTR kShowAgainTimer = 1;
HWND host = nullptr;
char line[256];

void answer(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void setClientSize(int width, int height)
{
    RECT r{0, 0, width, height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(host, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
}

int countChildren()
{
    int n = 0;
    for (HWND c = GetWindow(host, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        ++n;
    return n;
}

// Runs on the window's thread, so every call is made by the window's owner.
void obey()
{
    char reply[128];
    int width = 0, height = 0;
    if (std::strncmp(line, "child", 5) == 0) {
        const HWND child = GetWindow(host, GW_CHILD);
        RECT r{};
        if (child)
            GetClientRect(child, &r);
        std::snprintf(reply, sizeof reply, "%d %d %ld %ld", countChildren(), child && IsChild(host, child) ? 1 : 0,
                      r.right - r.left, r.bottom - r.top);
        answer(reply);
    } else if (std::sscanf(line, "size %d %d", &width, &height) == 2) {
        setClientSize(width, height);
        answer("ok");
    } else if (std::sscanf(line, "hide %d", &width) == 1) {
        ShowWindow(host, SW_HIDE);
        SetTimer(host, kShowAgainTimer, static_cast<UINT>(width), nullptr);
        answer("ok");
    } else if (std::sscanf(line, "minimize %d", &width) == 1) {
        ShowWindow(host, SW_SHOWMINNOACTIVE);
        SetTimer(host, kShowAgainTimer, static_cast<UINT>(width), nullptr);
        answer("ok");
    } else if (std::strncmp(line, "disable", 7) == 0) {
        EnableWindow(host, FALSE);
        answer("ok");
    } else if (std::strncmp(line, "destroy", 7) == 0) {
        DestroyWindow(host);
        answer("ok");
    } else {
        answer("?");
    }
}

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == kCommand) {
        obey();
        SetEvent(reinterpret_cast<HANDLE>(l));
        return 0;
    }
    if (message == WM_TIMER && w == kShowAgainTimer) {
        KillTimer(window, kShowAgainTimer);
        ShowWindow(window, SW_SHOWNOACTIVATE);  // also restores an iconic window
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, w, l);
}

// Reads commands and hands each to the window's thread, waiting until it is
// done so that answers keep their order.
DWORD WINAPI readCommands(LPVOID)
{
    HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    while (std::fgets(line, sizeof line, stdin)) {
        if (!IsWindow(host))
            break;
        PostMessageA(host, kCommand, 0, reinterpret_cast<LPARAM>(done));
        WaitForSingleObject(done, 5000);
    }
    if (IsWindow(host))
        PostMessageA(host, WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 152;
    const int height = argc > 2 ? std::atoi(argv[2]) : 112;
    WNDCLASSA wc{};
    wc.lpfnWndProc = hostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "GfPreviewHost";
    RegisterClassA(&wc);
    host = CreateWindowA("GfPreviewHost", "Preview host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                         wc.hInstance, nullptr);
    if (!host)
        return 1;
    setClientSize(width, height);
    ShowWindow(host, SW_SHOWNOACTIVATE);
    std::printf("%lu\n", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(host)));
    std::fflush(stdout);
    CreateThread(nullptr, 0, readCommands, nullptr, 0, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
