// The temporary file of the cashier's run, "qorvel.tmp" in the directory TEMP names, else
// TMP, else the file system's root. The module never writes or reads it, and deletes it
// when it ends (also when its main client was lost).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plat {
class Files;
}  // namespace plat

namespace cash {

// The value of an environment variable, or none.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view)>;

// The process's own environment.
std::optional<std::string> ProcessEnvironment(std::string_view name);

// The file's path: the directory, a backslash unless it ends in one or a slash, the name.
std::string TempFilePath(const EnvironmentLookup& environment);

class TempFile {
  public:
    TempFile(plat::Files& files, const EnvironmentLookup& environment)
        : files_(files), path_(TempFilePath(environment)) {}
    ~TempFile() { Remove(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    void Remove();

  private:
    plat::Files& files_;
    std::string path_;
};

}  // namespace cash
