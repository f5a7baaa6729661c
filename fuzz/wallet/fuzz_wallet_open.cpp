// libFuzzer target: the input is the wallet file's bytes. Opening either refuses the file
// with a clear text and leaves it byte for byte as it was, or gives a wallet whose balances
// are amounts, which takes a change and opens again with it.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lobby/wallet/Wallet.h"

namespace {

namespace fs = std::filesystem;

// Runs once, on the first call, so every input of the process shares one directory. mkdtemp writes
// the name it chose into pattern itself, which is why the path is built from pattern only
// afterwards.
const fs::path& Dir() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzz-wallet-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        std::atexit([] { fs::remove_all(Dir()); });
        return fs::path(pattern);
    }();
    return dir;
}

// A path that cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Aborting is what makes libFuzzer keep the input as a finding; unlike assert, it also works in
// builds with NDEBUG.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_wallet_open: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path path = Dir() / "wallet.sqlite3";
    // Empties the whole directory, not just the wallet's path, so that nothing an earlier input
    // left beside it can influence this one.
    for (const auto& entry : fs::directory_iterator(Dir())) fs::remove_all(entry.path());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        // The stream lives in its own block so that it is flushed and closed before Open looks at
        // the file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    lobby::Wallet::Options options;
    options.busyTimeoutMs = 0;
    std::string error;
    auto wallet = lobby::Wallet::Open(path.string(), "fuzz", options, &error);
    if (wallet == nullptr) {
        Check(!error.empty(), "refused without a reason");
        // Printed before the check below aborts, so the report also shows the reason Open gave.
        if (ReadAll(path) != bytes)
            std::fprintf(stderr, "refused: %s\n", error.c_str());
        Check(ReadAll(path) == bytes, "a refused file was changed");
        return 0;
    }
    Check(lobby::Wallet::IsAmount(wallet->balance()) && lobby::Wallet::IsAmount(wallet->settled()),
          "opened with a balance that is no amount");
    // Halving first keeps the new balance from exceeding the old one once that is 2 or more: 100
    // gives 51, and 0 gives 1.
    const double next = wallet->balance() / 2 + 1;
    Check(wallet->Store(next, next, "fuzz", lobby::Wallet::kReasonRound, &error) ==
              lobby::Wallet::Stored::kWritten,
          "an opened wallet refused a change");
    // The first wallet must be gone before the second opens, so that the balance compared below
    // comes from the file. The comparison is exact: the stored double has to come back unchanged.
    wallet.reset();
    auto again = lobby::Wallet::Open(path.string(), "fuzz", options, &error);
    Check(again != nullptr && again->balance() == next, "a changed wallet did not open again");
    return 0;
}
