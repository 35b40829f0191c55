#include "platform/termination.h"

namespace platform {

// Windows ends a screensaver through its window (a close message or input)
// and has neither termination signals nor SIGPIPE: nothing to set up.
void endOnTerminationSignals() {}

void surviveBrokenPipes() {}

}  // namespace platform
