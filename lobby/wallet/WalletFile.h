// The wallet as a file: one holder at a time (an exclusive lock on the file itself, so two
// lobbies that found different runtime directories still cannot both write it), and a new
// wallet built beside its place and moved in whole, so that no empty or half-made file can
// ever pass for one.
#pragma once

#include <functional>
#include <string>

namespace lobby {

class WalletLock {
  public:
    enum class Result { kHeld, kInUse, kFailed };
    WalletLock() = default;
    ~WalletLock();
    WalletLock(const WalletLock&) = delete;
    WalletLock& operator=(const WalletLock&) = delete;

    // Takes the lock on the regular file at path without waiting; links are not followed.
    Result Take(const std::string& path, std::string* cause);

  private:
    int fd_ = -1;
};

// What is at path before the wallet is opened.
enum class WalletFileState { kMissing, kEmpty, kReadOnly, kPresent, kNoFile };
WalletFileState InspectWalletFile(const std::string& path, std::string* cause);

// Builds a wallet in a file of its own beside path with build, then links it into place
// unless something is there by then. False with the cause when it could not be built;
// a file that appeared at path meanwhile is no failure: it is opened instead.
bool CreateWalletAside(
    const std::string& path,
    const std::function<bool(const std::string& file, std::string* cause)>& build,
    std::string* cause);

}  // namespace lobby
