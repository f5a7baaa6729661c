// The server's half of a restore: what a saved game must hold to be loaded, the boxes every
// fault shows, what is left of the store afterwards, and the replay of the logged answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/server/Playback.h"
#include "gamekit/server/SaveStore.h"
#include "gamekit/server/ServerFrame.h"
#include "tests/support/MemoryFiles.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Drives gk::ServerRestore over an in-memory save store, with a stub server whose record the
// restore fills and two endpoints joined by a loopback link. A test writes a saved game for user
// 1, starts a stage of the load, then looks at the box texts, the server's record and what is left
// in the store. The replay tests go on to send requests from the client endpoint and step the
// replay by hand until it has answered. Boxes, store and server are shared by the cases of one
// test, so a table of cases has to reset boxes and store before each entry.
class SavedServer final : public gk::GameServer {
  public:
    std::string_view GameId() const override { return "XX"; }
    int ServerStep(gk::Endpoint&, int) override { return 0; }
    // Logs the user instead of paying anything out, so a test can check both for whom the stake
    // was forfeited and how often.
    void ForfeitStake(int user) override { forfeitedFor.push_back(user); }
    int State() const override { return 0; }
    // Hands out a writable view of the member itself. A load therefore shows up directly in
    // record, and eight zero bytes mean that nothing was loaded.
    std::span<std::uint8_t> RecordImage() override { return record; }
    std::string_view DataKey() const override { return "XXDATA"; }
    std::string_view RecordFault(std::span<const std::uint8_t>, int) override { return {}; }
    std::array<std::uint8_t, 8> record{};
    std::vector<int> forfeitedFor;
};

// Declared ahead because FaultCase takes the fixture by reference while the fixture's Write takes
// a FaultCase.
class PlaybackTest;

// A saved game written with one fault, and the box the load shows for it.
struct FaultCase {
    const char* name;
    // Gets the fixture itself, so a case can use Save for a well-formed game or append single
    // records to build one that Save cannot produce.
    std::function<void(PlaybackTest&)> write;
    std::string box;
};

class PlaybackTest : public ::testing::Test {
  public:
    // The restore holds on to the members passed here and its callbacks push into boxes, so it is
    // declared last and thus built after them and destroyed before them. The callbacks keep the
    // finished text of a box, which lets the tests compare whole messages.
    PlaybackTest()
        : store(files),
          restore(server, serverEp, store, "XX",
                  {[this](std::string_view message, int user, std::string_view game, int index,
                          int error) {
                       boxes.push_back(gk::PlaybackErrorText(message, user, game, index, error));
                   },
                   [this](std::string_view message, int user, std::string_view game) {
                       boxes.push_back(gk::PlaybackInfoText(message, user, game));
                   }}) {
        gk::ConnectLoopback(clientEp, serverEp, gk::LoopbackLink::Carry::kText);
        restore.InstallHooks();
    }

    // A saved game of game XX for user 1, replayed with these answers.
    void Save(gk::SavedGameParts parts, std::string_view game = "XX") {
        parts.dataKey = "XXDATA";
        // The default is eight bytes long to match SavedServer::record. Since an empty record is
        // filled in here, a game without one has to be built with AddComm instead.
        if (parts.record.empty())
            parts.record = {'s', 'a', 'v', 'e', 'd', '!', '!', '!'};
        const std::vector<std::uint8_t> bytes = gk::ComposeSavedGame(1, game, parts);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(files.Write(gk::kSaveStoreFile, bytes));
    }
    // A store holding only what the case writes; the boxes seen so far forgotten.
    void Write(const FaultCase& c) {
        SCOPED_TRACE(c.name);
        // Lets a case expect exactly one box, with nothing left over from the case before it.
        boxes.clear();
        files.Remove(gk::kSaveStoreFile);
        c.write(*this);
    }
    // The endpoint's four numbers, as a saved game holds them.
    void AddComm(std::int32_t sendAllocated, std::int32_t recvAllocated) {
        // Indices 3 and 5 are sendAllocated and wantToSleep, as the dbindex in the second-stage
        // boxes shows. No text is stored along with the numbers, so a state that needs one fails
        // at the text.
        AddInt("COMM", 2, 0);
        AddInt("COMM", 3, sendAllocated);
        AddInt("COMM", 4, recvAllocated);
        AddInt("COMM", 5, 0);
    }
    void AddInt(std::string_view key, int index, std::int32_t value) {
        // Stores the four bytes as they lie in memory, for user 1 of game XX. Each call appends a
        // record, so the order of calls is the order in the store.
        store.Append(1, "XX", key, index, &value, sizeof value);
    }
    bool StoreEmpty() {
        // A missing file and a file of no bytes count alike, so the tests don't depend on which
        // way the store is cleared.
        auto bytes = files.Read(gk::kSaveStoreFile);
        return !bytes || bytes->empty();
    }
    // The client sends a request; the replay steps until it has answered or stops.
    std::string Request(const std::string& command) {
        clientEp.BeginMessage();
        clientEp.SetCommand(command);
        EXPECT_EQ(clientEp.Send(), 1);
        // The steps are bounded, so a replay that sends nothing ends in an empty string rather
        // than a hang.
        for (int i = 0; i < 3; ++i) restore.ReplayStep(1);
        if (clientEp.HasMessage() == 0)
            return {};
        std::string text = clientEp.recvList().Encode().value_or("");
        // Frees the client's receiving side for the answer to the next request.
        clientEp.ReleaseMessage();
        return text;
    }

