#include "platform/dialog_display.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <clocale>
#include <cstdio>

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
    fl_open_display(display);
    return true;
}

}  // namespace platform
