// Directories and symbolic links made to stand as wanted, never followed while doing so.
#pragma once

#include <filesystem>
#include <string>

namespace lobby::links {

// A real directory at path (a link there is replaced by one); false with error.
bool EnsureDirectory(const std::filesystem::path& path, std::string* error);
// A link at path to target, replacing a link to elsewhere in one step; anything that is
// no link stays and is an error.
bool EnsureLink(const std::filesystem::path& path, const std::filesystem::path& target,
                std::string* error);
// Nothing or a regular file at path: a link there is removed, a directory is an error.
bool EnsureNoLink(const std::filesystem::path& path, std::string* error);

}  // namespace lobby::links
