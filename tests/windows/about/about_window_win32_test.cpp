// The About window's constructor in this process: it returns when the
// window is closed, and returns after its box when no window can be made.

#include "about/about_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// Waits on a thread of its own for a top-level window of that class and
// title, records the texts of its children and posts it a message.
struct Answer {
    const char* windowClass;
    const char* title;
    UINT message;
    WPARAM wParam;
    bool found = false;
    std::string texts;
};

BOOL CALLBACK collectText(HWND child, LPARAM data)
{
    char text[256] = {};
    GetWindowTextA(child, text, sizeof text);
    reinterpret_cast<Answer*>(data)->texts += std::string(text) + "\n";
    return TRUE;
}

DWORD WINAPI answerWhenShown(void* data)
{
    auto* answer = static_cast<Answer*>(data);
    for (int i = 0; i < 400; ++i) {
        HWND window = FindWindowA(answer->windowClass, answer->title);
        if (window && IsWindowVisible(window)) {
            answer->found = true;
            EnumChildWindows(window, collectText, reinterpret_cast<LPARAM>(answer));
            PostMessageA(window, answer->message, answer->wParam, 0);
            return 0;
        }
        Sleep(50);
    }
    return 0;
}

// Runs the constructor on this thread while `answer` is given on another.
void constructWhileAnswering(Answer& answer)
{
    HANDLE helper = CreateThread(nullptr, 0, answerWhenShown, &answer, 0, nullptr);
    ASSERT_NE(helper, nullptr);
    {
        AboutWindow about;
    }
    EXPECT_EQ(WaitForSingleObject(helper, 30000), WAIT_OBJECT_0);
    CloseHandle(helper);
}

TEST(AboutWindowWin32, ReturnsWhenClosedAndAfterTheBoxWhenItsClassIsTaken)
{
    Answer close{"QuillmereWindowClass", "About", WM_CLOSE, 0, false, {}};
    constructWhileAnswering(close);
    EXPECT_TRUE(close.found);
    EXPECT_NE(close.texts.find("Visit website"), std::string::npos) << close.texts;
    EXPECT_EQ(FindWindowA("QuillmereWindowClass", nullptr), nullptr);

    // The class is still registered in this process, so a second window
    // cannot register it: the box, then the constructor must return
    // instead of waiting for a window that never comes.
    Answer box{"#32770", "Error!", WM_COMMAND, IDOK, false, {}};
    constructWhileAnswering(box);
    EXPECT_TRUE(box.found);
    EXPECT_NE(box.texts.find("Window Registration Failed!"), std::string::npos) << box.texts;
    EXPECT_EQ(FindWindowA("QuillmereWindowClass", nullptr), nullptr);
}

}  // namespace
