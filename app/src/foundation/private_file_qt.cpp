#include "foundation/private_file_qt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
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
    //: %1 is a file's path; %2 is the system's reason.
    throw StateException(
        QCoreApplication::translate("PrivateFileQt", "Could not write \"%1\": %2.")
            .arg(QDir::toNativeSeparators(path),
                 QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()))));
}

// Whether `name` is one the writer gives the temporary file of `target`: "<target>.XXXXXX" with
// six letters and digits (mkostemp) on POSIX, "<target>.<process>-<ticks>.tmp" on Windows.
bool isTemporaryNameOf(const QString& name, const QString& target) {
    if (!name.startsWith(target + QLatin1Char('.'))) {
        return false;
    }
    const QStringView suffix = QStringView(name).sliced(target.size() + 1);
#ifdef Q_OS_WIN
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+-[0-9]+\\.tmp$"));
    return pattern.match(suffix.toString()).hasMatch();
#else
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{6}$"));
    if (!pattern.match(suffix.toString()).hasMatch()) {
        return false;
    }
    // Random picks mix kinds of character; one kind alone reads as a word or a number the user
    // may have chosen ("backup", "BEFORE", "202401").
    const auto all = [&](auto test) {
        return std::all_of(suffix.begin(), suffix.end(), test);
    };
    return !all([](QChar c) { return c.isLower(); }) && !all([](QChar c) { return c.isUpper(); }) &&
           !all([](QChar c) { return c.isDigit(); });
#endif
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

void removeStaleTemporaryFiles(const QString& path, std::chrono::seconds minimumAge) {
    const QFileInfo target(path);
    const QDateTime touchedBefore =
        QDateTime::currentDateTimeUtc().addSecs(-static_cast<qint64>(minimumAge.count()));
    const QFileInfoList candidates = target.absoluteDir().entryInfoList(
        {target.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& candidate : candidates) {
        if (isTemporaryNameOf(candidate.fileName(), target.fileName()) &&
            candidate.lastModified().toUTC() < touchedBefore) {
            QFile::remove(candidate.absoluteFilePath());
        }
    }
}

}  // namespace tamrel
