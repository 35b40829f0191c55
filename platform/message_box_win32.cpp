#include "platform/message_box.h"

#include <windows.h>

namespace platform {

void showNativeMessageBox(const std::string& text, const std::string& caption, BoxIcon icon)
{
    const UINT style = MB_OK | (icon == BoxIcon::Exclamation ? MB_ICONEXCLAMATION : MB_ICONINFORMATION);
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), style);
}

}  // namespace platform
