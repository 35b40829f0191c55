#include "platform/dialog_display.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

int lostDisplay(Display*)
{
    Fl::fatal("X I/O error");
    return 0;
}

int reportError(Display* display, XErrorEvent* error)
{
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d)\n", text, error->request_code);
    return 0;
}

// FLTK's font loader gives up when fontconfig offers no font at all (no
// configuration to read, or no descriptor left to read it with): it reports
// this text here and then exits with status 1. Handed to the fatal-error
// function instead, the report ends the process the way the caller chose.
const char kNoFonts[] = "Unable to find fonts";

void reportToolkitError(const char* format, ...)
{
    char text[512];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == '\n')
        text[--length] = '\0';
    if (std::strncmp(text, kNoFonts, sizeof kNoFonts - 1) == 0)
        Fl::fatal("%s", text);
    std::fprintf(stderr, "%s\n", text);
}

}  // namespace

bool openDialogDisplay()
{
    if (fl_display)
        return true;
    // What FLTK's own opening does first: the user's character set and no
    // input-method modifiers.
    std::setlocale(LC_CTYPE, "");
    XSetLocaleModifiers("@im=");
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XSetIOErrorHandler(lostDisplay);
    XSetErrorHandler(reportError);
    Fl::error = reportToolkitError;
    fl_open_display(display);
    return true;
}

}  // namespace platform
