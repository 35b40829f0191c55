#include "platform/process_entry.h"

namespace platform {

// A GUI process on Windows gets no standard handles to reuse: a file or
// window it opens cannot take their place.
void openMissingStandardStreams() {}

}  // namespace platform
