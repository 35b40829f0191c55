#pragma once
// How the process ends when it is told to stop from outside (a host
// stopping the saver, an interrupted terminal), and when what it writes to
// has gone away.
//
// Backends: posix (Linux), win32 (Windows).

namespace platform {

// From now on a request from outside to stop ends the process at once with
// exit status 0, also when the process was started with such requests
// blocked.
void endOnTerminationSignals();

// From now on the host's own request to stop ends the process the way the
// host expects of a saver it stops: where that host counts a saver that ends
// by itself as crashed, the process dies of the request instead. Other
// requests still end it with 0.
// Called before endOnTerminationSignals, it leaves no moment at which that
// request would end the process with 0.
void dieOfSigterm();

// From now on a write whose reader has gone (the standard error of a host
// that stopped reading, the connection to a display that ended) fails with
// an error instead of ending the process. Programs the process starts get
// the system's default back.
void surviveBrokenPipes();

}  // namespace platform
