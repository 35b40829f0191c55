// Preloaded into the program under test: counts its buffer swaps. Each
// glfwSwapBuffers call is passed on to GLFW, then the running count is
// written as a fixed-width number at the start of the file named by
// GF_TEST_SWAP_COUNT, so a test can read how many frames were shown.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

struct GLFWwindow;

extern "C" void glfwSwapBuffers(GLFWwindow* window)
{
    using Swap = void (*)(GLFWwindow*);
    static const Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    static const int file = [] {
        const char* path = std::getenv("GF_TEST_SWAP_COUNT");
        return path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
    }();
    static unsigned long count = 0;
    if (next)
        next(window);
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%20lu\n", ++count);
    if (file >= 0 && pwrite(file, text, static_cast<std::size_t>(length), 0) != length)
        std::abort();
}
