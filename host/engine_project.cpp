#include "engine_project.h"

#include <QDir>
#include <utility>

#include "utf8.h"

#ifdef _WIN32
#include "bridge/win32/windows_text.h"
#endif

namespace tamrel::host {

QString ApplicationLibraryFileName() {
#ifdef _WIN32
    // The name the installed program folder gives it; Windows loads a DLL of any extension.
    return QStringLiteral("app.so");
#else
    return QStringLiteral("libapp.so");
#endif
}

EngineProject MakeEngineProject(const QString& programFolder,
                                std::vector<std::string> entryArguments) {
    const QString data = QDir(programFolder).filePath(QStringLiteral("data"));
    return EngineProject{
        .dataFolder = data,
        .applicationLibraryPath = QDir(data).filePath(ApplicationLibraryFileName()),
        .entryArguments = std::move(entryArguments),
    };
}

#ifdef _WIN32

std::vector<std::string> ProcessArguments(int, const char* const*) {
    // argv is in the ANSI code page; the wide command line keeps every character.
    return CommandLineArguments();
}

#else

std::vector<std::string> ProcessArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i] != nullptr ? argv[i] : "";
        arguments.push_back(engine::isValidUtf8(argument) ? std::move(argument) : std::string());
    }
    return arguments;
}

#endif

}  // namespace tamrel::host
