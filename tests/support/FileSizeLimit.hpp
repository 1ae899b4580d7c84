#pragma once
/// Makes file writes past a size fail for one scope, as on a full disk, to test that writers notice.

#include <csignal>

#include <sys/resource.h>

namespace qmxtest {

/// Lowers the process's file-size limit to `bytes` while it lives: a write past it fails with EFBIG (the
/// SIGXFSZ it would raise is ignored meanwhile). Folders and pipes are not affected.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

} // namespace qmxtest
