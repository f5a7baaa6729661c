// The per-user casino directory the modules run in. Each module directory sits two levels
// below the root, so the modules' own relative paths ("..\..\Casino.cfg", "../wav",
// "res\Data.bmp", "db_savef") resolve:
//
//   <root>/Casino.cfg            written by the modules
//   <root>/TARVONA.HLP           -> <data>/TARVONA.HLP (also as Tarvona.hlp)
//   <root>/games/wav, midi       -> <data>/games/wav, midi
//   <root>/games/<M>/            the module's working directory, its option file and
//                                save store written here
//   <root>/games/<M>/res         -> <data>/games/<M>/res
//
// The generated data stays where it was built or installed, read-only; only links point
// at it. Preparing again repairs links that point elsewhere, and replaces any link that
// stands where a module writes, so no write leaves the root through a link.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lobby {

class CasinoLayout {
  public:
    // root: the per-user directory; data: the generated casino tree.
    CasinoLayout(std::filesystem::path root, std::filesystem::path data);

    // Creates or repairs the tree for the given module directories ("BJ"); false with
    // what stands in the way in error.
    bool Prepare(const std::vector<std::string>& modules, std::string* error) const;

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& data() const { return data_; }
    std::filesystem::path ModuleDir(std::string_view module) const;
    // The files a module writes in its directory (beside the root's Casino.cfg).
    static std::vector<std::string> WrittenFiles(std::string_view module);

  private:
    bool PrepareModule(const std::string& module, std::string* error) const;

    std::filesystem::path root_;
    std::filesystem::path data_;
};

// $XDG_DATA_HOME/casino, else ~/.local/share/casino; empty when neither can be told.
std::filesystem::path CasinoDataHome();

}  // namespace lobby
