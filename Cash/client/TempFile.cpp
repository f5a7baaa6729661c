/*
 * Builds the path of a temporary file from a caller-supplied environment lookup and deletes the
 * file on request, at the latest when its TempFile object is destroyed.
 */
#include "Cash/client/TempFile.h"

#include <cstdlib>

#include "Cash/protocol/Texts.h"
#include "platform/Files.h"

namespace cash {

namespace {

// Where neither variable is set: the root of the file system this runs on.
constexpr std::string_view kRootDirectory = "/";

}  // namespace

std::optional<std::string> ProcessEnvironment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::string TempFilePath(const EnvironmentLookup& environment) {
    std::optional<std::string> dir = environment(txt::kTempVariable);
    if (!dir)
        dir = environment(txt::kTmpVariable);
    std::string path = dir ? *dir : std::string(kRootDirectory);
    // A variable that is set but empty still wins, giving a backslash and the name; the
    // path.empty() test keeps back() off an empty string.
    if (path.empty() || (path.back() != '\\' && path.back() != '/'))
        path += '\\';
    return path + std::string(txt::kTempFileName);
}

void TempFile::Remove() {
    if (files_.Exists(path_))
        files_.Remove(path_);
}

}  // namespace cash
