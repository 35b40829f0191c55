// The About window drawn with Win32 and GDI, through the ANSI functions and
// single-byte texts throughout.

#include "about/about_window.h"

#include "about/about_content.h"
#include "about/about_layout.h"

#include <windows.h>
#include <shellapi.h>

namespace {

COLORREF toColorref(about::Colour c)
{
    return RGB(c.r, c.g, c.b);
}
const COLORREF kBackground = toColorref(about::kBackground);
const COLORREF kHeadingColour = toColorref(about::kHeadingColour);
const COLORREF kNoticeColour = toColorref(about::kNoticeColour);

// The notice and the button share id 10: statics send no notifications, so
// a command with id 10 can only be the button's click.
constexpr int kNoticeId = 10;
constexpr int kHeadingId = 30;
constexpr int kVisitId = 10;

// The class icon is user32's own small application icon.
constexpr int kUser32IconId = 104;
constexpr int kClassIconSize = 16;

// Shared by the constructor and the window procedure. The window, its
// controls and the bitmap belong to one About window per process.
HWND aboutHwnd = nullptr;
HBITMAP aboutBitmap = nullptr;
HWND noticeStatic = nullptr;
HWND titleStatic = nullptr;
HWND visitButton = nullptr;
HBRUSH staticBrush = nullptr;

void paintClientArea(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    SetBkColor(dc, kBackground);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);

    if (aboutBitmap) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, aboutBitmap);
        BITMAP size{};
        GetObjectA(aboutBitmap, sizeof size, &size);
        BitBlt(dc, about::kBitmapX, about::kBitmapY, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK aboutWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Made on the first message and kept: every static paint returns it.
    if (!staticBrush)
        staticBrush = CreateSolidBrush(kBackground);

    switch (message) {
    case WM_PAINT:
        paintClientArea(window);
        return 0;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, reinterpret_cast<HWND>(lParam) == titleStatic ? kHeadingColour : kNoticeColour);
        SetBkColor(dc, kBackground);
        return reinterpret_cast<LRESULT>(staticBrush);
    }
    case WM_COMMAND:
        // Id 10 with notification code 0: a click, never a focus change.
        if (wParam == kVisitId)
            ShellExecuteA(window, "open", about::kWebsite, nullptr, nullptr, SW_SHOWNORMAL);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        DeleteObject(aboutBitmap);
        aboutBitmap = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The show command WinMain receives: the C run time takes it from the
// start-up information the parent passed, or SW_SHOWDEFAULT without one.
int startupShowCommand()
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

HFONT createArial(int height, int width, int weight, bool underline)
{
    return CreateFontA(height, width, 0, 0, weight, FALSE, underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, VARIABLE_PITCH, "Arial");
}

HWND createControl(const char* windowClass, const char* text, DWORD style, const about::Rect& r, int id,
                   HINSTANCE instance)
{
    return CreateWindowExA(0, windowClass, text, style, r.x, r.y, r.w, r.h, aboutHwnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

void setFont(HWND control, HFONT font)
{
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// Windows before Vista has no SetProcessDPIAware, and a program that imports
// it does not load there; on those versions there is no scaling to opt out of.
void markDpiAware()
{
    using SetProcessDpiAware = BOOL(WINAPI*)();
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    const auto setAware =
        user32 ? reinterpret_cast<SetProcessDpiAware>(GetProcAddress(user32, "SetProcessDPIAware")) : nullptr;
    if (setAware)
        setAware();
}

void showError(const char* text)
{
    MessageBoxA(nullptr, text, about::kErrorCaption, MB_ICONEXCLAMATION);
}

}  // namespace

AboutWindow::AboutWindow()
{
    // The executable's own module: what WinMain receives as its instance.
    HINSTANCE instance = GetModuleHandleA(nullptr);
    const int showCommand = startupShowCommand();

    HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA("user32.dll"), MAKEINTRESOURCEA(kUser32IconId),
                                               IMAGE_ICON, kClassIconSize, kClassIconSize, LR_SHARED));

    WNDCLASSA windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = aboutWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = className;
    // Without a class there is no window to wait for: the process ends.
    if (!RegisterClassA(&windowClass)) {
        showError("Window Registration Failed!");
        return;
    }

    // Sizes in real pixels, also on a scaled desktop.
    markDpiAware();
    HDC screen = GetDC(nullptr);
    const int screenWidth = GetDeviceCaps(screen, HORZRES);
    const int screenHeight = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    const about::Point at = about::centredPlacement(screenWidth, screenHeight);

    // An overlapped window with only the system menu: a caption and a close
    // box, no sizing border, no minimise or maximise box.
    aboutHwnd = CreateWindowExA(0, className, title, WS_SYSMENU, at.x, at.y, about::kWindowWidth, about::kWindowHeight,
                                nullptr, nullptr, instance, nullptr);
    if (!aboutHwnd) {
        showError("Window Creation Failed!");
        return;
    }

    aboutBitmap =
        static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(about::kBitmapId), IMAGE_BITMAP, 0, 0, LR_SHARED));

    HFONT bodyFont = createArial(16, 6, FW_NORMAL, false);
    HFONT headingFont = createArial(18, 8, FW_BOLD, true);

    const DWORD staticStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    HINSTANCE windowInstance =
        reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(GetWindowLongA(aboutHwnd, GWL_HINSTANCE)));
    noticeStatic = createControl("static", nullptr, staticStyle, about::kNoticeRect, kNoticeId, windowInstance);
    SetWindowTextA(noticeStatic, noticeText);
    setFont(noticeStatic, bodyFont);
    titleStatic = createControl("static", nullptr, staticStyle, about::kHeadingRect, kHeadingId, windowInstance);
    SetWindowTextA(titleStatic, productTitle);
    setFont(titleStatic, headingFont);
    visitButton = createControl("BUTTON", buttonText, WS_CHILD | WS_VISIBLE, about::kButtonRect, kVisitId, instance);
    setFont(visitButton, bodyFont);

    ShowWindow(aboutHwnd, showCommand);
    UpdateWindow(aboutHwnd);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
