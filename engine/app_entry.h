#pragma once

// How the host program starts the application library. The host loads the library, looks up
// the entry by name and calls it once on the UI thread with what the application needs: its
// command-line arguments, the messenger of the channel to the host, and an empty view to fill.
// The entry either hands back a running application or says why it could not start.
//
// Both sides are built together from one tree with one compiler and one Qt, so plain C++ types
// cross here; only the symbol is looked up by name.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace tamrel::engine {

class BinaryMessenger;

// The entry's exported name: `void tamrel_app_main(const AppStart&, AppStartResult&)`.
inline constexpr const char* kAppEntrySymbol = "tamrel_app_main";

// Exit codes the host ends with when the application cannot start.
inline constexpr int kExitCodeCannotStart = 1;
inline constexpr int kExitCodeUnusableConfiguration = 2;

struct AppStart {
    // The process's command-line arguments without the program path, in order, as UTF-8 (an
    // argument that is not valid text arrives empty).
    std::vector<std::string> arguments{};
    // The channel to the host; outlives the running application.
    BinaryMessenger* messenger = nullptr;
    // Empty, owned by the host's window; the application fills it with its content.
    QWidget* view = nullptr;
    // Called at most once, on the UI thread, when the application's first frame is ready; the
    // host shows its window then and not before. An application that starts hidden calls it only
    // when it wants the window shown, and may never call it.
    std::function<void()> firstFrameReady{};
};

// The application while it runs. Destroying it tears the application down: its widgets are
// gone and none of its work touches the messenger afterwards.
class RunningApp {
public:
    RunningApp() = default;
    virtual ~RunningApp() = default;
    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;
};

struct AppStartResult {
    // Set when the application runs.
    std::unique_ptr<RunningApp> app{};
    // Otherwise the process's exit code and one sentence that says why.
    int exitCode = kExitCodeCannotStart;
    std::string failure{};
    // The application keeps the window hidden for now (in the tray): a request to show it, such
    // as another start's, shows it at once rather than waiting for the first frame.
    bool startsHidden = false;
};

// The entry never throws: every failure is reported in `result`.
using AppEntry = void (*)(const AppStart& start, AppStartResult& result);

}  // namespace tamrel::engine
