/*
 * Brings an interrupted game back in two stages and records a running one so that it can be saved.
 * The first stage loads the logged presses and answers; ReplayStep then sends one logged answer
 * per client request, and the second stage loads the endpoint's state and the server's record. The
 * endpoint's hooks log requests and answers during normal play and replay alike, so the recording
 * is rebuilt as the replay goes. ComposeSavedGame writes the keys and layouts the loaders read, so
 * both sides must change together.
 */
#include "gamekit/server/Playback.h"

#include <cstring>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/server/DbCodes.h"
#include "gamekit/server/SaveStore.h"
#include "gamekit/server/ServerFrame.h"

namespace gk {

namespace {

// The loaders and ComposeSavedGame share these keys and the indices below, so changing one makes
// games already saved unreadable.
constexpr const char* kExistanceFlagKey = "EXISTANCEFLAG";
constexpr const char* kRemoveFlagKey = "removeflag";
constexpr const char* kNumButtonsKey = "NUMBTNS";
constexpr const char* kButtonLogKey = "BTNLOG";
constexpr const char* kNumPacketsKey = "NUMPCKS";
constexpr const char* kPacketLogKey = "PKTLOG";
constexpr const char* kCommKey = "COMM";

// The COMM indices.
constexpr int kCommSendBuffer = 0;
constexpr int kCommRecvBuffer = 1;
constexpr int kCommRecvJustInit = 2;
constexpr int kCommSendAllocated = 3;
constexpr int kCommRecvAllocated = 4;
constexpr int kCommWantToSleep = 5;

std::int32_t Int32At(const std::vector<std::uint8_t>& data) {
    // The caller must have checked that data holds at least four bytes. The copy avoids reading an
    // int through a byte pointer, and the value is taken in the machine's own byte order.
    std::int32_t value = 0;
    std::memcpy(&value, data.data(), sizeof value);
    return value;
}

// A zero-terminated text record, up to its first zero.
std::string_view TextOf(const std::vector<std::uint8_t>& data) {
    const char* text = reinterpret_cast<const char*>(data.data());
    return {text, strnlen(text, data.size())};
}

void Show(const PlaybackBoxes& boxes, std::string_view message, int user, std::string_view game,
          int index, int error) {
    // Calling an empty std::function throws, so a module without an error box simply gets no
    // message.
    if (boxes.error)
        boxes.error(message, user, game, index, error);
}

void AppendInt(std::vector<std::uint8_t>& bytes, int user, std::string_view game,
               std::string_view key, int index, std::int32_t value) {
    AppendSaveRecord(bytes, user, game, key, index, &value, sizeof value);
}

}  // namespace

// --- the lists ----------------------------------------------------------------------------

int CBtnPlaybackServer::Load(SaveStore& store, int user, std::string_view game,
                             const PlaybackBoxes& boxes) {
    const std::string name(game);
    std::vector<std::uint8_t> data;
    int rc = store.dbRead(user, name.c_str(), kNumButtonsKey, 0, &data);
    if (rc != DB_OK) {
        Show(boxes, "CBtnPlaybackServer::Load: dbRead returned error (number of button log)", user,
             game, 0, rc);
        return -1;
    }
    if (data.size() != sizeof(std::int32_t)) {
        Show(boxes,
             "CBtnPlaybackServer::Load: dbRead read in a invalid amount of data, should be sizeof "
             "(int) (button playback)",
             user, game, 0, 0);
        return -1;
    }
    // A zero or negative count loads nothing and still succeeds. A count of 1200 stops after
    // indices 0 to 998, which is 999 entries.
    const std::int32_t count = Int32At(data);
    for (int i = 0; i < count && i < kMaxPlaybackEntries; ++i) {
        rc = store.dbRead(user, name.c_str(), kButtonLogKey, i, &data);
        if (rc != DB_OK) {
            Show(boxes, "CBtnPlaybackServer::Load: dbRead retuned error (button playback)", user,
                 game, i, rc);
            return -1;
        }
        // The entry is copied byte for byte, so the record must have exactly the size of btnLog.
        // Entries read before a failure stay in the list; LoadPlayback empties it on that way out.
        if (data.size() != sizeof(btnLog)) {
            Show(boxes,
                 "CBtnPlaybackServer::Load: dbRead read in a invalid amount of data, should be "
                 "sizeof (btnLog) (button playback)",
                 user, game, i, 0);
            return -1;
        }
        btnLog entry;
        std::memcpy(&entry, data.data(), sizeof entry);
        entries.push_back(entry);
    }
    return 0;
}

int CPacketPlaybackServer::Load(SaveStore& store, int user, std::string_view game,
                                const PlaybackBoxes& boxes) {
    const std::string name(game);
    std::vector<std::uint8_t> data;
    int rc = store.dbRead(user, name.c_str(), kNumPacketsKey, 0, &data);
    if (rc != DB_OK) {
        Show(boxes, "CPacketPlaybackServer::Load: dbRead returned error (num packets)", user, game,
             0, rc);
        return -1;
    }
    // A count shorter than its four bytes is no count.
    if (data.size() < sizeof(std::int32_t)) {
        Show(boxes, "CPacketPlaybackServer::Load: dbRead read less than 4 bytes (num packets)",
             user, game, 0, 0);
        return -1;
    }
    const std::int32_t count = Int32At(data);
    for (int i = 0; i < count && i < kMaxPlaybackEntries; ++i) {
        rc = store.dbRead(user, name.c_str(), kPacketLogKey, i, &data);
        if (rc != DB_OK) {
            Show(boxes, "CPacketPlaybackServer::Load: dbRead returned error (packetlog)", user,
                 game, i, rc);
            return -1;
        }
        if (data.size() < sizeof(std::int32_t)) {
            Show(boxes, "CPacketPlaybackServer::Load: dbRead read less than 4 bytes (packetlog)",
                 user, game, i, 0);
            return -1;
        }
        const std::int32_t length = Int32At(data);
        // The length counts the text with its closing zero but not its own four bytes: "DEAL" has
        // length 5 in a record of 9 bytes. The negative test comes first because the cast would
        // turn a negative length into a huge unsigned one.
        if (length < 0 || static_cast<std::size_t>(length) + 4 != data.size()) {
            Show(boxes,
                 "CPacketPlaybackServer::Load: dbRead read an invalid amount of memory (amount "
                 "specified in packet != real amount)",
                 user, game, i, 0);
            return -1;
        }
        const char* text = reinterpret_cast<const char*>(data.data() + 4);
        answers.emplace_back(text, strnlen(text, static_cast<std::size_t>(length)));
    }
    // Set only once every answer is read, so a failed load does not start a replay. A count of 0
    // starts one too, and ReplayStep then passes straight on to kSent.
    state = kAwaitRequest;
    return 0;
}

// --- recording ----------------------------------------------------------------------------

void ServerRecording::AfterReceive(Endpoint& ep) {
    // The first Rewind has the triples read from the start of the message, and the second puts the
    // reading position back there for the server.
    ep.Rewind();
    ReadTriples(ep, buttons_);
    ep.Rewind();
}

void ServerRecording::BeforeSend(Endpoint& ep, CBtnPlaybackServer& playback) {
    // Logged as it goes, before the replayed presses are added.
    if (nextText_) {
        // The reset is needed because an optional still holds a value after its text is moved out;
        // without it the next answer would be logged from that leftover text.
        packets_.push_back(std::move(*nextText_));
        nextText_.reset();
    } else {
        // An answer that cannot be encoded is logged as empty text, so it still takes its place in
        // the order.
        packets_.push_back(ep.sendList().Encode().value_or(std::string()));
    }
    // The loaded presses travel with the first answer sent after the load, and emptying the list
    // keeps them from going out again with the next.
    if (!playback.entries.empty()) {
        WriteTriples(ep, playback.entries);
        playback.Empty();
    }
}

void ServerRecording::ResetAtBeginPlay() {
    // The size is tested because resize(1) on an empty log would add an empty answer instead of
    // removing any.
    buttons_.clear();
    if (packets_.size() > 1)
        packets_.resize(1);
}

// --- the two stages -----------------------------------------------------------------------

void ServerRestore::RestoreCheck(int user) {
    if (LoadPlayback(user) != -1)
        return;
    // For an abandoned game the second stage runs before the replay, while the store still holds
    // its records. If it fails it empties the lists, so no replay follows.
    LoadSavedState(user);
    // The state is in already: a replay that follows ends without loading it again, which
    // would find the store emptied and end in an error box.
    packets.stateLoaded = true;
}

int ServerRestore::LoadPlayback(int user) {
    // This is 0 for an ordinary game and -1 once the remove flag is found, and a later failure
    // does not change it. RestoreCheck therefore goes on to the second stage for an abandoned game
    // even when its lists could not be loaded.
    int result = 0;
    // Every way out empties the lists; the store goes unless the game was abandoned.
    const auto cleanUp = [&] {
        CleanUp(user, result);
        return result;
    };
    const auto refuse = [&](std::string_view message) {
        Show(boxes_, message, user, game_, 0, 0);
        return cleanUp();
    };
    std::vector<std::uint8_t> data;
    if (store_.dbRead(user, game_.c_str(), kRemoveFlagKey, 1, &data) == DB_OK)
        result = -1;
    std::string saved;
    // A failed lookup ends the stage without a box, unlike the failures after it.
    if (store_.dbFindGame(user, &saved) != DB_OK)
        return cleanUp();
    if (saved != game_)
        return refuse("LoadPlayback: The saved game is not this game");
    if (store_.dbRead(user, game_.c_str(), kExistanceFlagKey, 0, &data) != DB_OK)
        return refuse("LoadPlayback: dbRead returned error (trying to read EXISTANCEFLAG)");
    if (data.size() != sizeof(std::int32_t))
        return refuse("LoadPlayback: dbRead read in invalid size (trying to read EXISTANCEFLAG)");
    const std::int32_t flag = Int32At(data);
    if (flag != 1 && flag != 2)
        return refuse("LoadPlayback: EXISTANCEFLAG has an invalid value");
    // Each load shows its own box when it fails.
    if (buttons.Load(store_, user, game_, boxes_) != 0 ||
        packets.Load(store_, user, game_, boxes_) != 0)
        return cleanUp();
    // The replay reads this after its last answer to decide whether one more request must be
    // dropped. Success returns without cleanUp, because the replay needs the lists and the second
    // stage needs the store.
    packets.existenceFlag = flag;
    if (boxes_.info)
        boxes_.info("Event data loaded (part 1)", user, game_);
    return result;
}

void ServerRestore::CleanUp(int user, int result) {
    // With -1 the records must stay, since RestoreCheck calls LoadSavedState next and that deletes
    // them itself.
    if (result == 0)
        store_.dbDeleteUser(user);
    EmptyLists();
}

void ServerRestore::EmptyLists() {
    buttons.Empty();
    packets.Empty();
}

int ServerRestore::GameServerLoadComm(int user) {
    struct Field {
        int index;
        const char* failure;
    };
    // The order here fixes the positions in values: 0 is recvJustInit, 1 sendAllocated, 2
    // recvAllocated and 3 wantToSleep. The checks below and the call of RestoreState rely on those
    // positions.
    static constexpr Field kFields[] = {
        {kCommRecvJustInit,
         "GameServerLoadComm: dbRead returned error (trying to read recvJustInit)"},
        {kCommSendAllocated,
         "GameServerLoadComm: dbRead returned error (trying to read sendAllocated)"},
        {kCommRecvAllocated,
         "GameServerLoadComm: dbRead returned error (trying to read recvAllocated)"},
        {kCommWantToSleep,
         "GameServerLoadComm: dbRead returned error (trying to read wantToSleep)"},
    };
    std::int32_t values[4] = {};
    std::vector<std::uint8_t> data;
    for (int i = 0; i < 4; ++i) {
        const int rc = store_.dbRead(user, game_.c_str(), kCommKey, kFields[i].index, &data);
        if (rc != DB_OK || data.size() < sizeof(std::int32_t)) {
            // A record that is read but too short has rc equal to DB_OK, so an error code is put
            // in its place; otherwise the caller would take the failure for success.
            const int error = rc != DB_OK ? rc : DB_INVALID_DATA_ERR;
            Show(boxes_, kFields[i].failure, user, game_, kFields[i].index, error);
            return error;
        }
        values[i] = Int32At(data);
    }
    // States the endpoint cannot be in would leave it unable to send or receive again.
    if ((values[1] != Endpoint::kSendIdle && values[1] != Endpoint::kSendComposing) ||
        (values[2] != Endpoint::kRecvEmpty && values[2] != Endpoint::kRecvHolding)) {
        Show(boxes_, "GameServerLoadComm: invalid endpoint state (trying to read sendAllocated)",
             user, game_, kCommSendAllocated, DB_INVALID_DATA_ERR);
        return DB_INVALID_DATA_ERR;
    }
    std::string sendText, recvText;
    // The buffers are read only in the states for which ComposeSavedGame writes them. Reading them
    // in any other state would ask for a record that was not saved.
    if (values[1] == Endpoint::kSendComposing) {
        const int rc = store_.dbRead(user, game_.c_str(), kCommKey, kCommSendBuffer, &data);
        if (rc != DB_OK) {
            Show(boxes_,
                 "GameServerLoadComm: dbRead returned error (trying to read comm send buffer)",
                 user, game_, kCommSendBuffer, rc);
            return rc;
        }
        // The view points into data, which the next read reuses, so the text is copied into its
        // own string at once.
        sendText = TextOf(data);
    }
    if (values[2] == Endpoint::kRecvHolding) {
        const int rc = store_.dbRead(user, game_.c_str(), kCommKey, kCommRecvBuffer, &data);
        if (rc != DB_OK) {
            Show(boxes_,
                 "GameServerLoadComm: dbRead returned error (trying to read comm recv buffer)",
                 user, game_, kCommRecvBuffer, rc);
            return rc;
        }
        recvText = TextOf(data);
    }
    // Read whole before anything changes, so a failure leaves the endpoint as it was.
    endpoint_.RestoreState(values[0], values[1], values[2], values[3]);
    if (values[1] == Endpoint::kSendComposing)
        endpoint_.ReplaceSendList(sendText);
    if (values[2] == Endpoint::kRecvHolding)
        endpoint_.ReplaceRecvList(recvText);
    return 0;
}

void ServerRestore::LoadSavedState(int user) {
    // The endpoint comes first, and when it fails the server's record is not loaded at all.
    if (GameServerLoadComm(user) == 0 &&
        GameServerLoad(server_, store_, user, game_, boxes_.error) == 0) {
        // The flag must be read before dbDeleteUser removes the records. An abandoned game gets
        // its state back first, and then its stake is forfeited on that state.
        std::vector<std::uint8_t> data;
        if (store_.dbRead(user, game_.c_str(), kRemoveFlagKey, 1, &data) == DB_OK)
            server_.ForfeitStake(user);
        store_.dbDeleteUser(user);
        if (boxes_.info)
            boxes_.info("Event data loaded (part 2)", user, game_);
        return;
    }
    // A saved game that fails to load is deleted too, so the next start does not try it again.
    // Emptying the lists also ends a replay that was waiting to begin.
    store_.dbDeleteUser(user);
    EmptyLists();
}

// --- the replay ---------------------------------------------------------------------------

void ServerRestore::ComposeNextAnswer() {
    // Answers the client's waiting request with the front of the list. The text goes into the send
    // list before it is moved to the recording, because after the move the front element no longer
    // holds it.
    endpoint_.BeginMessage();
    endpoint_.ReplaceSendList(packets.answers.front());
    // Logged as it was first sent, without the marker.
    recording_.LogNextAs(std::move(packets.answers.front()));
    packets.answers.pop_front();
    // The marker is chosen after the pop, so an empty list means this was the last answer. Of
    // three answers, the first two carry kPlaybackTag and the third kPlaybackDoneTag.
    endpoint_.AddTag(packets.answers.empty() ? kPlaybackDoneTag : kPlaybackTag, "");
    // The request has now been answered from the log, so it is released here and the server does
    // not get to handle it.
    endpoint_.Rewind();
    endpoint_.ReleaseMessage();
}

void ServerRestore::ReplayStep(int user) {
    endpoint_.RetryWake();
    // Each state hands on to the next within one step when it can, so the saved state is
    // loaded before the client's next request can arrive.
    for (;;) {
        // A break leaves only the switch, so the loop runs the next state at once, while a return
        // waits for the next step. Two answers with flag 1 pass through kAwaitRequest, kSending
        // and kSent twice, then kDropOneMore, kLoadState and kInactive.
        switch (packets.state) {
            case CPacketPlaybackServer::kAwaitRequest:
                if (packets.answers.empty()) {
                    packets.state = CPacketPlaybackServer::kSent;
                    break;
                }
                if (endpoint_.CanSend() == 0 || endpoint_.HasMessage() == 0)
                    return;
                ComposeNextAnswer();
                packets.state = CPacketPlaybackServer::kSending;
                break;
            case CPacketPlaybackServer::kSending:
                // Sending has its own state so that a send which must be tried again does not
                // compose, and so use up, another answer.
                if (endpoint_.Send() == 0)
                    return;
                packets.state = CPacketPlaybackServer::kSent;
                break;
            case CPacketPlaybackServer::kSent:
                if (endpoint_.CanSend() == 0)
                    return;
                // Checked only when the endpoint can send again, so the saved state does not
                // replace the endpoint's while the last answer is still under way.
                if (!packets.answers.empty())
                    packets.state = CPacketPlaybackServer::kAwaitRequest;
                else if (packets.existenceFlag == 1)
                    packets.state = CPacketPlaybackServer::kDropOneMore;
                else
                    packets.state = CPacketPlaybackServer::kLoadState;
                break;
            // With flag 1 the saved send list already holds the answer to this request. The
            // request is dropped so the server does not act on it twice, and loading the state
            // then puts that answer in place.
            case CPacketPlaybackServer::kDropOneMore:
                if (endpoint_.CanSend() == 0 || endpoint_.HasMessage() == 0)
                    return;
                endpoint_.Rewind();
                endpoint_.ReleaseMessage();
                packets.state = CPacketPlaybackServer::kLoadState;
                break;
            case CPacketPlaybackServer::kLoadState:
                // An abandoned game had its state loaded in RestoreCheck, so here the replay only
                // ends.
                if (!packets.stateLoaded)
                    LoadSavedState(user);
                packets.state = CPacketPlaybackServer::kInactive;
                return;
            default:
                return;
        }
    }
}

void ServerRestore::InstallHooks(std::function<void(Endpoint&)> beforeLogging) {
    // Both hooks capture this object, so it must stay at its address for as long as the endpoint
    // can call them. Replayed answers pass through them as well, which fills the recording again
    // for another save.
    endpoint_.SetAfterReceive([this](Endpoint& ep) { recording_.AfterReceive(ep); });
    endpoint_.SetBeforeSend([this, before = std::move(beforeLogging)](Endpoint& ep) {
        if (before)
            before(ep);
        recording_.BeforeSend(ep, buttons);
    });
}

void ServerRestore::ResetAtBeginPlay() {
    recording_.ResetAtBeginPlay();
    // This also sets the state to kInactive, so a new round ends any replay still running.
    packets.Empty();
}

// --- the writer's side --------------------------------------------------------------------

std::vector<std::uint8_t> ComposeSavedGame(int user, std::string_view game,
                                           const SavedGameParts& parts) {
    std::vector<std::uint8_t> bytes;
    // No remove flag is written, so LoadPlayback treats a game composed here as an ordinary
    // interrupted one.
    AppendInt(bytes, user, game, kExistanceFlagKey, 0, parts.existenceFlag);
    AppendInt(bytes, user, game, kNumButtonsKey, 0,
              static_cast<std::int32_t>(parts.buttons.size()));
    for (std::size_t i = 0; i < parts.buttons.size(); ++i)
        AppendSaveRecord(bytes, user, game, kButtonLogKey, static_cast<int>(i), &parts.buttons[i],
                         sizeof(btnLog));
    AppendInt(bytes, user, game, kNumPacketsKey, 0,
              static_cast<std::int32_t>(parts.packets.size()));
    for (std::size_t i = 0; i < parts.packets.size(); ++i) {
        const std::string& text = parts.packets[i];
        // Holds a four-byte length, the text and a closing zero, which is already there because
        // the vector starts zero-filled. "DEAL" gives a length of 5 and 9 bytes in all, which is
        // the sum CPacketPlaybackServer::Load checks.
        std::vector<std::uint8_t> record(4 + text.size() + 1, 0);
        const auto length = static_cast<std::int32_t>(text.size() + 1);
        std::memcpy(record.data(), &length, sizeof length);
        std::memcpy(record.data() + 4, text.data(), text.size());
        AppendSaveRecord(bytes, user, game, kPacketLogKey, static_cast<int>(i), record.data(),
                         record.size());
    }
    if (parts.sendAllocated == Endpoint::kSendComposing)
        AppendSaveRecord(bytes, user, game, kCommKey, kCommSendBuffer, parts.sendText.c_str(),
                         parts.sendText.size() + 1);
    if (parts.recvAllocated == Endpoint::kRecvHolding)
        AppendSaveRecord(bytes, user, game, kCommKey, kCommRecvBuffer, parts.recvText.c_str(),
                         parts.recvText.size() + 1);
    AppendInt(bytes, user, game, kCommKey, kCommRecvJustInit, parts.recvJustInit);
    AppendInt(bytes, user, game, kCommKey, kCommSendAllocated, parts.sendAllocated);
    AppendInt(bytes, user, game, kCommKey, kCommRecvAllocated, parts.recvAllocated);
    AppendInt(bytes, user, game, kCommKey, kCommWantToSleep, parts.wantToSleep);
    AppendSaveRecord(bytes, user, game, parts.dataKey, 0, parts.record.data(), parts.record.size());
    return bytes;
}

SavedGameParts PartsBeforeSending(const ServerRestore& restore, Endpoint& ep, GameServer& server) {
    SavedGameParts parts;
    // This must run from the beforeLogging hook, where the current answer is composed but not
    // logged. With two answers logged and a third waiting, the replay sends two, drops the third
    // request and restores the third answer from sendText.
    parts.existenceFlag = 1;
    parts.buttons = restore.recording().buttons();
    parts.packets = restore.recording().packets();
    parts.recvJustInit = ep.recvJustInit();
    parts.sendAllocated = ep.sendAllocated();
    parts.recvAllocated = ep.recvAllocated();
    parts.wantToSleep = ep.wantToSleep();
    if (parts.sendAllocated == Endpoint::kSendComposing)
        parts.sendText = ep.sendList().Encode().value_or(std::string());
    if (parts.recvAllocated == Endpoint::kRecvHolding)
        parts.recvText = ep.recvList().Encode().value_or(std::string());
    parts.dataKey = std::string(server.DataKey());
    // The span only refers to the server's own bytes, so they are copied to keep later play from
    // changing the saved record.
    const std::span<std::uint8_t> image = server.RecordImage();
    parts.record.assign(image.begin(), image.end());
    return parts;
}

}  // namespace gk
