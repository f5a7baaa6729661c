// The lobby stores on its user-interface thread, so a store must stay well within a frame
// (16 ms): written, each one a transaction synced in full on the disk the wallet is on; and
// kept without waiting while another connection holds the file's lock. Pass a directory on
// the disk to measure (default: the system's temporary directory).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lobby/wallet/Wallet.h"

namespace {

namespace fs = std::filesystem;

fs::path& BaseDir() {
    static fs::path base = fs::temp_directory_path();
    return base;
}

// A directory of its own for each run, removed after it.
class Scratch {
  public:
    Scratch() {
        std::string pattern = (BaseDir() / "bench-wallet-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        dir_ = pattern;
    }
    ~Scratch() { fs::remove_all(dir_); }
    std::string Wallet() const { return (dir_ / "wallet.sqlite3").string(); }

  private:
    fs::path dir_;
};

void BM_StoreWritten(benchmark::State& state) {
    Scratch scratch;
    std::string error;
    auto wallet = lobby::Wallet::Open(scratch.Wallet(), "Ann", &error);
    if (wallet == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    double balance = 1000;
    for (auto _ : state) {
        balance = balance > 10 ? balance - 5 : 1000;
        if (wallet->Store(balance, balance, "BJ", lobby::Wallet::kReasonStake, &error) !=
            lobby::Wallet::Stored::kWritten)
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_StoreWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StoreKeptWhileLocked(benchmark::State& state) {
    Scratch scratch;
    std::string error;
    auto wallet = lobby::Wallet::Open(scratch.Wallet(), "Ann", &error);
    sqlite3* other = nullptr;
    if (wallet == nullptr || sqlite3_open(scratch.Wallet().c_str(), &other) != SQLITE_OK ||
        sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("no locked wallet");
        sqlite3_close(other);
        return;
    }
    double balance = 1000;
    for (auto _ : state) {
        balance = balance > 10 ? balance - 5 : 1000;
        if (wallet->Store(balance, balance, "BJ", lobby::Wallet::kReasonStake, &error) !=
            lobby::Wallet::Stored::kKept)
            state.SkipWithError("a store went through a locked file");
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    state.counters["kept"] = static_cast<double>(wallet->Kept());
}
BENCHMARK(BM_StoreKeptWhileLocked)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Open(benchmark::State& state) {
    Scratch scratch;
    std::string error;
    lobby::Wallet::Open(scratch.Wallet(), "Ann", &error);
    for (auto _ : state)
        if (lobby::Wallet::Open(scratch.Wallet(), "Ann", &error) == nullptr)
            state.SkipWithError(error.c_str());
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        BaseDir() = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
