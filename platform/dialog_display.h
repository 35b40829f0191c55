#pragma once
// The display connection of the dialogs (message boxes, the About window).
//
// Backends: fltk (the Linux dialogs; Windows has no display connection to open).

namespace platform {

// Opens the display for the dialog toolkit, unless it is open already;
// false when there is none. The toolkit gets this very connection: a trial
// connection closed again would let a server with no other client reset and
// refuse the toolkit's own while it does. Once open, a lost connection ends
// through the toolkit's fatal-error function (Fl::fatal), which the caller
// sets, as does the toolkit finding no font to draw with; other X errors
// and toolkit errors are reported on stderr and ignored, as the toolkit
// itself does.
bool openDialogDisplay();

}  // namespace platform
