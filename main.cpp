// Process entry of the Linux edition: the command line is argv[1..] joined
// with single spaces; the options of the Linux screensaver hosts (--root,
// --window-id) turn it into a Preview on the host's window. Every path ends
// with exit status 0, but a hosted run dies of the SIGTERM its host stops it
// with.

#include <cstdio>
#include <cstdlib>

#include "app/host_options.h"
#include "app/launch.h"
#include "launch_parts.h"
#include "platform/host_window.h"
#include "platform/message_box.h"
#include "platform/process_entry.h"
#include "platform/termination.h"

int main(int argc, char** argv)
{
    platform::openMissingStandardStreams();
    platform::guardDisplayConnections();
    // Whether a host runs us is known from the arguments alone; decided
    // before the signals are handled, a SIGTERM at any moment of the start
    // ends a hosted run the same way.
    const bool hosted = parseHostOptions(argc, argv, nullptr).target != HostTarget::None;
    if (hosted) {
        // Hosts of the XScreenSaver family count a hack that exits on SIGTERM
        // instead of dying of it as crashed.
        platform::dieOfSigterm();
        // A host's screen (a locker, say) has nobody to answer a box.
        platform::writeBoxesToStderrOnly();
    }
    platform::endOnTerminationSignals();
    platform::surviveBrokenPipes();
    const InfoRequest info = parseInfoRequest(argc, argv);
    if (info != InfoRequest::None) {
        std::fputs(infoText(info).c_str(), stdout);
        return 0;
    }
    LaunchOptions options = readLaunchOptions(argc, argv, std::getenv("XSCREENSAVER_WINDOW"), platform::rootWindow);
    return runLaunch(options, glimmerfallParts());
}
