// Scratch directories (the sound tests' own), whole-file reads and writes, and the
// balance a wallet file holds, read beside the lobby that holds the wallet.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/sound/SoundFixtures.h"

namespace lobby_fixtures {

using sound_fixtures::ScratchDir;

inline std::string ReadFile(const std::filesystem::path& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    std::string bytes(error ? 0 : size, '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What the wallet file says the player may spend; -1 when it cannot be read.
inline double StoredBalance(const std::filesystem::path& wallet) {
    sqlite3* db = nullptr;
    double balance = -1;
    if (sqlite3_open_v2(wallet.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* row = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT balance FROM wallet WHERE id = 1", -1, &row, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(row) == SQLITE_ROW)
            balance = sqlite3_column_double(row, 0);
        sqlite3_finalize(row);
    }
    sqlite3_close(db);
    return balance;
}

}  // namespace lobby_fixtures
