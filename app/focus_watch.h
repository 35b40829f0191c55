#pragma once
// Whether a full-screen run has lost the keyboard focus to a window that is
// not its own: the run then ends, as a screensaver ends when another window
// is activated. Left running, an unfocused full-screen window drops below
// the window that took the focus (or is iconified) and draws on unseen,
// holding the single-instance lock, with no key or button reaching it.

class FocusWatch {
public:
    // Each focus change of the window, with how many message boxes the
    // process has shown so far (platform::messageBoxesShown).
    void focusChanged(bool focused, unsigned long boxesShown);

    // True while the last change reported took away a focus the window had,
    // other than to a box of ours.
    bool lost() const { return lost_; }

private:
    bool hadFocus_ = false;
    unsigned long boxesAtFocus_ = 0;
    bool lost_ = false;
};