    testing_support::MemoryFiles files;
    gk::SaveStore store;
    SavedServer server;
    gk::Endpoint clientEp, serverEp;
    std::vector<std::string> boxes;
    gk::ServerRestore restore;
};

TEST_F(PlaybackTest, NoSavedGameShowsNothingAndReplaysNothing) {
    restore.RestoreCheck(1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(restore.ReplayActive());
}

// Each entry breaks one thing the first stage reads: the game, the existence flag, the button log
// or the packet log. The case without an existence flag still writes one record, because an empty
// store counts as no saved game and shows no box.
TEST_F(PlaybackTest, FaultsOfTheFirstStageEachShowTheirBoxAndClearTheStore) {
    const FaultCase cases[] = {
        {"another game's save", [](PlaybackTest& t) { t.Save({}, "CS"); },
         "Playback error: error: 0 Userid: 1 Game: XX, dbindex: 0\n"
         "LoadPlayback: The saved game is not this game"},
        {"existence flag 3",
         [](PlaybackTest& t) {
             gk::SavedGameParts parts;
             // The other tests load games with 1 and 2; 3 is refused.
             parts.existenceFlag = 3;
             t.Save(parts);
         },
         "Playback error: error: 0 Userid: 1 Game: XX, dbindex: 0\n"
         "LoadPlayback: EXISTANCEFLAG has an invalid value"},
        {"no existence flag", [](PlaybackTest& t) { t.AddInt("NUMBTNS", 0, 0); },
         "Playback error: error: 0 Userid: 1 Game: XX, dbindex: 0\n"
         "LoadPlayback: dbRead returned error (trying to read EXISTANCEFLAG)"},
        {"a packet whose length lies",
         [](PlaybackTest& t) {
             t.AddInt("EXISTANCEFLAG", 0, 2);
             t.AddInt("NUMBTNS", 0, 0);
             t.AddInt("NUMPCKS", 0, 1);
             // The first four bytes give a length of 7, but only 10 - 4 = 6 bytes follow them.
             const std::uint8_t packet[10] = {7, 0, 0, 0, 'a', '=', 'b', 0, 0, 0};
             t.store.Append(1, "XX", "PKTLOG", 0, packet, sizeof packet);
         },
         "Playback error: error: 0 Userid: 1 Game: XX, dbindex: 0\n"
         "CPacketPlaybackServer::Load: dbRead read an invalid amount of memory (amount "
         "specified in packet != real amount)"},
        {"a packet count of two bytes",
         [](PlaybackTest& t) {
             t.AddInt("EXISTANCEFLAG", 0, 2);
             t.AddInt("NUMBTNS", 0, 0);
             // Read as a number this would be 1, a valid count. The load must refuse it for its
             // size, two bytes where four are needed.
             const std::uint8_t count[2] = {1, 0};
             t.store.Append(1, "XX", "NUMPCKS", 0, count, sizeof count);
         },
         "Playback error: error: 0 Userid: 1 Game: XX, dbindex: 0\n"
         "CPacketPlaybackServer::Load: dbRead read less than 4 bytes (num packets)"},
        {"a packet shorter than its length field",
         [](PlaybackTest& t) {
             t.AddInt("EXISTANCEFLAG", 0, 2);
             t.AddInt("NUMBTNS", 0, 0);
             t.AddInt("NUMPCKS", 0, 1);
             // Three bytes can't hold the four-byte length, so the load must stop before it
             // compares lengths.
             const std::uint8_t packet[3] = {1, 0, 0};
             t.store.Append(1, "XX", "PKTLOG", 0, packet, sizeof packet);
         },
         "Playback error: error: 0 Userid: 1 Game: XX, dbindex: 0\n"
         "CPacketPlaybackServer::Load: dbRead read less than 4 bytes (packetlog)"},
        {"a missing press",
         [](PlaybackTest& t) {
             t.AddInt("EXISTANCEFLAG", 0, 2);
             // Claims two presses while the store gets index 0 alone. The read of index 1 fails,
             // which is why the box names dbindex 1.
             t.AddInt("NUMBTNS", 0, 2);
             const gk::btnLog press{5, 1, 0.0f};
             t.store.Append(1, "XX", "BTNLOG", 0, &press, sizeof press);
         },
         "Playback error: error: -18 Userid: 1 Game: XX, dbindex: 1\n"
         "CBtnPlaybackServer::Load: dbRead retuned error (button playback)"},
    };
    for (const FaultCase& c : cases) {
        Write(c);
        restore.RestoreCheck(1);
        EXPECT_THAT(boxes, ElementsAre(c.box));
        EXPECT_FALSE(restore.ReplayActive());
        // Matters most for the missing press: press 0 is in the store and readable, yet it must
        // not stay behind as half a log.
        EXPECT_TRUE(restore.buttons.entries.empty());
        EXPECT_TRUE(StoreEmpty());
        EXPECT_EQ(server.record, (std::array<std::uint8_t, 8>{}));
    }
}

TEST_F(PlaybackTest, AtMost999PressesAreLoaded) {
    gk::SavedGameParts parts;
    // Press i carries button i, so the last button kept tells which presses were loaded.
    for (int i = 0; i < 1000; ++i) parts.buttons.push_back({i, i, 0.0f});
    Save(parts);
    // The count says more than there are: the load stops at 999 before missing any.
    std::vector<std::uint8_t> bytes = *files.Read(gk::kSaveStoreFile);
    const std::int32_t claimed = 2000;
    // Patches the value of the second record: skip the first header, its four-byte value and the
    // second header. This relies on the composed game starting with the existence flag, followed
    // by the press count.
    std::memcpy(bytes.data() + 2 * sizeof(gk::SaveRecordHeader) + 4, &claimed, 4);
    files.Write(gk::kSaveStoreFile, bytes);
    EXPECT_EQ(restore.LoadPlayback(1), 0);
    EXPECT_EQ(restore.buttons.entries.size(), 999u);
    // Buttons 0 to 998 make 999 entries, so the first ones are kept and the last one is dropped.
    // Reading on towards 2000 would have ended in the box for a missing press.
    EXPECT_EQ(restore.buttons.entries.back().button, 998);
    EXPECT_THAT(boxes,
                ElementsAre("Playback info: Userid: 1 Game: XX\nEvent data loaded (part 1)"));
}

TEST_F(PlaybackTest, ThreeAnswersAreReplayedMarkedAndCarryEveryPress) {
    gk::SavedGameParts parts;
    parts.existenceFlag = 2;
    parts.packets = {"command=CLIENTINITANSWER&answer=ok", "command=BEGINPLAYANSWER&answer=ok",
                     "command=FIRSTDEALANSWER&answer=ok"};
    parts.buttons = {{6, 3, 0.0f}, {10001, 10025, 0.0f}};
    Save(parts);
    restore.RestoreCheck(1);
    ASSERT_TRUE(restore.ReplayActive());
    // The first answer carries both presses as BTN, STE and VAL triples in saved order. PLAYBACK
    // marks an answer with more to follow, PLAYBACKDONE the last one, and the later answers don't
    // repeat the presses.
    EXPECT_EQ(Request("CLIENTINIT"),
              "command=CLIENTINITANSWER&answer=ok&PLAYBACK=&BTN=6&STE=3&VAL=0.000000"
              "&BTN=10001&STE=10025&VAL=0.000000");
    EXPECT_EQ(Request("BEGINPLAY"), "command=BEGINPLAYANSWER&answer=ok&PLAYBACK=");
    EXPECT_EQ(Request("FIRSTDEAL"), "command=FIRSTDEALANSWER&answer=ok&PLAYBACKDONE=");
    // Existence flag 2: the saved state is loaded once the last answer has gone.
    EXPECT_FALSE(restore.ReplayActive());
    EXPECT_EQ(std::string(server.record.begin(), server.record.end()), "saved!!!");
    EXPECT_TRUE(StoreEmpty());
    // The answers are logged as first given, for the next saved game.
    EXPECT_EQ(restore.recording().packets(), parts.packets);
    EXPECT_THAT(boxes.back(), HasSubstr("Event data loaded (part 2)"));
}

TEST_F(PlaybackTest, WithExistenceFlagOneTheNextRequestIsTakenAndTheSavedAnswerSent) {
    gk::SavedGameParts parts;
    parts.existenceFlag = 1;
    parts.packets = {"command=CLIENTINITANSWER&answer=ok"};
    // The game was saved while the server was composing an answer, so the text below belongs to a
    // message not yet sent.
    parts.sendAllocated = gk::Endpoint::kSendComposing;
    parts.sendText = "command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=975.000000";
    Save(parts);
    restore.RestoreCheck(1);
    // A single logged answer is first and last at once, so it gets the closing mark and no
    // PLAYBACK tag. The replay stays active, because one more request has to be taken before the
    // state is loaded.
    EXPECT_EQ(Request("CLIENTINIT"), "command=CLIENTINITANSWER&answer=ok&PLAYBACKDONE=");
    EXPECT_TRUE(restore.ReplayActive());
    EXPECT_EQ(Request("BEGINPLAY"), "");  // no reply from the replay
    EXPECT_FALSE(restore.ReplayActive());
    EXPECT_EQ(serverEp.sendAllocated(), gk::Endpoint::kSendComposing);
    // The request was consumed and not left in the receiving side, where the loaded game would
    // meet it again.
    EXPECT_EQ(serverEp.recvAllocated(), gk::Endpoint::kRecvEmpty);
    ASSERT_EQ(serverEp.Send(), 1);  // as the loaded server's sending state does
    ASSERT_EQ(clientEp.HasMessage(), 1);
    EXPECT_EQ(clientEp.recvList().Encode().value_or(""), parts.sendText);
}

TEST_F(PlaybackTest, BothSavedEndpointListsComeBack) {
    gk::SavedGameParts parts;
    parts.existenceFlag = 2;
    parts.recvJustInit = 1;
    parts.sendAllocated = gk::Endpoint::kSendComposing;
    parts.recvAllocated = gk::Endpoint::kRecvHolding;
    parts.wantToSleep = 1;
    parts.sendText = "command=PLAYERHITANSWER&answer=ok";
    parts.recvText = "command=PLAYERHIT&BTN=12&STE=8&VAL=0.000000";
    Save(parts);
    // Calls the two stages directly, without a replay between them, so the endpoint holds what was
    // loaded and no traffic has changed it.
    EXPECT_EQ(restore.LoadPlayback(1), 0);
    restore.LoadSavedState(1);
    EXPECT_EQ(serverEp.recvJustInit(), 1);
    EXPECT_EQ(serverEp.wantToSleep(), 1);
    EXPECT_EQ(serverEp.sendList().Encode().value_or(""), parts.sendText);
    EXPECT_EQ(serverEp.recvList().Encode().value_or(""), parts.recvText);
    EXPECT_EQ(serverEp.IsCommand("PLAYERHIT"), 1);
}

TEST_F(PlaybackTest, FaultsOfTheSecondStageShowTheirBoxAndLeaveTheRecord) {
    // The entries get further and further into the state. AddComm(3, 2) asks for a send text that
    // isn't there, 7 is no sending state, and AddComm(1, 2) needs no text and so gets as far as
    // the missing record.
    const FaultCase cases[] = {
        {"no wantToSleep",
         [](PlaybackTest& t) {
             // Writes indices 2, 3 and 4 with the values 2, 1 and 2 and leaves out 5, the one the
             // box names.
             for (int index : {2, 3, 4}) t.AddInt("COMM", index, index == 3 ? 1 : 2);
         },
         "Playback error: error: -18 Userid: 1 Game: XX, dbindex: 5\n"
         "GameServerLoadComm: dbRead returned error (trying to read wantToSleep)"},
        {"a send buffer missing", [](PlaybackTest& t) { t.AddComm(3, 2); },
         "Playback error: error: -18 Userid: 1 Game: XX, dbindex: 0\n"
         "GameServerLoadComm: dbRead returned error (trying to read comm send buffer)"},
        {"a send side in no state", [](PlaybackTest& t) { t.AddComm(7, 2); },
         "Playback error: error: -1 Userid: 1 Game: XX, dbindex: 3\n"
         "GameServerLoadComm: invalid endpoint state (trying to read sendAllocated)"},
        {"no record", [](PlaybackTest& t) { t.AddComm(1, 2); },
         "Playback error: error: -18 Userid: 1 Game: XX, dbindex: 0\n"
         "GameServerLoad: dbRead returned error (trying to load game data)"},
    };
    for (const FaultCase& c : cases) {
        Write(c);
        restore.LoadSavedState(1);
        EXPECT_THAT(boxes, ElementsAre(c.box));
        EXPECT_TRUE(StoreEmpty());
        // Holds also where sendAllocated 3 was read before the missing text was noticed: a failed
        // load must not leave the endpoint half restored.
        EXPECT_EQ(serverEp.sendAllocated(), gk::Endpoint::kSendIdle);
        EXPECT_EQ(server.record, (std::array<std::uint8_t, 8>{}));
        EXPECT_TRUE(server.forfeitedFor.empty());
    }
}

TEST_F(PlaybackTest, AnAbandonedGameIsLoadedAtOnceAndItsStakeForfeited) {
    gk::SavedGameParts parts;
    parts.existenceFlag = 2;
    Save(parts);
    const char mark = 1;
    // The mark is one more record behind the saved game, under index 1. With it RestoreCheck loads
    // both parts in the same call instead of waiting for the replay to end.
    store.Append(1, "XX", "removeflag", 1, &mark, 1);
    restore.RestoreCheck(1);
    EXPECT_EQ(server.forfeitedFor, std::vector<int>{1});
    EXPECT_EQ(std::string(server.record.begin(), server.record.end()), "saved!!!");
    EXPECT_TRUE(StoreEmpty());
    EXPECT_THAT(boxes,
                ElementsAre("Playback info: Userid: 1 Game: XX\nEvent data loaded (part 1)",
                            "Playback info: Userid: 1 Game: XX\nEvent data loaded (part 2)"));
    // The replay that follows (it has no answers) ends without loading a second time.
    Request("CLIENTINIT");
    EXPECT_FALSE(restore.ReplayActive());
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(server.forfeitedFor.size(), 1u);
}

TEST_F(PlaybackTest, RecordingKeepsThePressesOfTheRoundAndTheFirstAnswer) {
    // Sends from the server and releases on the client's side, so that the next answer finds it
    // free. The restore is never called here; the hooks installed by the fixture do the recording.
    auto answer = [this](const char* command) {
        serverEp.BeginMessage();
        serverEp.SetCommand(command);
        ASSERT_EQ(serverEp.Send(), 1);
        clientEp.ReleaseMessage();
    };
    auto request = [this](const std::string& tags) {
        clientEp.BeginMessage();
        clientEp.SetCommand("REQ");
        if (!tags.empty()) {
            // Sends a button and a state but leaves out the value, so the triple is incomplete.
            clientEp.AddTag("BTN", tags);
            clientEp.AddTag("STE", "4");
        }
        ASSERT_EQ(clientEp.Send(), 1);
        serverEp.ReleaseMessage();
    };
    answer("CLIENTINITANSWER");
    request("7");  // a triple without "VAL" adds nothing
    answer("BEGINPLAYANSWER");
    EXPECT_TRUE(restore.recording().buttons().empty());
    clientEp.BeginMessage();
    clientEp.SetCommand("FIRSTDEAL");
    // Two complete triples in one message: both must be logged, in the order written.
    gk::WriteTriples(clientEp, {{5, 2, 0.0f}, {9, 3, 0.0f}});
    ASSERT_EQ(clientEp.Send(), 1);
    serverEp.ReleaseMessage();
    answer("FIRSTDEALANSWER");
    ASSERT_EQ(restore.recording().buttons().size(), 2u);
    EXPECT_EQ(restore.recording().buttons()[1].button, 9);
    EXPECT_EQ(restore.recording().packets().size(), 3u);
    // Clears the presses and cuts the three logged answers back to the first, so a game saved in
    // the next round starts again from the CLIENTINIT answer.
    restore.ResetAtBeginPlay();
    EXPECT_TRUE(restore.recording().buttons().empty());
    EXPECT_EQ(restore.recording().packets(), std::vector<std::string>{"command=CLIENTINITANSWER"});
}

}  // namespace
