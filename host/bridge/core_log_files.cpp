#include "bridge/core_log_files.h"

#include "bridge/bridge_texts.h"
#include "foundation/private_file.h"

namespace tamrel::host {

bool PrepareCoreLogFiles(const std::filesystem::path& folder, std::string* error) {
    for (const char* name : {kCoreErrorLogName, kCoreAccessLogName}) {
        std::string reason;
        if (!replaceUnlessPlainFile(folder / name, &reason)) {
            if (error != nullptr) {
                *error = FillPlaceholders(
                    translate("CoreLogFiles", "Unable to prepare the local Xray log file %1."),
                    {reason});
            }
            return false;
        }
    }
    return true;
}

}  // namespace tamrel::host
