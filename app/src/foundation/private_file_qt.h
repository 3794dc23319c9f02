#pragma once

// The application's face of foundation/private_file.h: Qt paths and bytes, failures raised as
// StateException ("Could not write "<path>": <reason>."). Blocking; call from a worker thread.

#include <QByteArray>
#include <QString>
#include <chrono>

namespace tamrel {

// Creates the folder, its missing parents and makes it owner-only, as ensurePrivateFolder of
// foundation/private_file.h.
void ensurePrivateFolder(const QString& path);

// Replaces the file whole with `contents`, as writePrivateFileAtomically of
// foundation/private_file.h.
void writePrivateFileAtomically(const QString& path, const QByteArray& contents);

// Removes the temporary files that writes of `path` left behind when their process was killed:
// files beside it named as the writer names them, untouched for at least `minimumAge`. A
// younger one may be the write of another process still under way, so it stays until a later
// call. Names the writer could pick that read as a word ("preferences.json.backup") are left
// alone: they may be the user's own. Never raises; a file that cannot be removed stays.
void removeStaleTemporaryFiles(const QString& path, std::chrono::seconds minimumAge);

}  // namespace tamrel
