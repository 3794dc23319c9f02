#pragma once

// Files this process writes cannot grow past a few bytes while one of these lives: every write
// of more fails part-way, as on a full disk, while removing a file still works. POSIX only.

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace tamrel::test {

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes = 16) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // The write fails with EFBIG instead of the signal ending the test.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace tamrel::test
