#include "platform/posix/RuntimeDir.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string WithoutTrailingSlashes(std::string_view dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
    return std::string(dir);
}

// Empty when path is a directory (not a link to one) of ours with mode 0700.
std::string PrivateDirError(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return "runtime directory " + path + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode))
        return "runtime directory " + path + " is not a directory";
    if (st.st_uid != geteuid()) {
        return "runtime directory " + path + " belongs to uid " + std::to_string(st.st_uid);
    }
    if ((st.st_mode & 0777) != 0700)
        return "runtime directory " + path + " is not mode 0700";
    return {};
}

void CreateParents(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        // What exists already stays as it is; what is new is private whatever the umask.
        if (const std::string parent = path.substr(0, slash); mkdir(parent.c_str(), 0700) == 0)
            chmod(parent.c_str(), 0700);
    }
}

bool IsPlainByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

}  // namespace

RuntimeDirChoice ChooseRuntimeDir() {
    if (std::string own = EnvOrEmpty("CASINO_RUNTIME_DIR"); !own.empty())
        return {own};
    if (std::string xdg = EnvOrEmpty("XDG_RUNTIME_DIR"); !xdg.empty()) {
        return {WithoutTrailingSlashes(xdg) + "/casino"};
    }
    // Only the system makes these, for the user they belong to; the same place a desktop
    // session names, so a terminal without the variable finds the same main client.
    const std::string session = "/run/user/" + std::to_string(geteuid());
    if (PrivateDirError(session).empty())
        return {session + "/casino"};
    std::string cache = EnvOrEmpty("XDG_CACHE_HOME");
    if (cache.empty() || cache.front() != '/')
        cache = EnvOrEmpty("HOME") + "/.cache";
    // Homes may be shared between machines; sockets are not.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        std::strcpy(host, "localhost");
    return {WithoutTrailingSlashes(cache) + "/casino/run-" + host, true};
}

std::string PrepareRuntimeDir(const std::string& given, bool createParents) {
    if (given.empty())
        return "runtime directory: empty path";
    // "link/" would be looked at through the link.
    const std::string path = WithoutTrailingSlashes(given);
    if (createParents)
        CreateParents(path);
    if (mkdir(path.c_str(), 0700) == 0) {
        // The umask may have taken bits we need.
        if (chmod(path.c_str(), 0700) != 0) {
            return "runtime directory " + path + ": " + std::strerror(errno);
        }
    } else if (errno != EEXIST) {
        return "cannot create runtime directory " + path + ": " + std::strerror(errno);
    }
    return PrivateDirError(path);
}

std::string SocketFileName(std::string_view className) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    name.reserve(className.size() + 5);
    for (char ch : className) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsPlainByte(c)) {
            name.push_back(ch);
        } else {
            name.push_back('%');
            name.push_back(kHex[c >> 4]);
            name.push_back(kHex[c & 0xF]);
        }
    }
    name += ".sock";
    return name;
}

SocketPath SocketPathFor(std::string_view dir, std::string_view className) {
    if (className.empty())
        return {{}, "empty class name"};
    std::string path = WithoutTrailingSlashes(dir) + "/" + SocketFileName(className);
    // sun_path must hold the path and its terminating zero.
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        return {{}, "socket path too long (" + std::to_string(path.size()) + " bytes): " + path};
    }
    return {std::move(path), {}};
}

}  // namespace plat
