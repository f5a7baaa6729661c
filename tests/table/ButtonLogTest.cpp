// The button log of a table game: entries out with each request, replayed entries and
// markers back from the answers, the two forms of carried values, and when input and the
// restore window are let go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/table/ButtonLog.h"

namespace {

struct Link {
    Link() { gk::ConnectLoopback(client, server); }

    // The server answers with these extra tags; the client's log reads the answer.
    void Answer(gk::ButtonLog& log, const std::vector<std::pair<std::string, std::string>>& tags) {
        server.BeginMessage();
        server.SetCommand("SOMEANSWER");
        for (const auto& [name, value] : tags) server.AddTag(name, value);
        ASSERT_EQ(server.Send(), 1);
        ASSERT_EQ(client.HasMessage(), 1);
        log.AfterReceive(client);
        client.ReleaseMessage();
    }

    gk::Endpoint client, server;
};

TEST(ButtonLogTest, PressesAndValuesTravelWithTheNextRequestInOrder) {
    Link link;
    gk::ButtonLog log;
    log.CountStateChange();
    log.CountStateChange();
    log.RecordClick(5);
    log.RecordStepValue(10001, 25);
    log.RecordValue(10003, 0.25f);
    link.client.BeginMessage();
    link.client.SetCommand("FIRSTDEAL");
    log.BeforeSend(link.client);
    EXPECT_TRUE(log.Pending().empty());
    ASSERT_EQ(link.client.Send(), 1);
    ASSERT_EQ(link.server.HasMessage(), 1);

    std::vector<gk::btnLog> read;
    link.server.Rewind();
    gk::ReadTriples(link.server, read);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].button, 5);
    EXPECT_EQ(read[0].step, 2);  // the step counter at the press
    EXPECT_EQ(read[1].step, 10025);
    EXPECT_EQ(read[1].value, 0.0f);
    EXPECT_EQ(read[2].step, gk::kValueStep);
    EXPECT_EQ(read[2].value, 0.25f);
}

TEST(ButtonLogTest, ReplayedEntriesAreTakenByKeyOrPressedWhenDueAndEnabled) {
    Link link;
    gk::ButtonLog log;
    link.Answer(log, {{"BTN", "13"},
                      {"STE", "4"},
                      {"VAL", "0.000000"},
                      {"BTN", "10001"},
                      {"STE", "10050"},
                      {"VAL", "0.000000"},
                      {"BTN", "10004"},
                      {"STE", "1000000"},
                      {"VAL", "2995.500000"},
                      {"BTN", "12"},
                      {"STE", "9"},  // no VAL: not an entry
                      {"PLAYBACK", ""}});
    ASSERT_EQ(log.Replay().size(), 3u);
    EXPECT_TRUE(log.ReplayBlocksInput());

    EXPECT_EQ(log.TakeStepValue(10001), 50);
    EXPECT_EQ(log.TakeStepValue(10001), 0);
    EXPECT_FLOAT_EQ(log.TakeReplayValue(10004), 2995.5f);
    EXPECT_EQ(log.TakeReplayValue(10004), 0.0f);

    std::vector<int> pressed;
    bool enabled = false;
    auto press = [&](int id) { pressed.push_back(id); };
    auto isEnabled = [&](int) { return enabled; };
    for (int i = 0; i < 3; ++i) log.CountStateChange();
    log.ReplayDue(isEnabled, press);  // step 3: not due yet
    log.CountStateChange();
    log.ReplayDue(isEnabled, press);  // due but disabled: held back
    EXPECT_TRUE(pressed.empty());
    enabled = true;
    log.ReplayDue(isEnabled, press);
    EXPECT_EQ(pressed, std::vector<int>{13});
    EXPECT_TRUE(log.Replay().empty());
}

TEST(ButtonLogTest, AHeldBackPressHoldsBackEveryLaterOne) {
    Link link;
    gk::ButtonLog log;
    link.Answer(
        log, {{"BTN", "7"}, {"STE", "0"}, {"VAL", "0"}, {"BTN", "8"}, {"STE", "0"}, {"VAL", "0"}});
    std::vector<int> pressed;
    log.ReplayDue([](int id) { return id != 7; }, [&](int id) { pressed.push_back(id); });
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(log.Replay().size(), 2u);
}

TEST(ButtonLogTest, InputIsBlockedUntilTheFirstAnswerAndTheWindowClosesThen) {
    Link link;
    gk::ButtonLog log;
    EXPECT_TRUE(log.ReplayBlocksInput());
    EXPECT_FALSE(log.ReplayFinished());  // nothing answered yet
    link.Answer(log, {});
    EXPECT_FALSE(log.ReplayBlocksInput());
    // No replay markers: the restore window may close as soon as an answer came.
    EXPECT_TRUE(log.ReplayFinished());
}

TEST(ButtonLogTest, AfterTheLastReplayedAnswerInputWaitsOutItsCountAndThenTheWindowCloses) {
    Link link;
    gk::ButtonLog log;
    link.Answer(log, {{"PLAYBACK", ""}});
    EXPECT_TRUE(log.ReplayBlocksInput());
    EXPECT_FALSE(log.ReplayFinished());
    link.Answer(log, {{"PLAYBACKDONE", ""}});
    int asked = 0;
    while (!log.ReplayFinished()) {
        ASSERT_LT(++asked, 1000);
    }
    // Every ask counts, the frame's included: 151 blocked asks, then the one that lets go.
    EXPECT_EQ(asked, gk::ButtonLog::kUnblockAfter);
    EXPECT_FALSE(log.ReplayBlocksInput());
    // Markers are compared exactly.
    link.Answer(log, {{"playback", ""}});
    EXPECT_FALSE(log.ReplayBlocksInput());
}

}  // namespace
