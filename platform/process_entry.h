#pragma once
// The process entry's view of its arguments: one command line without the
// program name, as screensaver hosts pass switches ("/p 1234").
//
// Backends: shared (joining the arguments), posix and win32 (the standard streams).

#include <string>

namespace platform {

// argv[1..argc-1] joined with single spaces; empty when there are none.
std::string joinArguments(int argc, const char* const* argv);

// First thing: a host may start the process with standard input, output or
// error closed. They are opened on the null device, so that no file or
// display connection opened later takes their numbers and receives what is
// written to standard output.
void openMissingStandardStreams();

}  // namespace platform
