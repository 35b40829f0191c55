#pragma once
// strtod and strtol as in the "C" locale ("." as the decimal point), whatever
// locale the process runs in. Same arguments and results as the C library's.
//
// Backends: posix (Linux), win32 (Windows).

namespace platform {

double strtodC(const char* text, char** end);
long strtolC(const char* text, char** end, int base);

}  // namespace platform
