/*
 * Maps the modules' paths onto a root directory and reads, replaces, probes and deletes files with
 * plain POSIX calls. Each operation first passes its path through Resolve, so separators and
 * relative paths are treated alike. Failures come back as false or nullopt, with no reason given.
 * Write leaves the target alone until a complete, synced copy stands beside it; the counter that
 * names those copies is the only state that changes after construction.
 */
#include "platform/posix/PosixFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace plat {

namespace {

// Closes on every way out.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    // Forgets the descriptor before closing it, so the destructor cannot close the same number
    // again after another open has been given it. The result matters to a writer: some file
    // systems report a failed write only here.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes with bytes left counts as failure; retrying could loop for ever. A
        // short write goes on: of 100 bytes with 60 taken, the next round offers the last 40.
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

PosixFiles::PosixFiles(std::string root) : root_(std::move(root)) {
    if (root_.empty()) {
        std::error_code error;
        root_ = std::filesystem::current_path(error).string();
        if (error)
            root_ = ".";
    }
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

std::string PosixFiles::Resolve(std::string_view path) {
    std::string host(path);
    std::replace(host.begin(), host.end(), '\\', '/');
    if (!host.empty() && host.front() == '/')
        return host;
    if (host.empty())
        return root_;
    return root_ == "/" ? "/" + host : root_ + "/" + host;
}

std::optional<std::vector<std::uint8_t>> PosixFiles::Read(std::string_view path) {
    const std::string host = Resolve(path);
    Fd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return std::nullopt;
    struct stat st {};
    // Opening a directory read-only succeeds, so the type is checked on the open descriptor.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t chunk[64 * 1024];
    while (true) {
        const ssize_t n = ::read(fd.Get(), chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

bool PosixFiles::Write(std::string_view path, const std::vector<std::uint8_t>& bytes) {
    const std::string host = Resolve(path);
    const std::size_t slash = host.rfind('/');
    // Keeps the slash when it is the first character: "/a" gives the directory "/", while "/x/a"
    // gives "/x".
    const std::string dir =
        slash == std::string::npos ? "." : host.substr(0, std::max<std::size_t>(slash, 1));
    const std::string base = slash == std::string::npos ? host : host.substr(slash + 1);
    if (base.empty() || base == "." || base == "..")
        return false;

    // Same directory, so the rename cannot cross file systems.
    std::string temp;
    int tempFd = -1;
    for (int attempt = 0; attempt < 100 && tempFd < 0; ++attempt) {
        temp = dir + "/." + base + "." + std::to_string(::getpid()) + "." +
               std::to_string(tempCounter_++) + ".tmp";
        tempFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (tempFd < 0 && errno != EEXIST)
            return false;
    }
    if (tempFd < 0)
        return false;
    Fd fd(tempFd);
    // Synced before the rename: otherwise a crash could leave the target's name on a file whose
    // data never reached the disk.
    const bool written = WriteAll(fd.Get(), bytes.data(), bytes.size()) && ::fsync(fd.Get()) == 0;
    // Close stands first in the condition so that it also runs after a failed write.
    if (!fd.Close() || !written || ::rename(temp.c_str(), host.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The target is already replaced, so a directory that cannot be opened or synced does not turn
    // the result into false.
    if (dirFd.Get() >= 0)
        ::fsync(dirFd.Get());
    return true;
}

bool PosixFiles::Exists(std::string_view path) {
    struct stat st {};
    return ::stat(Resolve(path).c_str(), &st) == 0;
}

bool PosixFiles::Remove(std::string_view path) {
    return ::unlink(Resolve(path).c_str()) == 0;
}

}  // namespace plat
