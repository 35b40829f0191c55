#pragma once
// Modal message boxes with no owner window: a caption, a text, an OK button
// and an icon. Every box also writes "caption: text" as one line on stderr;
// when no display can be opened, stderr is all there is.
//
// Backends: shared (the stderr line, the test sink), fltk and win32 (the dialogs).

#include <functional>
#include <string>

namespace platform {

enum class BoxIcon { Information, Exclamation };

// Shows the box and returns when it is dismissed.
void showMessageBox(const std::string& text, const std::string& caption, BoxIcon icon);

// How many boxes have been put up (shown, or handed to the test sink) so
// far: a box takes the keyboard focus from the program's own window.
unsigned long messageBoxesShown();

// For a run whose host owns the screen (a screen locker, a settings
// dialog's preview): nobody can answer a box there, and a modal one would
// hold the run forever. From now on boxes are only written on stderr.
void writeBoxesToStderrOnly();

// Test seam: while a sink is set, boxes are handed to it (after the stderr
// line) instead of being shown. An empty function restores the dialogs.
using MessageBoxSink = std::function<void(const std::string& caption, const std::string& text, BoxIcon icon)>;
void setMessageBoxSink(MessageBoxSink sink);

// Each backend's dialog, which showMessageBox calls after the stderr line
// when the box is to be shown: returns when it is dismissed.
void showNativeMessageBox(const std::string& text, const std::string& caption, BoxIcon icon);

}  // namespace platform
