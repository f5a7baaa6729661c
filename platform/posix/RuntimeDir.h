// Where the transport's sockets live: one private directory per user, one socket file per
// published window class.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// $CASINO_RUNTIME_DIR, else $XDG_RUNTIME_DIR/casino, else /tmp/casino-<uid>. Neither
// checked nor created.
std::string RuntimeDirFromEnvironment();

// Creates the directory (mode 0700) when missing. Empty when it is a directory of ours with
// mode 0700 (a symlink is not), else why it cannot be used.
std::string PrepareRuntimeDir(const std::string& path);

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
