#include "foundation/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tamrel {
namespace {

constexpr mode_t kOwnerOnly = 0700;

bool fail(std::string* error, const std::filesystem::path& path, int code) {
    if (error != nullptr) {
        *error = path.string() + ": " + std::strerror(code);
    }
    return false;
}

// Closes the descriptor when the scope ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace

bool ensurePrivateFolder(const std::filesystem::path& folder, std::string* error) {
    // Each missing component is created owner-only; existing parents stay as they are.
    std::filesystem::path current;
    for (const std::filesystem::path& part : folder) {
        current /= part;
        if (::mkdir(current.c_str(), kOwnerOnly) != 0 && errno != EEXIST) {
            return fail(error, folder, errno);
        }
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return fail(error, folder, errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return fail(error, folder, ENOTDIR);
    }
    // An existing folder is tightened too: what it will hold is the user's alone.
    if ((info.st_mode & 07777) != kOwnerOnly && ::chmod(folder.c_str(), kOwnerOnly) != 0) {
        return fail(error, folder, errno);
    }
    return true;
}

bool writePrivateFileAtomically(const std::filesystem::path& path, std::string_view contents,
                                std::string* error) {
    std::string temporary = path.string() + ".XXXXXX";
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));  // created 0600
    if (file.get() < 0) {
        return fail(error, path, errno);
    }
    const auto discard = [&](int code) {
        ::unlink(temporary.c_str());
        return fail(error, path, code);
    };
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(file.get(), contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return discard(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(file.get()) != 0) {
        return discard(errno);
    }
    if (::close(file.release()) != 0) {
        return discard(errno);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return discard(errno);
    }
    // Make the rename itself durable.
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) {
        ::fsync(directory.get());
    }
    return true;
}

bool replaceUnlessPlainFile(const std::filesystem::path& path, std::string* error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT || fail(error, path, errno);
    }
    if (S_ISREG(info.st_mode) && info.st_nlink == 1) {
        return true;
    }
    // The rename replaces the name itself; a folder refuses it.
    return writePrivateFileAtomically(path, {}, error);
}

}  // namespace tamrel
