#include "platform/single_instance.h"

#include <windows.h>

namespace platform {

// A named event is the lock: the name stays taken while any handle to it is
// open, and the system closes the first instance's handle however the
// process ends. The event is never signalled or waited on.
bool claimSingleInstance(const std::string& name)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? static_cast<std::size_t>(length) : 1, L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, wide.data(), length);
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, wide.c_str());
    if (event && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(event);
        return false;
    }
    return true;  // the handle stays open until the process ends
}

}  // namespace platform
