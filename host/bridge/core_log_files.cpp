#include "bridge/core_log_files.h"

#include "foundation/private_file.h"

namespace tamrel::host {

bool PrepareCoreLogFiles(const std::filesystem::path& folder, std::string* error) {
    for (const char* name : {kCoreErrorLogName, kCoreAccessLogName}) {
        std::string reason;
        if (!replaceUnlessPlainFile(folder / name, &reason)) {
            if (error != nullptr) {
                *error = "Unable to prepare the local Xray log file " + reason + ".";
            }
            return false;
        }
    }
    return true;
}

}  // namespace tamrel::host
