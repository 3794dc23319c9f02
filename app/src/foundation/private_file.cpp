#include "foundation/private_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <utility>

#include "foundation/errors.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace tamrel {
namespace {

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw StateException(
        QStringLiteral("Could not write \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason));
}

#ifdef Q_OS_UNIX
QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor when the scope ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};
#endif

}  // namespace

void ensurePrivateFolder(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_UNIX
    // Create each missing component owner-only, leaving existing parents as they are.
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString& part : parts) {
        current += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(current);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            fail(path, systemReason(errno));
        }
    }
    if (!QFileInfo(absolute).isDir()) {
        fail(path, QStringLiteral("it is not a folder"));
    }
    if (::chmod(QFile::encodeName(absolute).constData(), 0700) != 0) {
        fail(path, systemReason(errno));
    }
#else
    if (!QDir().mkpath(absolute)) {
        fail(path, QStringLiteral("the folder cannot be created"));
    }
#endif
}

void writePrivateFileAtomically(const QString& path, const QByteArray& contents) {
#ifdef Q_OS_UNIX
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    FileDescriptor file(::mkstemp(temporary.data()));  // created 0600
    if (file.get() < 0) {
        fail(path, systemReason(errno));
    }
    const auto discard = [&](int error) {
        ::unlink(temporary.constData());
        fail(path, systemReason(error));
    };
    qsizetype written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(file.get(), contents.constData() + written,
                                  static_cast<size_t>(contents.size() - written));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            discard(errno);
        }
        written += n;
    }
    if (::fsync(file.get()) != 0) {
        discard(errno);
    }
    if (::close(file.release()) != 0) {
        discard(errno);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        discard(errno);
    }
    // Make the rename itself durable.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    FileDescriptor directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) {
        ::fsync(directory.get());
    }
#else
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
        !file.commit()) {
        fail(path, file.errorString());
    }
#endif
}

}  // namespace tamrel
