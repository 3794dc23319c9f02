#pragma once

// Starting Tamrel with the user's session, in the tray: Linux: the XDG autostart entry
// "tamrel.desktop", which the desktop skips once the program is gone (its TryExec key);
// Windows: the value "Tamrel" of the current user's Run key. Both run "<program> --minimized".
// Apart from the proxy restore at log-in, which has an entry of its own. Plain C++ with one body
// per platform (linux/, win32/); blocking, so the application calls it on a worker.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tamrel {

// Started with it, Tamrel's window stays hidden where the desktop has a tray.
inline constexpr std::string_view kMinimizedOption = "--minimized";

class SessionAutostart {
public:
    virtual ~SessionAutostart() = default;

    // Whether the entry is there now, whoever put it there.
    virtual bool isRegistered() const = 0;
    // Puts the entry in place, replacing an earlier one. On failure `error` (when given)
    // receives the reason.
    virtual bool registerProgram(std::string* error) = 0;
    // Takes it away; true also when none was there.
    virtual bool unregister(std::string* error) = 0;
};

// This platform's start with the session, running `program`.
std::unique_ptr<SessionAutostart> createPlatformSessionAutostart(std::filesystem::path program);

}  // namespace tamrel
