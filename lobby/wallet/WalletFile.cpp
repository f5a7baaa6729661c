#include "lobby/wallet/WalletFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace lobby {

namespace {

std::string Errno() {
    return std::strerror(errno);
}

// A rename or link is only lasting once the directory that holds it is synced.
void SyncDirectory(const std::string& path) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

WalletLock::~WalletLock() {
    if (fd_ >= 0)
        close(fd_);
}

WalletLock::Result WalletLock::Take(const std::string& path, std::string* cause) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *cause = Errno();
        return Result::kFailed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool inUse = errno == EWOULDBLOCK;
        *cause = Errno();
        close(fd);
        return inUse ? Result::kInUse : Result::kFailed;
    }
    fd_ = fd;
    return Result::kHeld;
}

WalletFileState InspectWalletFile(const std::string& path, std::string* cause) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        *cause = Errno();
        return errno == ENOENT ? WalletFileState::kMissing : WalletFileState::kNoFile;
    }
    if (!S_ISREG(st.st_mode)) {
        *cause = S_ISLNK(st.st_mode) ? "a link, not followed" : "not a regular file";
        return WalletFileState::kNoFile;
    }
    if (st.st_size == 0)
        return WalletFileState::kEmpty;
    if ((st.st_mode & S_IRUSR) == 0 || access(path.c_str(), R_OK) != 0) {
        *cause = "it cannot be read";
        return WalletFileState::kNoFile;
    }
    // Marked read-only by its owner: refused even where the system would let us write.
    if ((st.st_mode & S_IWUSR) == 0 || access(path.c_str(), W_OK) != 0)
        return WalletFileState::kReadOnly;
    return WalletFileState::kPresent;
}

bool CreateWalletAside(const std::string& path,
                       const std::function<bool(const std::string&, std::string*)>& build,
                       std::string* cause) {
    // A name of its own for each start, so that starts at once never share one.
    std::string aside = path + ".new-XXXXXX";
    const int fd = mkstemp(aside.data());
    if (fd < 0) {
        *cause = Errno();
        return false;
    }
    close(fd);
    std::error_code ignored;
    const bool built = build(aside, cause);
    std::filesystem::remove(aside + "-journal", ignored);
    if (!built) {
        std::filesystem::remove(aside, ignored);
        return false;
    }
    // link, not rename: a wallet another start put there first is never replaced.
    const bool linked = link(aside.c_str(), path.c_str()) == 0;
    const int linkError = errno;
    std::filesystem::remove(aside, ignored);
    if (!linked && linkError != EEXIST) {
        *cause = std::strerror(linkError);
        return false;
    }
    SyncDirectory(path);
    return true;
}

}  // namespace lobby
