#include "platform/single_instance.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <set>

namespace platform {

// The lock is an X selection named after the lock and the user, owned on
// the display the process runs on: one holder per user and session. The X
// server frees it when the owning connection closes, which the kernel does
// however the process ends; no file exists that the environment could move
// or another user could plant or hold.
bool claimSingleInstance(const std::string& name)
{
    static std::set<std::string> held;  // a second claim by the holder itself
    if (held.count(name))
        return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return true;
    // Programs the process starts must not keep the connection, and with it
    // the lock.
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);

    const std::string selectionName = name + "_" + std::to_string(geteuid());
    const Atom selection = XInternAtom(display, selectionName.c_str(), False);
    // Never mapped: it only names the owner.
    const Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Looking and taking under a server grab: of two instances started
    // together exactly one sees the selection free.
    XGrabServer(display);
    const bool taken = XGetSelectionOwner(display, selection) != None;
    if (!taken)
        XSetSelectionOwner(display, selection, owner, CurrentTime);
    XUngrabServer(display);
    const bool ours = !taken && XGetSelectionOwner(display, selection) == owner;
    if (!ours) {
        XCloseDisplay(display);
        return !taken;
    }
    held.insert(name);
    return true;  // the connection stays open until the process ends
}

}  // namespace platform
