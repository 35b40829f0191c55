#include "platform/termination.h"

// Screensaver hosts stop a running saver with SIGTERM and wait for it; an
// interrupted or hung-up terminal sends SIGINT or SIGHUP. The XScreenSaver
// family logs a hack that exits by itself on SIGTERM as crashed, so hosted
// runs die of SIGTERM itself. A write to a pipe or socket whose reader has
// gone fails with EPIPE instead of raising SIGPIPE.

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace platform {
namespace {

// Set by dieOfSigterm: SIGTERM keeps its default action.
bool sigtermKills = false;

void endProcess(int)
{
    _exit(0);
}

// A handler rather than SIG_IGN: exec resets handled signals, while an
// ignored one would stay ignored in the programs the process starts.
void ignoreSignal(int) {}

void setHandler(int sig, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

}  // namespace

void endOnTerminationSignals()
{
    // A blocked mask survives exec: a host that starts us with these signals
    // blocked would otherwise leave us to SIGKILL alone.
    sigset_t handled;
    sigemptyset(&handled);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        setHandler(sig, sig == SIGTERM && sigtermKills ? SIG_DFL : endProcess);
        sigaddset(&handled, sig);
    }
    sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

void dieOfSigterm()
{
    // Nothing the process holds outlives it (the kernel frees the lock, the
    // X server the windows), so the default action can end it as it stands.
    sigtermKills = true;
    setHandler(SIGTERM, SIG_DFL);
}

void surviveBrokenPipes()
{
    setHandler(SIGPIPE, ignoreSignal);
}

}  // namespace platform
