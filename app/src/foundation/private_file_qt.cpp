#include "foundation/private_file_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/errors.h"
#include "foundation/private_file.h"

namespace tamrel {
namespace {

#ifdef Q_OS_WIN
std::filesystem::path nativePath(const QString& path) {
    return std::filesystem::path(path.toStdWString());
}

// The path as the writer's failure text names it.
QByteArray writerText(const QString& path) {
    return path.toUtf8();
}
#else
std::filesystem::path nativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QByteArray writerText(const QString& path) {
    return QFile::encodeName(path);
}
#endif

// The writer's text is "<passed>: <reason>"; the sentence quotes the path as the caller
// spelled it, in the system's separators, and ends with the reason.
void raiseUnlessDone(bool done, const QString& path, const QString& passed,
                     const std::string& error) {
    if (done) {
        return;
    }
    const std::string prefix = (writerText(passed) + ": ").toStdString();
    std::string_view reason(error);
    if (reason.starts_with(prefix)) {
        reason.remove_prefix(prefix.size());
    }
    throw StateException(
        QStringLiteral("Could not write \"%1\": %2.")
            .arg(QDir::toNativeSeparators(path),
                 QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()))));
}

}  // namespace

void ensurePrivateFolder(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    std::string error;
    raiseUnlessDone(ensurePrivateFolder(nativePath(absolute), &error), path, absolute, error);
}

void writePrivateFileAtomically(const QString& path, const QByteArray& contents) {
    std::string error;
    raiseUnlessDone(
        writePrivateFileAtomically(
            nativePath(path),
            std::string_view(contents.constData(), static_cast<std::size_t>(contents.size())),
            &error),
        path, path, error);
}

}  // namespace tamrel
