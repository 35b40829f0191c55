#pragma once
// GoogleTest's thread-start notification on a Win32 event. GoogleTest's own
// version needs std::mutex, which MinGW's win32 thread model lacks; with this
// one forced in, GoogleTest keeps its thread-safe Windows build.

#include <windows.h>

namespace testing {
namespace internal {

class Notification {
public:
    Notification() : event(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() { CloseHandle(event); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { SetEvent(event); }
    void WaitForNotification() { WaitForSingleObject(event, INFINITE); }

private:
    HANDLE event;
};

}  // namespace internal
}  // namespace testing
