#pragma once

// "tamrel --restore-proxy": what the restore at log-in runs when Tamrel ended while connected
// and was not opened again. Shows no window.

namespace tamrel::host {

// Ends a core a crashed run left, puts the user's own proxy setting back from the state file
// when one is there, and takes back the restore at log-in. Returns the exit code: 0 when nothing
// is left to restore, 1 when the setting could not be put back (the state file and the restore
// at log-in stay for the next try; one sentence on standard error). A damaged state file is
// moved aside and the setting in force left alone, which one sentence on standard error says;
// nothing is left to restore then. While a Tamrel runs in the user's session it touches nothing
// (that Tamrel puts the setting back itself), says so on standard output and returns 0.
int RestoreProxyAtLogin();

}  // namespace tamrel::host
