// Preloaded into the screensaver by the smoothness benchmark: writes the
// monotonic clock, in nanoseconds, one line per buffer swap, right after the
// swap came back, to the file named by GF_BENCH_SWAP_TIMES.
//
// It wraps glXSwapBuffers, the call that hands a frame to the X server, so
// that both editions are measured alike: the Linux one through GLFW, the
// Windows one through Wine's opengl32 (a 32-bit build of this file, with
// gcc -m32). Both look the call up with dlsym on libGL's handle, which a
// preloaded definition alone would not intercept, so dlsym and
// glXGetProcAddress are wrapped too and hand out this wrapper instead.
//
// No C++ run-time library is used (Wine's 32-bit side may not load one) and
// nothing is locked: the programs swap on one thread.

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern "C" {

struct _XDisplay;
using Swap = void (*)(_XDisplay*, unsigned long);
using Lookup = void* (*)(void*, const char*);
using ProcLookup = void* (*)(const unsigned char*);

void glXSwapBuffers(_XDisplay* display, unsigned long drawable);
void* glXGetProcAddressARB(const unsigned char* name);

namespace {

Lookup realDlsym = nullptr;
Swap realSwap = nullptr;
ProcLookup realGetProc = nullptr;
int timesFile = -2;

Lookup lookup()
{
    // dlsym moved into libc in glibc 2.34; older symbol versions still name it.
    const char* const versions[] = {"GLIBC_2.34", "GLIBC_2.2.5", "GLIBC_2.0"};
    for (const char* version : versions)
        if (!realDlsym)
            realDlsym = reinterpret_cast<Lookup>(dlvsym(RTLD_NEXT, "dlsym", version));
    return realDlsym;
}

bool isSwap(const char* name)
{
    return name && strcmp(name, "glXSwapBuffers") == 0;
}

// Keeps what was found as the call to pass on (never this wrapper itself)
// and hands out the wrapper.
void* wrap(void* found)
{
    if (!found)
        return found;
    if (found != reinterpret_cast<void*>(&glXSwapBuffers))
        realSwap = reinterpret_cast<Swap>(found);
    return reinterpret_cast<void*>(&glXSwapBuffers);
}

void stamp()
{
    if (timesFile == -2) {
        const char* path = getenv("GF_BENCH_SWAP_TIMES");
        timesFile = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }
    if (timesFile < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char text[32];
    const int length =
        snprintf(text, sizeof text, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (length > 0 && write(timesFile, text, static_cast<size_t>(length)) != length)
        abort();
}

}  // namespace

void* dlsym(void* handle, const char* name)
{
    Lookup real = lookup();
    if (!real)
        return nullptr;
    void* found = real(handle, name);
    if (isSwap(name))
        return wrap(found);
    // Wine looks the swap up through glXGetProcAddressARB.
    if (found && (strcmp(name, "glXGetProcAddressARB") == 0 || strcmp(name, "glXGetProcAddress") == 0)) {
        if (found != reinterpret_cast<void*>(&glXGetProcAddressARB))
            realGetProc = reinterpret_cast<ProcLookup>(found);
        return reinterpret_cast<void*>(&glXGetProcAddressARB);
    }
    return found;
}

void* glXGetProcAddressARB(const unsigned char* name)
{
    if (!realGetProc) {
        Lookup real = lookup();
        realGetProc = real ? reinterpret_cast<ProcLookup>(real(RTLD_NEXT, "glXGetProcAddressARB")) : nullptr;
    }
    void* found = realGetProc ? realGetProc(name) : nullptr;
    return isSwap(reinterpret_cast<const char*>(name)) ? wrap(found) : found;
}

void* glXGetProcAddress(const unsigned char* name)
{
    return glXGetProcAddressARB(name);
}

void glXSwapBuffers(_XDisplay* display, unsigned long drawable)
{
    if (!realSwap) {
        Lookup real = lookup();
        if (real)
            realSwap = reinterpret_cast<Swap>(real(RTLD_NEXT, "glXSwapBuffers"));
    }
    if (realSwap)
        realSwap(display, drawable);
    stamp();
}

}  // extern "C"
