// A window of another program that takes the focus, as a dialog or a
// notification does: it opens at 300 x 200, makes itself the foreground
// window, handles its messages for the seconds given (default 3), and ends
// with 0.

#include <windows.h>

#include <cstdlib>

namespace {

LRESULT CALLBACK thiefProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    return DefWindowProcA(window, message, w, l);
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 3;
    WNDCLASSA wc{};
    wc.lpfnWndProc = thiefProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "GfFocusThief";
    RegisterClassA(&wc);
    const HWND window = CreateWindowA("GfFocusThief", "Focus thief", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr,
                                      nullptr, wc.hInstance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    for (DWORD now = GetTickCount(); static_cast<LONG>(end - now) > 0; now = GetTickCount()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    DestroyWindow(window);
    return 0;
}
