#pragma once

#include "about/about_content.h"

// The About window shown in Configure mode. The constructor builds the
// window, runs its event loop and returns when the window is closed (or at
// once, after an error box, when no window can be made).
class AboutWindow {
public:
    AboutWindow();

    const char* title = about::kTitle;
    const char* className = about::kClassName;              // the window's class name
    const char* buttonClassName = about::kButtonClassName;  // kept for its name; no control uses it
    const char* buttonText = about::kButtonText;
    const char* noticeText = about::kNoticeText;      // three lines joined by CR LF
    const char* productTitle = about::kProductTitle;  // the heading
};
