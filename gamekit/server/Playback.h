// The restore of an interrupted game on the server side: the lists a saved game is loaded
// into, the two load stages, the recording of every answer and press while playing, and
// the replay of the logged answers to the freshly started client.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamekit/messaging/ButtonTriples.h"
#include "gamekit/server/ServerFrame.h"

namespace gk {

class Endpoint;
class SaveStore;

// The boxes a restore reports through: the playback error (message, user, game, index,
// error) and the playback info (message, user, game).
struct PlaybackBoxes {
    PlaybackErrorBox error;
    std::function<void(std::string_view, int, std::string_view)> info;
};

// More entries than this are never loaded from a saved game.
inline constexpr int kMaxPlaybackEntries = 999;

// Presses and values loaded from a saved game, waiting to go to the client with the first
// answer.
class CBtnPlaybackServer {
  public:
    // 0, or -1 after a playback error box.
    int Load(SaveStore& store, int user, std::string_view game, const PlaybackBoxes& boxes);
    void Empty() { entries.clear(); }
    std::vector<btnLog> entries;
};

// Answers loaded from a saved game, the replay's state and how it ends.
class CPacketPlaybackServer {
  public:
    // The replay's states, as they are numbered.
    enum State : int {
        kInactive = 0,
        kAwaitRequest = 1,
        kSending = 2,
        kSent = 3,
        kDropOneMore = 4,
        kLoadState = 5,
    };
    // 0 and the replay active, or -1 after a playback error box.
    int Load(SaveStore& store, int user, std::string_view game, const PlaybackBoxes& boxes);
    void Empty() {
        answers.clear();
        state = kInactive;
        stateLoaded = false;
    }
    std::deque<std::string> answers;  // encoded messages, without their terminator
    int state = kInactive;
    bool stateLoaded = false;  // an abandoned game's state came in before the replay
    int existenceFlag = 0;     // 1: one more request follows the answers; 2: none
};

// What the server side records while it plays: the presses the client sent since the last
// "BEGINPLAY" and every answer it sent since the first.
class ServerRecording {
  public:
    // The server endpoint's hooks.
    void AfterReceive(Endpoint& ep);
    void BeforeSend(Endpoint& ep, CBtnPlaybackServer& playback);
    // A new round: the presses go, the answers but the first ("CLIENTINITANSWER").
    void ResetAtBeginPlay();
    // The next answer sent is logged as this text (a replayed answer, without its marker).
    void LogNextAs(std::string text) { nextText_ = std::move(text); }

    const std::vector<btnLog>& buttons() const { return buttons_; }
    const std::vector<std::string>& packets() const { return packets_; }

  private:
    std::vector<btnLog> buttons_;
    std::vector<std::string> packets_;
    std::optional<std::string> nextText_;
};

// Everything of a restore a module holds, over its server, server endpoint and store.
class ServerRestore {
  public:
    ServerRestore(GameServer& server, Endpoint& endpoint, SaveStore& store, std::string game,
                  PlaybackBoxes boxes)
        : server_(server),
          endpoint_(endpoint),
          store_(store),
          game_(std::move(game)),
          boxes_(std::move(boxes)) {}

    // Start-up: the first stage, and the second at once for an abandoned game.
    void RestoreCheck(int user);
    // The first stage: -1 when the saved game is an abandoned one, else 0.
    int LoadPlayback(int user);
    // The second stage: the server's record and endpoint from the saved game.
    void LoadSavedState(int user);
    // 0, or the read error after a playback error box.
    int GameServerLoadComm(int user);

    bool ReplayActive() const { return packets.state != CPacketPlaybackServer::kInactive; }
    // One step of the replay instead of the server step.
    void ReplayStep(int user);

    // The server endpoint's recording hooks; beforeLogging runs first in every send, while
    // the answer is composed and not yet in the packet log.
    void InstallHooks(std::function<void(Endpoint&)> beforeLogging = {});
    // For ServerEnv::resetRecordingLogs.
    void ResetAtBeginPlay();

    const ServerRecording& recording() const { return recording_; }
    std::string_view game() const { return game_; }

    CBtnPlaybackServer buttons;
    CPacketPlaybackServer packets;

  private:
    void CleanUp(int user, int result);
    void EmptyLists();
    // Takes the next logged answer into the endpoint's send list, with its marker.
    void ComposeNextAnswer();

    GameServer& server_;
    Endpoint& endpoint_;
    SaveStore& store_;
    std::string game_;
    PlaybackBoxes boxes_;
    ServerRecording recording_;
};

// A saved game as its writer composes it from a running module: the records of the save
// store, all for the user and game given.
struct SavedGameParts {
    int existenceFlag = 1;
    std::vector<btnLog> buttons;
    std::vector<std::string> packets;
    // The server endpoint's state and lists as they are now.
    int recvJustInit = 0;
    int sendAllocated = 1;
    int recvAllocated = 2;
    int wantToSleep = 0;
    std::string sendText;  // encoded, needed when sendAllocated is 3
    std::string recvText;  // encoded, needed when recvAllocated is 4
    std::string dataKey;   // "BJDATA"
    std::vector<std::uint8_t> record;
};
std::vector<std::uint8_t> ComposeSavedGame(int user, std::string_view game,
                                           const SavedGameParts& parts);
// The parts of a saved game taken while the answer in ep is about to be sent: the answers
// before it are logged, it waits in the send list, and the replay drops the request the
// client sends for it (existence flag 1).
SavedGameParts PartsBeforeSending(const ServerRestore& restore, Endpoint& ep, GameServer& server);

}  // namespace gk
