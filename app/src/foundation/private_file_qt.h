#pragma once

// The application's face of foundation/private_file.h: Qt paths and bytes, failures raised as
// StateException ("Could not write "<path>": <reason>."). Blocking; call from a worker thread.

#include <QByteArray>
#include <QString>

namespace tamrel {

// Creates the folder, its missing parents and makes it owner-only, as ensurePrivateFolder of
// foundation/private_file.h.
void ensurePrivateFolder(const QString& path);

// Replaces the file whole with `contents`, as writePrivateFileAtomically of
// foundation/private_file.h.
void writePrivateFileAtomically(const QString& path, const QByteArray& contents);

}  // namespace tamrel
