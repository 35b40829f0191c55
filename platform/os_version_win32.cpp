#include "platform/os_version.h"

#include <windows.h>

namespace platform {

// GetVersion's low word holds the major version in its low byte and the
// minor version in its high byte: 6.1 gives 61.
int osVersion()
{
    const DWORD version = GetVersion();
    const int major = LOBYTE(LOWORD(version));
    const int minor = HIBYTE(LOWORD(version));
    return major * 10 + minor;
}

}  // namespace platform
