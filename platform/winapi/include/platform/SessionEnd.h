#pragma once

// The end of the desktop session, as Windows ends a program at log-off: every top-level window
// is asked with WM_QUERYENDSESSION; when all agree each gets WM_ENDSESSION(TRUE) and the process
// ends with status 0, else each hears WM_ENDSESSION(FALSE) and the program goes on.

#pragma GCC visibility push(default)

namespace platform {

/// From now on SIGTERM (a desktop's log-off, a plain kill) and SIGINT end the session for this
/// program once its message loop runs, a modal one included.
void EndSessionOnTerminate();

/// Asks and tells the top-level windows as above. Returns FALSE when one refused; when all
/// agreed, ends the process unless exitProcess is false (then returns TRUE).
bool EndSession(bool exitProcess = true);

} // namespace platform

#pragma GCC visibility pop
