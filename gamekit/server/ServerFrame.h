// What every game server shares: the money and random services it works with, the reply
// patterns, the game-name field, and the interface through which the module, the console
// tool and the simulator drive a server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "gamekit/server/CardRandom.h"
#include "gamekit/server/Money.h"

namespace gk {

class Endpoint;

inline constexpr std::size_t kGameNameSize = 16;  // with its terminator

// Results of a server step.
inline constexpr int kStepServing = 0;
inline constexpr int kStepClientLeft = -1;
inline constexpr int kStepFailed = -2;

// The playback error box: message, user, game, save-store index, error.
using PlaybackErrorBox = std::function<void(std::string_view, int, std::string_view, int, int)>;

// The services a server runs on; all owned by its host.
struct ServerEnv {
    MoneyOps& money;
    CardRandom& random;
    // "BEGINPLAY" starts a game: the host's recording logs start afresh.
    std::function<void()> resetRecordingLogs;
    PlaybackErrorBox playbackError;
};

// "Playback error: error: %d Userid: %d Game: %s, dbindex: %d\n%s".
std::string PlaybackErrorText(std::string_view message, int user, std::string_view game, int index,
                              int error);
// "Playback info: Userid: %d Game: %s\n%s".
std::string PlaybackInfoText(std::string_view message, int user, std::string_view game);

// Copies the name into a server record's 16-byte field; a name that does not fit is
// reported through the playback error box and the field is left empty.
void InitGameName(char (&field)[kGameNameSize], std::string_view name, ServerEnv& env);

// A waiting state acts only when it can answer and a request is there.
bool ReadyToAnswer(Endpoint& ep);
// The held request, read from its start, is `command`.
bool IsRequest(Endpoint& ep, std::string_view command);

// Reply patterns. RejectCommand: BeginMessage (no effect when composing), the reply
// command built from the received one, "fail" and "Got %s wanted %s".
void ReplyOk(Endpoint& ep);
void FailWithDbError(Endpoint& ep, int code);
void FailWithReason(Endpoint& ep, std::string_view reason);
void RejectCommand(Endpoint& ep, std::string_view expected);

// A game server as its hosts see it.
class GameServer {
  public:
    virtual ~GameServer() = default;
    virtual std::string_view GameId() const = 0;
    // One step over the server endpoint: 0 serving, -1 client left, -2 failed.
    virtual int ServerStep(Endpoint& ep, int user) = 0;
    // Subtracts what is at stake in the game in progress and clears it.
    virtual void ForfeitStake(int user) = 0;
    // A stake the game holds back without having taken it from the balance yet (0 when
    // its stakes are taken as they are placed): the balance less it is what may be spent.
    virtual double ReservedStake() const { return 0; }
    // The state number of the record.
    virtual int State() const = 0;
    // The whole record, as a saved game stores it, and its save-store key ("BJDATA").
    virtual std::span<std::uint8_t> RecordImage() = 0;
    virtual std::string_view DataKey() const = 0;
    // Why a saved image is none this server could have written (amounts outside the game's
    // limits, cards that are none, a state it does not know); empty when it can be played
    // from. A server that does not say loads no saved record.
    virtual std::string_view RecordFault(std::span<const std::uint8_t> image, int user);
};

class SaveStore;
// Replaces the record by the saved image under its data key: 0, the read error, or -1 for
// a wrong size or an image the server finds fault with (the record is then left as it
// was), each after a playback error box.
int GameServerLoad(GameServer& server, SaveStore& store, int user, std::string_view game,
                   const PlaybackErrorBox& report);
inline int GameServerLoad(GameServer& server, SaveStore& store, int user, std::string_view game,
                          ServerEnv& env) {
    return GameServerLoad(server, store, user, game, env.playbackError);
}

}  // namespace gk
