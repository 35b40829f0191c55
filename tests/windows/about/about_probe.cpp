// Looks at a running About window from another process of the same Wine
// prefix, the way only Win32 can: its outer rectangle, the other windows of
// its process, the single-instance event, and the screen's pixels of its
// client area. scr_e2e_test.py starts the window and drives it; this
// program answers its questions.
//
//   about_probe check SCR   the window's geometry, its process's windows, the
//                           event and the painting, with bitmap 101 read
//                           from SCR
//   about_probe button      the screen point at the centre of the button

#include "about/dib.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
const Rgb kGreen{177, 232, 179};
const Rgb kBlack{0, 0, 0};
const Rgb kBlue{0, 51, 255};

struct Box {
    int x, y, w, h;
};
const Box kHeading{102, 20, 280, 20};
// The notice's rectangle down to the button's top, which overlaps its bottom.
const Box kNotice{20, 150, 380, 60};
constexpr int kBitmapX = 142, kBitmapY = 55;

int failures = 0;

void fail(const std::string& what)
{
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
}

HWND findAbout()
{
    return FindWindowA("QuillmereWindowClass", "About");
}

// The client area as the screen shows it, rows top to bottom.
struct Capture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Capture captureClient(HWND window)
{
    Capture c;
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    c.width = client.right;
    c.height = client.bottom;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = c.width;
    info.bmiHeader.biHeight = -c.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, section);
    BitBlt(memory, 0, 0, c.width, c.height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    const auto* bgrx = static_cast<const unsigned char*>(bits);
    for (int i = 0; i < c.width * c.height; ++i)
        c.pixels.push_back(Rgb{bgrx[i * 4 + 2], bgrx[i * 4 + 1], bgrx[i * 4]});
    SelectObject(memory, previous);
    DeleteObject(section);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return c;
}

int countColour(const Capture& c, const Box& b, const Rgb& colour)
{
    int n = 0;
    for (int y = b.y; y < b.y + b.h && y < c.height; ++y)
        for (int x = b.x; x < b.x + b.w && x < c.width; ++x)
            n += c.at(x, y) == colour;
    return n;
}

// Bitmap 101 as the executable carries it, decoded without GDI.
std::optional<about::RgbImage> bitmapOf(const char* executable)
{
    HMODULE module = LoadLibraryExA(executable, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return std::nullopt;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(101), MAKEINTRESOURCEA(2));
    if (!found)
        return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
    return about::decodeDib(bytes, SizeofResource(module, found));
}

std::string text(HWND window)
{
    char buffer[256] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

std::string className(HWND window)
{
    char buffer[256] = {};
    GetClassNameA(window, buffer, sizeof buffer);
    return buffer;
}

struct ProcessWindows {
    DWORD process;
    HWND about;
    std::vector<std::string> others;
};

BOOL CALLBACK collectOthers(HWND window, LPARAM data)
{
    auto* p = reinterpret_cast<ProcessWindows*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == p->process && window != p->about && IsWindowVisible(window))
        p->others.push_back(className(window) + " \"" + text(window) + "\"");
    return TRUE;
}

void checkGeometry(HWND window)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (screenWidth != 1280 || screenHeight != 720) {
        fail("the screen is " + std::to_string(screenWidth) + " x " + std::to_string(screenHeight)
             + "; the placement check needs 1280 x 720");
        return;
    }
    RECT r;
    GetWindowRect(window, &r);
    if (r.left != 440 || r.top != 210 || r.right - r.left != 400 || r.bottom - r.top != 300)
        fail("window at (" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") size "
             + std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top)
             + ", expected (440, 210) size 400 x 300");
    // A caption with the system menu, nothing to resize, minimise or maximise.
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    if ((style & WS_CAPTION) != WS_CAPTION || !(style & WS_SYSMENU)
        || (style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(style));
        fail(std::string("window style ") + hex + ": resizable, minimisable or without caption and system menu");
    }
}

void checkNothingElse(HWND window)
{
    ProcessWindows p{0, window, {}};
    GetWindowThreadProcessId(window, &p.process);
    EnumWindows(collectOthers, reinterpret_cast<LPARAM>(&p));
    for (const std::string& other : p.others)
        fail("the About process also shows the window " + other);
    if (FindWindowA("GLFW30", nullptr))
        fail("a GLFW window exists");
    HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, L"K_OPENGL_SCREENSAVER");
    if (event) {
        fail("the single-instance event is taken");
        CloseHandle(event);
    }
}

// The first paint may still be on its way: waits for the background to show.
Capture paintedClient(HWND window)
{
    Capture c;
    for (int i = 0; i < 100; ++i) {
        c = captureClient(window);
        if (c.width > 10 && c.height > 10 && c.at(2, 2) == kGreen && c.at(c.width - 3, c.height - 3) == kGreen)
            break;
        Sleep(100);
    }
    return c;
}

void checkPainting(HWND window, const char* executable)
{
    const Capture c = paintedClient(window);
    // The client area holds every control (the notice may run past its edge).
    if (c.width < kHeading.x + kHeading.w || c.height < 242) {
        fail("client area only " + std::to_string(c.width) + " x " + std::to_string(c.height));
        return;
    }
    const std::pair<int, int> plain[] = {
        {2, 2},   {c.width - 3, 2}, {2, c.height - 3}, {c.width - 3, c.height - 3}, {kBitmapX - 2, kBitmapY + 40},
        {60, 100}};
    for (const auto& p : plain)
        if (!(c.at(p.first, p.second) == kGreen))
            fail("no background colour at (" + std::to_string(p.first) + ", " + std::to_string(p.second) + ")");

    const std::optional<about::RgbImage> bitmap = bitmapOf(executable);
    if (!bitmap) {
        fail(std::string("bitmap 101 of ") + executable + " cannot be read");
    } else {
        int wrong = 0;
        for (int y = 0; y < bitmap->height; ++y)
            for (int x = 0; x < bitmap->width; ++x) {
                const unsigned char* e = &bitmap->pixels[static_cast<std::size_t>((y * bitmap->width + x) * 3)];
                wrong += !(c.at(kBitmapX + x, kBitmapY + y) == Rgb{e[0], e[1], e[2]});
            }
        if (wrong)
            fail(std::to_string(wrong) + " pixels of the bitmap at (142, 55) differ from resource 101");
        // The bitmap stops at its own size: background right after it.
        if (!(c.at(kBitmapX + bitmap->width, kBitmapY) == kGreen)
            || !(c.at(kBitmapX, kBitmapY + bitmap->height) == kGreen))
            fail("the bitmap is drawn larger than its own size");
    }

    if (countColour(c, kHeading, kBlack) < 20 || countColour(c, kHeading, kBlue) != 0)
        fail("the heading is not black on the background");
    if (countColour(c, kNotice, kBlue) < 50 || countColour(c, kNotice, kBlack) != 0)
        fail("the notice is not blue on the background");
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    HWND window = findAbout();
    if (!window) {
        fail("no window of class QuillmereWindowClass titled \"About\"");
        return 1;
    }
    if (command == "button") {
        HWND button = FindWindowExA(window, nullptr, "Button", "Visit website");
        if (!button) {
            fail("no \"Visit website\" button");
            return 1;
        }
        RECT r;
        GetWindowRect(button, &r);
        std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return 0;
    }
    if (command == "check" && argc > 2) {
        checkGeometry(window);
        checkNothingElse(window);
        checkPainting(window, argv[2]);
        return failures ? 1 : 0;
    }
    std::fprintf(stderr, "usage: about_probe check SCR | button\n");
    return 2;
}
