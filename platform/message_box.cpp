#include "platform/message_box.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

MessageBoxSink& sink()
{
    static MessageBoxSink s;
    return s;
}

bool stderrOnly = false;
unsigned long boxesShown = 0;

}  // namespace

void writeBoxesToStderrOnly()
{
    stderrOnly = true;
}

unsigned long messageBoxesShown()
{
    return boxesShown;
}

void setMessageBoxSink(MessageBoxSink s)
{
    sink() = std::move(s);
}

void showMessageBox(const std::string& text, const std::string& caption, BoxIcon icon)
{
    // Also where there is no display, or nobody to answer the box (and on
    // Windows when the process was started with a standard error).
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (stderrOnly)
        return;
    ++boxesShown;
    if (sink()) {
        sink()(caption, text, icon);
        return;
    }
    showNativeMessageBox(text, caption, icon);
}

}  // namespace platform
