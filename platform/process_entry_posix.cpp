#include "platform/process_entry.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

void openMissingStandardStreams()
{
    // open takes the lowest free number: the first one above 2 means 0, 1
    // and 2 are all open.
    for (;;) {
        const int fd = open("/dev/null", O_RDWR);
        if (fd < 0)
            return;
        if (fd > STDERR_FILENO) {
            close(fd);
            return;
        }
    }
}

}  // namespace platform
