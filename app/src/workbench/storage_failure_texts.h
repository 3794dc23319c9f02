#pragma once

// What the controller says when the account's stored state could not be written or cleaned
// (a full disk, a folder that cannot be written): what stays where, and what the user can do.

#include <QString>
#include <optional>

namespace tamrel {

// What a sign-out could not clean away; all false when everything went.
struct SignOutLeftovers {
    // The saved session could be read again at the next start.
    bool sessionReadable = false;
    // The settings record still holds the account's credentials on disk.
    bool settingsUnsaved = false;
    // xray-client.json of the last connect stays.
    bool clientConfigKept = false;
};

// One sentence on what stays of the account after a sign-out; nothing when nothing stays.
std::optional<QString> signOutLeftoversMessage(const SignOutLeftovers& leftovers);

// A sign-in whose session could not be stored, for `reason`: it was ended at the service again.
QString sessionNotStoredMessage(const QString& reason);

// A region change that could not be stored, for `reason`: the record stays on `kept`.
QString regionNotSavedMessage(const QString& chosen, const QString& kept, const QString& reason);

}  // namespace tamrel
