#pragma once

// Files only the user may read, replaced whole: a crash or power cut at any moment leaves
// either the old or the new content, never a mix. Blocking; call from a worker thread.

#include <QByteArray>
#include <QString>

namespace tamrel {

// Creates the folder and any missing parents; folders created here and the folder itself are
// owner-only (0700) on POSIX. Raises StateException on failure.
void ensurePrivateFolder(const QString& path);

// Writes `contents` to a temporary file beside `path` (owner-only), flushes it to the disk and
// renames it over `path`. On failure the old file is untouched, the temporary file removed,
// and StateException raised.
void writePrivateFileAtomically(const QString& path, const QByteArray& contents);

}  // namespace tamrel
