#include "app/focus_watch.h"

void FocusWatch::focusChanged(bool focused, unsigned long boxesShown)
{
    if (focused) {
        hadFocus_ = true;
        boxesAtFocus_ = boxesShown;
        lost_ = false;
        return;
    }
    // A loss before the window ever had the focus is no loss: a window
    // manager maps the window before it focuses it, and without one the
    // focus may follow the pointer. A box of ours takes the focus while it
    // is up; some window systems report that only once it is dismissed.
    // Either way the window has to have the focus again before a loss counts.
    if (hadFocus_ && boxesShown == boxesAtFocus_)
        lost_ = true;
    hadFocus_ = false;
}
