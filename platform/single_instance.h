#pragma once
// A lock per user and display session that tells whether another instance
// already runs there. The lock is held until the process ends, however it
// ends (SIGKILL included), and is not inherited by programs the process
// starts. No environment variable but the display moves it, and it lives in
// the X server, not in a file another local user could plant or hold.
//
// Backends: x11 (Linux), win32 (Windows).

#include <string>

namespace platform {

// Claims the lock called name. False only when another process holds it;
// any other failure (no display, say) counts as the first instance, and a
// second claim by the holder succeeds.
bool claimSingleInstance(const std::string& name);

}  // namespace platform
