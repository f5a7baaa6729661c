// "db_savef": the keyed records through which an interrupted game reaches the next start
// of its module. Written outside the modules; they read it and delete from it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace gk {

static_assert(std::endian::native == std::endian::little);

#pragma pack(push, 1)
struct SaveRecordHeader {
    std::int32_t user;
    char game[32];  // zero-padded; 32 characters need no terminator
    char key[32];
    std::int32_t index;
    std::int32_t size;  // data bytes that follow
};
#pragma pack(pop)
static_assert(sizeof(SaveRecordHeader) == 76);
static_assert(offsetof(SaveRecordHeader, game) == 4);
static_assert(offsetof(SaveRecordHeader, key) == 36);
static_assert(offsetof(SaveRecordHeader, index) == 68);
static_assert(offsetof(SaveRecordHeader, size) == 72);

inline constexpr const char* kSaveStoreFile = "db_savef";

// Appends one record, header and data, to a store's bytes (what a writer of saved games
// composes).
void AppendSaveRecord(std::vector<std::uint8_t>& bytes, int user, std::string_view game,
                      std::string_view key, int index, const void* data, std::size_t size);

class SaveStore {
  public:
    explicit SaveStore(plat::Files& files, std::string path = kSaveStoreFile)
        : files_(files), path_(std::move(path)) {}

    // 0 and the first matching record's data; -1 without a game; DB_NOT_FOUND otherwise
    // (no file, no match). A record cut short by the end of the file is not there.
    int dbRead(int user, const char* game, const char* key, int index,
               std::vector<std::uint8_t>* data);
    // Removes every matching record and rewrites the file: 0; -1 when the file cannot be
    // read completely or rewritten (it is then left as it was); DB_NOT_FOUND when byKey is
    // set and nothing matched.
    int dbDelete(int user, const char* game, const char* key, int index, bool byKey);
    int dbDeleteUser(int user) { return dbDelete(user, nullptr, nullptr, 0, false); }
    // 0 and the game of the user's first record; DB_NOT_FOUND when there is none.
    int dbFindGame(int user, std::string* game);

    // Appends a record (the writer's side, for tests and tools).
    bool Append(int user, std::string_view game, std::string_view key, int index, const void* data,
                std::size_t size);

  private:
    struct Entry {
        SaveRecordHeader header;
        std::size_t dataOffset;
    };
    // The whole records of the file in order; complete is false when bytes were left over.
    bool Scan(std::vector<std::uint8_t>* bytes, std::vector<Entry>* entries, bool* complete);

    plat::Files& files_;
    std::string path_;
};

}  // namespace gk
