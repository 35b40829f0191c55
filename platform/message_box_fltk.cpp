#include "platform/message_box.h"

#include "platform/dialog_display.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// The texts come with Windows line ends; FLTK would draw the CR as "^M".
std::string withUnixLineEnds(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            result += text[i];
    return result;
}

// FLTK gives up on a display lost while a box is open by exiting with status
// 1; the process ends with 0 like on every other path, saying why.
void endOnFltkFatal(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::exit(0);
}

}  // namespace

void showNativeMessageBox(const std::string& text, const std::string& caption, BoxIcon icon)
{
    // FLTK would end the process with status 1 without a display.
    if (!openDialogDisplay())
        return;
    Fl::fatal = endOnFltkFatal;
    fl_close = fl_ok;  // the one button reads "OK", as on every box
    fl_message_title(caption.c_str());
    const std::string shown = withUnixLineEnds(text);
    if (icon == BoxIcon::Exclamation)
        fl_alert("%s", shown.c_str());
    else
        fl_message("%s", shown.c_str());
}

}  // namespace platform
