#pragma once

// What the host starts the application from: the folder "data" beside the program, which holds
// the application library and its assets, and the arguments handed to the application's entry.

#include <QString>
#include <string>
#include <vector>

namespace tamrel::host {

struct EngineProject {
    QString dataFolder;
    QString applicationLibraryPath;
    // The process's arguments without the program path, as UTF-8.
    std::vector<std::string> entryArguments{};
};

// The library's file name inside "data": "app.so" on Windows, "libapp.so" elsewhere.
QString ApplicationLibraryFileName();

// The project of a program in `programFolder`.
EngineProject MakeEngineProject(const QString& programFolder,
                                std::vector<std::string> entryArguments);

// The process's arguments after the program path, each as UTF-8; one that is not valid text
// becomes an empty text. On Windows the wide command line is read, so non-ASCII arguments
// survive whatever the code page is; `argv` is used elsewhere.
std::vector<std::string> ProcessArguments(int argc, const char* const* argv);

}  // namespace tamrel::host
