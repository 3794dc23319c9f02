#pragma once

// The environment the core is started with: the host's own, cut down to what Xray and its
// runtime read. Tamrel's own variables (the whitelist key among them, TAMREL_*) never reach the
// core, and neither does anything else the user's session happens to hold (tokens of other
// programs, preload settings): a list of what passes rather than a list of what does not, so a
// secret under a name not thought of today stays behind too.
//
// What passes, on every platform: XRAY_* (Xray's own settings, such as its asset folder), PATH,
// TZ and the Go runtime's GOMAXPROCS, GOGC, GOMEMLIMIT, GODEBUG and GOTRACEBACK. Linux adds HOME,
// USER, LOGNAME, TMPDIR, LANG, LANGUAGE, LC_* and SSL_CERT_FILE/SSL_CERT_DIR (the trusted
// certificates); Windows adds what a process there needs to find the system and its folders:
// SystemRoot, SystemDrive, windir, ComSpec, PATHEXT, TEMP, TMP, USERPROFILE, HOMEDRIVE,
// HOMEPATH, APPDATA, LOCALAPPDATA, ProgramData, ALLUSERSPROFILE, USERNAME, COMPUTERNAME, OS,
// NUMBER_OF_PROCESSORS and PROCESSOR_ARCHITECTURE, names compared without regard to case, as
// Windows does.

#include <string_view>

namespace tamrel::host {

// Whether the variable `name` (UTF-8) is passed to the core.
bool PassesToCore(std::string_view name);

}  // namespace tamrel::host
