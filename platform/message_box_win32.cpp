#include "platform/message_box.h"

#include <windows.h>

#include <cstdio>

namespace platform {
namespace {

MessageBoxSink& sink()
{
    static MessageBoxSink s;
    return s;
}

}  // namespace

void setMessageBoxSink(MessageBoxSink s)
{
    sink() = std::move(s);
}

void showMessageBox(const std::string& text, const std::string& caption, BoxIcon icon)
{
    // A GUI process usually has no stderr; when it has one (started from a
    // console or a test), the line tells what the box said.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (sink()) {
        sink()(caption, text, icon);
        return;
    }
    const UINT style = MB_OK | (icon == BoxIcon::Exclamation ? MB_ICONEXCLAMATION : MB_ICONINFORMATION);
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), style);
}

}  // namespace platform
