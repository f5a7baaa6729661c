// The client's checks of what the server answers: a wrong, failed or incomplete answer
// ends the module with one box naming the check, and nothing is sent after it.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamekit/messaging/Endpoint.h"
#include "tests/bj/BjSession.h"
#include "tests/support/ScriptedServer.h"

namespace bjtest {
namespace {

// Answers each request with the next scripted text, whatever it asked.
using testsupport::ScriptedServer;

// Good answers to the first two requests. The cases below put them before the answer under test to
// bring the client to the step that reads it.
const std::string kInit =
    "command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=100.000000&MINBET=5.000000&MAXBET=500."
    "000000";
const std::string kBegin = "command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=100.000000";

// One script for the server. The last answer is the bad one, and report is the whole text the box
// must show, line breaks included.
struct AnswerCase {
    const char* name;
    std::deque<std::string> answers;
    bool bet;  // a $5 bet is placed and dealt after the answers before the last
    std::string report;
};

class AnswerChecks : public ::testing::TestWithParam<AnswerCase> {};

// Runs the client against the script until the bad answer stops it, then checks the end state, the
// one message box and the number of requests. That number must equal the number of answers: one
// more would mean the client went on after the failure.
TEST_P(AnswerChecks, EndTheModuleWithTheirOwnText) {
    const AnswerCase& c = GetParam();
    shot::SessionOptions options = BjSession::Options(1);
    // The function keeps its own copy of the answers and hands them to the server it makes.
    options.server = [answers = c.answers](std::string_view, gk::ServerEnv&) {
        return std::make_unique<ScriptedServer>("BJ", answers);
    };
    BjSession t(options);
    ASSERT_TRUE(t.s->Start());
    // The bad answer of these cases belongs to the deal, which the client asks for only after a
    // bet. Waiting for the betting state makes sure both good answers have been used up; the chip
    // and the 'd' key then send the third request.
    if (c.bet) {
        ASSERT_TRUE(t.s->WaitState(bj::ClientState::kBetting));
        t.s->Frames(1);
        t.Chip(5);
        t.s->Key('d');
    }
    // Enough frames for the module to run to its end, and for any request it should not send to
    // turn up in the count below.
    t.s->Frames(300);
    EXPECT_TRUE(t.s->Ended());
    // The module ends with exit code 0 here too; the failure shows only in the state and the box.
    EXPECT_EQ(t.s->ExitCode(), 0);
    EXPECT_EQ(t.s->state(), bj::ClientState::kFatal);
    const auto& boxes = t.s->platform().MessageBoxes();
    // An ASSERT, because boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "FATAL ERROR");
    EXPECT_EQ(boxes[0].text, c.report);
    // Nothing goes out after the failed answer.
    EXPECT_EQ(t.Requests().size(), c.answers.size());
}

// Names the test after its case instead of a number. The framework takes only letters, digits and
// underscores here and wants each name once, so the name field must keep to that.
std::string CaseName(const ::testing::TestParamInfo<AnswerCase>& info) {
    return info.param.name;
}

// The cases follow the order of the protocol: init, begin play, first deal. A card is an empty
// PLAYERCARD tag followed by its TYPE and VALUE, and the number in the report tells which card
// failed: an unknown suit on the first gives (1), while a good HEART 3 followed by a CLUB 14 gives
// (2). FailWithReason also covers the decoding of the server's text, where "Database+offline" must
// be shown with a space.
INSTANTIATE_TEST_SUITE_P(
    Client, AnswerChecks,
    ::testing::Values(
        AnswerCase{"WrongName",
                   {"command=BEGINPLAYANSWER&answer=ok"},
                   false,
                   "CLIENT: CLIENTINITANSWER: Invalid answerstring: wanted CLIENTINITANSWER"},
        AnswerCase{"NoMinBet",
                   {"command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=100.000000"},
                   false,
                   "CLIENT: WAITCLIENTINITANSWER: Can't find tag MINBET"},
        AnswerCase{"BadMaxBet",
                   {"command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=1&MINBET=5&MAXBET=lots"},
                   false,
                   "CLIENT: WAITCLIENTINITANSWER: Can't get maxBet"},
        AnswerCase{"FailWithReason",
                   {kInit, "command=BEGINPLAYANSWER&answer=fail&errormsg=Database+offline"},
                   false,
                   "CLIENT: WAITBEGINPLAY: Answer != ok\nSERVER: Database offline"},
        AnswerCase{"BadMoney",
                   {kInit, "command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=abc"},
                   false,
                   "CLIENT: WAITBEGINPLAYANSWER: Can't get moneyAmount"},
        AnswerCase{
            "UnknownSuit",
            {kInit, kBegin, "command=FIRSTDEALANSWER&answer=ok&PLAYERCARD=&TYPE=STAR&VALUE=3"},
            true,
            "CLIENT: WAITFIRSTDEAL: Can't get PLAYERCARD (1) data"},
        AnswerCase{"CardOutOfRange",
                   {kInit, kBegin,
                    "command=FIRSTDEALANSWER&answer=ok&PLAYERCARD=&TYPE=HEART&VALUE=3&"
                    "PLAYERCARD=&TYPE=CLUB&VALUE=14"},
                   true,
                   "CLIENT: WAITFIRSTDEAL: Can't get PLAYERCARD (2) data"},
        AnswerCase{"NoDealerCard",
                   {kInit, kBegin,
                    "command=FIRSTDEALANSWER&answer=ok&PLAYERCARD=&TYPE=HEART&VALUE=3&"
                    "PLAYERCARD=&TYPE=CLUB&VALUE=4&MONEYLEFT=95"},
                   true,
                   "CLIENT: WAITFIRSTDEAL: Can't find tag DEALERCARD"}),
    CaseName);

// While the server replays a saved round, the player's own input must not change it: the
// space bar's "Bet old sum again" included, which comes from a key release, not a character.
TEST(ReplayingServer, HoldsBackClicksAndKeys) {
    struct Input {
        const char* name;
        std::function<void(BjSession&)> send;
    };
    const Input inputs[] = {
        {"chip click", [](BjSession& t) { t.Chip(5); }},
        {"space bar", [](BjSession& t) { t.s->VirtualKey(plat::VK_SPACE); }},
        {"any key", [](BjSession& t) { t.s->Key('x'); }},
    };
    // A new session for each input, so that a bet or flag left by one cannot show up in the next.
    for (const Input& input : inputs) {
        shot::SessionOptions options = BjSession::Options(1);
        options.gameCfg = std::vector<std::uint8_t>{1, 0, 0, 0};  // any input continues
        // The PLAYBACK tag at the end of the second answer is what tells the client that a replay
        // is under way.
        options.server = [](std::string_view, gk::ServerEnv&) {
            return std::make_unique<ScriptedServer>(
                "BJ",
                std::deque<std::string>{
                    kInit, "command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=100.000000&PLAYBACK="});
        };
        BjSession t(options);
        ASSERT_TRUE(t.s->Start());
        ASSERT_TRUE(t.s->WaitState(bj::ClientState::kBetting));
        t.s->Frames(1);
        // Makes sure the replay holds before anything is sent; otherwise a failure below could
        // just mean that it never began.
        ASSERT_TRUE(t.s->game().context().buttonLog.ReplayBlocksInput());
        input.send(t);
        // Gives the input time to take effect, as the checks would prove nothing if made before
        // the client had handled it.
        t.s->Frames(2);
        // The chip and the space bar would show up in the bet, and a key in continueFlag, since
        // the configuration above lets any input continue. Both are checked for all three inputs.
        EXPECT_DOUBLE_EQ(t.s->record().bet, 0) << input.name;
        EXPECT_FALSE(t.s->game().context().continueFlag) << input.name;
    }
}

}  // namespace
}  // namespace bjtest
