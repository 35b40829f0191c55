#include "platform/open_url.h"

#include <windows.h>
#include <shellapi.h>

namespace platform {

// The shell opens the address with the user's browser; values above 32 mean
// it was handed on.
bool openUrl(const std::string& url)
{
    const HINSTANCE result = ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace platform
