/*
 * Turns a root and a data path into a tree that modules can run in, leaving the changes below the
 * root to the helpers in links. Prepare works from the top down, because each entry needs its
 * parent: the root, the games directory, the shared links, then PrepareModule for each module. The
 * first failure ends it and leaves in place what was already made; a later call goes through the
 * same steps and accepts what already stands right.
 */
#include "lobby/layout/CasinoLayout.h"

#include <cstdlib>

#include "lobby/layout/Links.h"

namespace lobby {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGames = "games";
constexpr const char* kCasinoOptions = "Casino.cfg";
// The help file, under both spellings the modules ask for.
constexpr const char* kHelpFile = "TARVONA.HLP";
constexpr const char* kHelpFileOtherCase = "Tarvona.hlp";
constexpr const char* kSharedData[] = {"wav", "midi"};
constexpr const char* kSaveStore = "db_savef";

struct ModuleFiles {
    std::string_view module;
    std::string_view options;
};
// A module without a row here has no option file of its own and gets just the save store from
// WrittenFiles.
constexpr ModuleFiles kOptionFiles[] = {
    {"BJ", "BJack.cfg"},
    {"CS", "Cpoker.cfg"},
    {"VP", "VPoker.cfg"},
};

}  // namespace

CasinoLayout::CasinoLayout(fs::path root, fs::path data)
    : root_(std::move(root)), data_(std::move(data)) {}

fs::path CasinoLayout::ModuleDir(std::string_view module) const {
    return root_ / kGames / fs::path(module);
}

// The match is exact, case included: "BJ" gives db_savef and BJack.cfg, while "bj" gives db_savef
// alone.
std::vector<std::string> CasinoLayout::WrittenFiles(std::string_view module) {
    std::vector<std::string> files = {kSaveStore};
    for (const ModuleFiles& entry : kOptionFiles)
        if (entry.module == module)
            files.emplace_back(entry.options);
    return files;
}

bool CasinoLayout::Prepare(const std::vector<std::string>& modules, std::string* error) const {
    std::error_code ec;
    // Missing parents are made too, and a root that already exists is no error.
    fs::create_directories(root_, ec);
    if (ec) {
        if (error != nullptr)
            *error = root_.string() + ": " + ec.message();
        return false;
    }
    if (!links::EnsureDirectory(root_ / kGames, error) ||
        !links::EnsureNoLink(root_ / kCasinoOptions, error))
        return false;
    for (const char* spelling : {kHelpFile, kHelpFileOtherCase}) {
        // Each spelling to the data's own file of that name, else to the one help file.
        fs::path target = data_ / spelling;
        if (!fs::exists(target, ec))
            target = data_ / kHelpFile;
        // Data without a help file is no failure; the link is just left out. If only TARVONA.HLP
        // exists, both names in the root point to it.
        if (fs::exists(target, ec) && !links::EnsureLink(root_ / spelling, target, error))
            return false;
    }
    // Unlike the help file, these links are made without checking that their targets exist.
    for (const char* shared : kSharedData)
        if (!links::EnsureLink(root_ / kGames / shared, data_ / kGames / shared, error))
            return false;
    for (const std::string& module : modules)
        if (!PrepareModule(module, error))
            return false;
    return true;
}

bool CasinoLayout::PrepareModule(const std::string& module, std::string* error) const {
    const fs::path dir = ModuleDir(module);
    // The name must be a single path component: "a/b" has a parent path, and "", "." or ".." would
    // name the games directory itself or the root. The test stands before anything is made in dir.
    if (module.empty() || fs::path(module).has_parent_path() || module == "." || module == "..") {
        if (error != nullptr)
            *error = "no module directory name: \"" + module + "\"";
        return false;
    }
    if (!links::EnsureDirectory(dir, error) ||
        !links::EnsureLink(dir / "res", data_ / kGames / module / "res", error))
        return false;
    for (const std::string& file : WrittenFiles(module))
        if (!links::EnsureNoLink(dir / file, error))
            return false;
    return true;
}

// A variable that is unset, empty or relative is passed over. With only HOME=/home/player set, the
// result is /home/player/.local/share/casino.
fs::path CasinoDataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg == '/')
        return fs::path(xdg) / "casino";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/')
        return fs::path(home) / ".local" / "share" / "casino";
    return {};
}

}  // namespace lobby
