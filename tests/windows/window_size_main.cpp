// Run by scr_e2e_test.py with the Windows version Wine reports set: the full
// screen window that ScreensaverApp asks for on that version. Wine on Xvfb
// cannot change the screen's video mode, so the window that shows always
// covers the whole screen; what was asked is read here, before the first
// event poll could report the size the window got.
// Prints "<GetVersion as major * 10 + minor> <width> <height>".

#include <windows.h>

#include <cstdio>

#include "app/launch_options.h"
#include "app/screensaver_app.h"
#include "platform/os_version.h"

int main()
{
    LaunchOptions options("/s");
    ScreensaverApp app(&options);
    std::printf("%d %d %d\n", platform::osVersion(), app.metrics.width, app.metrics.height);
    std::fflush(stdout);
    return 0;
}
