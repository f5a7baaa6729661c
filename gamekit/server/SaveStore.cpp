/*
 * Keeps keyed records in one flat file, each a 76-byte header followed by its data, with no index
 * or cache. The three calls that look records up go through Scan, which loads the file and lists
 * its whole records with their data offsets; they then filter that list in file order, so a read
 * takes the earliest usable match. Deleting rewrites the file from the records kept, while
 * appending adds bytes at the end without scanning. Between calls only the path and the file
 * service are held.
 */
#include "gamekit/server/SaveStore.h"

#include <cstring>

#include "gamekit/server/DbCodes.h"

namespace gk {

namespace {

// Stored texts: compared up to the first zero byte or 32 bytes.
bool FieldEquals(const char (&field)[32], const char* text) {
    std::size_t length = strnlen(field, sizeof field);
    // One byte more than the field is looked at, so a 33-character text counts 33 and is refused
    // instead of matching a stored name equal to its first 32.
    std::size_t wanted = strnlen(text, sizeof field + 1);
    return wanted <= sizeof field && length == wanted && std::memcmp(field, text, length) == 0;
}

void CopyField(char (&field)[32], std::string_view text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field));
}

}  // namespace

bool SaveStore::Scan(std::vector<std::uint8_t>* bytes, std::vector<Entry>* entries,
                     bool* complete) {
    auto content = files_.Read(path_);
    if (!content)
        return false;
    *bytes = std::move(*content);
    std::size_t at = 0;
    // The offset never passes the end, so this unsigned subtraction cannot wrap.
    while (bytes->size() - at >= sizeof(SaveRecordHeader)) {
        Entry entry;
        std::memcpy(&entry.header, bytes->data() + at, sizeof entry.header);
        entry.dataOffset = at + sizeof entry.header;
        // The size is held against what remains after the header: in a 100-byte file the first
        // record may claim 24 bytes, while 25 ends the scan.
        if (entry.header.size < 0 ||
            static_cast<std::size_t>(entry.header.size) > bytes->size() - entry.dataOffset)
            break;  // cut short: this record and everything after it are not there
        entries->push_back(entry);
        at = entry.dataOffset + static_cast<std::size_t>(entry.header.size);
    }
    *complete = at == bytes->size();
    // True says only that the file was read. An empty file gives no entries and counts as
    // complete.
    return true;
}

int SaveStore::dbRead(int user, const char* game, const char* key, int index,
                      std::vector<std::uint8_t>* data) {
    if (game == nullptr || data == nullptr)
        return DB_INVALID_DATA_ERR;
    std::vector<std::uint8_t> bytes;
    std::vector<Entry> entries;
    bool complete = false;
    if (!Scan(&bytes, &entries, &complete))
        return DB_NOT_FOUND;
    for (const Entry& e : entries) {
        const SaveRecordHeader& h = e.header;
        if (h.user != user || !FieldEquals(h.game, game) || h.index != index)
            continue;
        // A null key accepts a record under any key.
        if (key != nullptr && !FieldEquals(h.key, key))
            continue;
        // A record without data cannot be read; a later match still can.
        if (h.size == 0)
            continue;
        data->assign(bytes.begin() + static_cast<std::ptrdiff_t>(e.dataOffset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(e.dataOffset +
                                                                 static_cast<std::size_t>(h.size)));
        return DB_OK;
    }
    return DB_NOT_FOUND;
}

int SaveStore::dbDelete(int user, const char* game, const char* key, int index, bool byKey) {
    std::vector<std::uint8_t> bytes;
    std::vector<Entry> entries;
    bool complete = false;
    // The new file is built from the entries alone, so leftover bytes would be lost; a partial
    // scan stops here, where dbRead goes on with the records it has.
    if (!Scan(&bytes, &entries, &complete) || !complete)
        return DB_INVALID_DATA_ERR;
    std::vector<std::uint8_t> kept;
    kept.reserve(bytes.size());
    int removed = 0;
    for (const Entry& e : entries) {
        const SaveRecordHeader& h = e.header;
        bool matches = h.user == user && (game == nullptr || FieldEquals(h.game, game));
        // Without byKey, key and index are ignored: dbDeleteUser passes index 0 yet removes the
        // user's records under every index.
        if (matches && byKey)
            matches = (key == nullptr || FieldEquals(h.key, key)) && h.index == index;
        // Steps back over the header, so a kept record is copied byte for byte, header and data
        // together.
        std::size_t begin = e.dataOffset - sizeof(SaveRecordHeader);
        std::size_t end = e.dataOffset + static_cast<std::size_t>(h.size);
        if (matches)
            ++removed;
        else
            kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                        bytes.begin() + static_cast<std::ptrdiff_t>(end));
    }
    // With nothing removed the file is not touched at all.
    if (removed > 0 && !files_.Write(path_, kept))
        return DB_INVALID_DATA_ERR;
    return byKey && removed == 0 ? DB_NOT_FOUND : DB_OK;
}

int SaveStore::dbFindGame(int user, std::string* game) {
    if (game == nullptr)
        return DB_INVALID_DATA_ERR;
    std::vector<std::uint8_t> bytes;
    std::vector<Entry> entries;
    bool complete = false;
    if (!Scan(&bytes, &entries, &complete))
        return DB_NOT_FOUND;
    for (const Entry& e : entries) {
        if (e.header.user != user)
            continue;
        // A 32-character name fills the field without a terminator, so the length has to be
        // bounded.
        game->assign(e.header.game, strnlen(e.header.game, sizeof e.header.game));
        return DB_OK;
    }
    return DB_NOT_FOUND;
}

void AppendSaveRecord(std::vector<std::uint8_t>& bytes, int user, std::string_view game,
                      std::string_view key, int index, const void* data, std::size_t size) {
    SaveRecordHeader h{};
    h.user = user;
    CopyField(h.game, game);
    CopyField(h.key, key);
    h.index = index;
    h.size = static_cast<std::int32_t>(size);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&h);
    bytes.insert(bytes.end(), raw, raw + sizeof h);
    const auto* payload = static_cast<const std::uint8_t*>(data);
    // With size 0 the data pointer is not used and the record is a header alone, which dbRead
    // passes over.
    if (size > 0)
        bytes.insert(bytes.end(), payload, payload + size);
}

bool SaveStore::Append(int user, std::string_view game, std::string_view key, int index,
                       const void* data, std::size_t size) {
    std::vector<std::uint8_t> bytes = files_.Read(path_).value_or(std::vector<std::uint8_t>{});
    AppendSaveRecord(bytes, user, game, key, index, data, size);
    return files_.Write(path_, bytes);
}

}  // namespace gk
