/*
 * Makes a path hold a real directory, a given link or no link, judging what stands there with
 * symlink_status, which describes a link itself and not its target. Each function looks first and
 * changes only what differs, so repeating a call that succeeded does nothing more. Filesystem
 * failures come back as false with a text, through error_code, not as exceptions.
 */
#include "lobby/layout/Links.h"

namespace lobby::links {

namespace fs = std::filesystem;

namespace {

bool Failed(const fs::path& path, const std::string& what, std::string* error) {
    if (error != nullptr)
        *error = path.string() + ": " + what;
    return false;
}

}  // namespace

bool EnsureDirectory(const fs::path& path, std::string* error) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    // Removing a link leaves its target untouched.
    if (fs::is_symlink(status) && !fs::remove(path, ec))
        return Failed(path, "the link in the way cannot be removed: " + ec.message(), error);
    if (fs::is_directory(fs::symlink_status(path, ec)))
        return true;
    // A false result can come with ec clear, hence the separate text.
    if (!fs::create_directory(path, ec))
        return Failed(path, ec ? ec.message() : "something else stands there", error);
    return true;
}

bool EnsureLink(const fs::path& path, const fs::path& target, std::string* error) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    if (fs::exists(status) && !fs::is_symlink(status))
        return Failed(path, "stands where a link to " + target.string() + " belongs", error);
    // Compares the paths as written, so a link that reaches the same place by another spelling is
    // replaced.
    if (fs::is_symlink(status) && fs::read_symlink(path, ec) == target)
        return true;
    // Made beside it and renamed over it: the old link is replaced in one step.
    fs::path fresh = path;
    fresh += ".new";
    // A ".new" link left by an interrupted run would make create_symlink fail.
    fs::remove(fresh, ec);
    fs::create_symlink(target, fresh, ec);
    if (ec)
        return Failed(path, "the link cannot be made: " + ec.message(), error);
    fs::rename(fresh, path, ec);
    if (ec) {
        fs::remove(fresh, ec);
        return Failed(path, "the link cannot be put in place: " + ec.message(), error);
    }
    return true;
}

bool EnsureNoLink(const fs::path& path, std::string* error) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    if (fs::is_symlink(status) && !fs::remove(path, ec))
        return Failed(path, "the link in the way cannot be removed: " + ec.message(), error);
    // The status predates the removal, so a link to a directory counts as a link here and passes.
    if (fs::is_directory(status))
        return Failed(path, "a directory stands where a file is written", error);
    return true;
}

}  // namespace lobby::links
