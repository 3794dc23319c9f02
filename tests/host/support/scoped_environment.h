#pragma once

// Sets or unsets environment variables for one scope and puts the earlier values back at its end.
// The environment is process-wide: use it only while no other thread reads it. On Windows it
// changes the process's own environment block (what a started child inherits); the C runtime's
// copy that getenv reads is not kept in step.

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamrel::host::testing {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            apply(it->first, it->second);
        }
    }

    // `value` absent: the variable is removed.
    void set(const std::string& name, const std::optional<std::string>& value) {
        saved_.emplace_back(name, current(name));
        apply(name, value);
    }

    // The variable's value; nothing when it is unset.
    static std::optional<std::string> current(const std::string& name) {
#ifdef _WIN32
        const DWORD size = ::GetEnvironmentVariableA(name.c_str(), nullptr, 0);
        if (size == 0) {
            return std::nullopt;
        }
        std::string value(size, '\0');
        value.resize(::GetEnvironmentVariableA(name.c_str(), value.data(), size));
        return value;
#else
        const char* value = ::getenv(name.c_str());
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
#endif
    }

private:
    static void apply(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
        ::SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
#else
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
#endif
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace tamrel::host::testing
