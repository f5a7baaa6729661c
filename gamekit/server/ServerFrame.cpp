#include "gamekit/server/ServerFrame.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/server/DbCodes.h"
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
    if (name.size() + 1 > sizeof field) {
        if (env.playbackError)
            env.playbackError("ServerInit: gameName inputstring to long", 0, name, 0, 0);
        return;
    }
    std::memcpy(field, name.data(), name.size());
}

void ReplyOk(Endpoint& ep) {
    ep.SetAnswer("ok");
}

void FailWithDbError(Endpoint& ep, int code) {
    ep.SetAnswer("fail");
    ep.SetErrorMsg(DbErrorText(code));
}

void FailWithReason(Endpoint& ep, std::string_view reason) {
    ep.SetAnswer("fail");
    ep.SetErrorMsg(reason);
}

void RejectCommand(Endpoint& ep, std::string_view expected) {
    ep.BeginMessage();
    ep.SetReplyCommand();
    ep.SetAnswer("fail");
    ep.SetWrongCommand(expected);
}

void AddMoneyTag(Endpoint& ep, std::string_view name, double amount) {
    // "%lf": fixed notation, six decimals, correctly rounded as printf does; the largest
    // double has 309 digits before the point.
    char text[330];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, amount, std::chars_format::fixed, 6);
    ep.AddTag(name);
    ep.SetTagValue(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
}

bool ReadMoneyValue(Endpoint& ep, double* amount) {
    const std::string* text = ep.CurrentValue();
    if (text == nullptr || amount == nullptr)
        return false;
    // A text that from_chars reads whole is read exactly as strtod (and so "%lf") reads it;
    // anything else takes the scanf path for its own rules.
    double value = 0;
    const char* end = text->data() + text->size();
    const std::from_chars_result r = std::from_chars(text->data(), end, value);
    if (r.ec == std::errc() && r.ptr == end) {
        *amount = value;
        return true;
    }
    return std::sscanf(text->c_str(), "%lf", amount) == 1;
}

int GameServerLoad(GameServer& server, SaveStore& store, int user, std::string_view game,
                   ServerEnv& env) {
    std::string gameName(game);
    std::string key(server.DataKey());
    std::vector<std::uint8_t> data;
    int result = store.dbRead(user, gameName.c_str(), key.c_str(), 0, &data);
    auto report = [&](std::string_view message, int error) {
        if (env.playbackError)
            env.playbackError(message, user, game, 0, error);
    };
    if (result != DB_OK) {
        report("GameServerLoad: dbRead returned error (trying to load game data)", result);
        return result;
    }
    std::span<std::uint8_t> image = server.RecordImage();
    if (data.size() != image.size()) {
        report("GameServerLoad: size of data read is invalid (trying to load game data)", 0);
        return -1;
    }
    std::memcpy(image.data(), data.data(), image.size());
    return 0;
}

}  // namespace gk
