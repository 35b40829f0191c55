// Process entry of the Windows edition: the screensaver host's command line
// goes to LaunchOptions as it is. Every path ends with exit status 0.

#include <windows.h>

#include "app/launch.h"
#include "launch_parts.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    LaunchOptions options(commandLine ? commandLine : "");
    return runLaunch(options, glimmerfallParts());
}
