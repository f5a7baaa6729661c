/*
 * Builds the playback box texts and the standard replies, and loads an interrupted game into a
 * server. ReadyToAnswer and IsRequest inspect the endpoint, and the reply helpers write the answer
 * into it. GameServerLoad takes the stored bytes through a size check and the server's own
 * RecordFault before they reach the live record.
 */
#include "gamekit/server/ServerFrame.h"

#include <cstring>
#include <vector>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/server/DbCodes.h"
#include "gamekit/server/FrameTexts.h"
#include "gamekit/server/SaveStore.h"

namespace gk {

std::string PlaybackErrorText(std::string_view message, int user, std::string_view game, int index,
                              int error) {
    return "Playback error: error: " + std::to_string(error) + " Userid: " + std::to_string(user) +
           " Game: " + std::string(game) + ", dbindex: " + std::to_string(index) + "\n" +
           std::string(message);
}

std::string PlaybackInfoText(std::string_view message, int user, std::string_view game) {
    return "Playback info: Userid: " + std::to_string(user) + " Game: " + std::string(game) + "\n" +
           std::string(message);
}

void InitGameName(char (&field)[kGameNameSize], std::string_view name, ServerEnv& env) {
    std::memset(field, 0, sizeof field);
    // One byte is kept for the terminator: 15 characters fit, 16 are reported.
    if (name.size() + 1 > sizeof field) {
        if (env.playbackError)
            env.playbackError("ServerInit: gameName inputstring to long", 0, name, 0, 0);
        return;
    }
    std::memcpy(field, name.data(), name.size());
}

bool ReadyToAnswer(Endpoint& ep) {
    return ep.CanSend() != 0 && ep.HasMessage() != 0;
}

bool IsRequest(Endpoint& ep, std::string_view command) {
    // Rewinding first lets the same held request be tested against several commands in turn.
    ep.Rewind();
    return ep.IsCommand(command) != 0;
}

void ReplyOk(Endpoint& ep) {
    ep.SetAnswer(msg::kOk);
}

void FailWithDbError(Endpoint& ep, int code) {
    ep.SetAnswer(msg::kFail);
    ep.SetErrorMsg(DbErrorText(code));
}

void FailWithReason(Endpoint& ep, std::string_view reason) {
    ep.SetAnswer(msg::kFail);
    ep.SetErrorMsg(reason);
}

void RejectCommand(Endpoint& ep, std::string_view expected) {
    ep.BeginMessage();
    ep.SetReplyCommand();
    ep.SetAnswer(msg::kFail);
    ep.SetWrongCommand(expected);
}

std::string_view GameServer::RecordFault(std::span<const std::uint8_t>, int) {
    // Any non-empty text counts as a fault, so a server without its own override has its images
    // refused by GameServerLoad.
    return frame::kRecordUnchecked;
}

int GameServerLoad(GameServer& server, SaveStore& store, int user, std::string_view game,
                   const PlaybackErrorBox& playbackError) {
    // dbRead takes C strings, and a string_view need not end in a zero byte.
    std::string gameName(game);
    std::string key(server.DataKey());
    std::vector<std::uint8_t> data;
    int result = store.dbRead(user, gameName.c_str(), key.c_str(), 0, &data);
    auto report = [&](std::string_view message, int error) {
        if (playbackError)
            playbackError(message, user, game, 0, error);
    };
    if (result != DB_OK) {
        report("GameServerLoad: dbRead returned error (trying to load game data)", result);
        return result;
    }
    std::span<std::uint8_t> image = server.RecordImage();
    // Equal sizes also bound the copy below, which reads image.size() bytes from data.
    if (data.size() != image.size()) {
        report("GameServerLoad: size of data read is invalid (trying to load game data)", 0);
        return -1;
    }
    // A damaged stake is a playback error, never money: checked before any of it is used.
    if (const std::string_view fault = server.RecordFault(data, user); !fault.empty()) {
        report("GameServerLoad: " + std::string(fault) + " (trying to load game data)", 0);
        return DB_INVALID_DATA_ERR;
    }
    // The image is a view of the server's record, so the record changes only here; each return
    // above leaves it as it was.
    std::memcpy(image.data(), data.data(), image.size());
    return 0;
}

}  // namespace gk
