// Where the transport's sockets live: one private directory per user, one socket file per
// published window class.
#pragma once

#include <string>
#include <string_view>

namespace plat {

struct RuntimeDirChoice {
    std::string path;
    bool createParents = false;  // the fallback in the home directory
};

// $CASINO_RUNTIME_DIR, else $XDG_RUNTIME_DIR/casino, else /run/user/<uid>/casino when that
// directory is ours and private, else $XDG_CACHE_HOME (or ~/.cache)/casino/run-<host>: never
// a place another user could create first. Neither checked nor created.
RuntimeDirChoice ChooseRuntimeDir();

// Creates the directory (mode 0700) when missing, and its missing parents (mode 0700 too)
// when asked. Empty when it is a directory of ours with mode 0700 (a symlink is not,
// trailing slashes or not), else why it cannot be used.
std::string PrepareRuntimeDir(const std::string& path, bool createParents = false);

// The class name with every byte outside [A-Za-z0-9._-] written as %XX, plus ".sock": no
// class name can reach outside the directory.
std::string SocketFileName(std::string_view className);

struct SocketPath {
    std::string path;   // set on success
    std::string error;  // set on failure
};

// dir/SocketFileName(className); an error when it does not fit a socket address.
SocketPath SocketPathFor(std::string_view dir, std::string_view className);

}  // namespace plat
