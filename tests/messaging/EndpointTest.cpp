// The endpoints.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/messaging/MessageTags.h"
#include "tests/messaging/FakeTransport.h"
#include "tests/messaging/TagPairs.h"

namespace gk {
namespace {

using test::FakeTransportState;
using test::MakeFake;
using test::Pairs;
using test::ToPairs;

// An endpoint with a fake link and every hook writing into one event log.
class EndpointTest : public ::testing::Test {
  protected:
    // Hooks go in after Init because Init puts the default hooks back; installed earlier they
    // would be lost. The fake link writes to the same events vector through state->events, so one
    // log shows hook calls and link calls in their true order.
    void SetUp() override {
        state = std::make_shared<FakeTransportState>();
        state->events = &events;
        ep.Init("clientout.log", "clientin.log");
        ep.SetLink(MakeFake(state));
        InstallRecordingHooks(ep);
    }

    // Entries carry the state number at the moment of the call, so the log proves when a hook ran
    // as well as that it ran: "beforeSend:3" means still composing, "afterSend:1" means already
    // idle. The lambdas capture the fixture, so the endpoint given here must not outlive it.
    void InstallRecordingHooks(Endpoint& e) {
        e.SetBeforeSend([this](Endpoint& x) {
            events.push_back("beforeSend:" + std::to_string(x.sendAllocated()));
        });
        e.SetAfterSend([this](Endpoint& x) {
            events.push_back("afterSend:" + std::to_string(x.sendAllocated()));
        });
        e.SetNotify(
            [this](Endpoint&, int event) { events.push_back("notify:" + std::to_string(event)); });
        e.SetBeforeReceive([this](Endpoint& x) {
            events.push_back("beforeReceive:" + std::to_string(x.recvAllocated()) + ":" +
                             std::to_string(x.recvList().Size()));
        });
        // CurrentName is null when there is no cursor, so the pointer is tested before it is read.
        // The three parts are the receive state, recvJustInit and the tag under the cursor, for
        // example "4:1:command".
        e.SetAfterReceive([this](Endpoint& x) {
            events.push_back("afterReceive:" + std::to_string(x.recvAllocated()) + ":" +
                             std::to_string(x.recvJustInit()) + ":" +
                             (x.CurrentName() != nullptr ? *x.CurrentName() : "<none>"));
        });
    }

    // Composes (command, name) plus extra tags.
    void Compose(std::string_view command, const Pairs& extra = {}) {
        // BeginMessage gives 1 only from the idle state, so a test must have sent its previous
        // message before composing again. A failed ASSERT in this helper leaves the helper but not
        // the test that called it.
        ASSERT_EQ(ep.BeginMessage(), 1);
        ep.SetCommand(command);
        // With extra tags, lastTag ends on the last of them. Without any, it stays null, because
        // SetCommand does not move it.
        for (const auto& [n, v] : extra) {
            ASSERT_EQ(ep.AddTag(n), 1);
            ASSERT_EQ(ep.SetTagValue(v), 1);
        }
    }

    // Members are destroyed in reverse order, so the endpoint goes first, while the log and the
    // fake's state that its hooks and link refer to still exist. Moving ep above them would end
    // that.
    std::vector<std::string> events;
    std::shared_ptr<FakeTransportState> state;
    Endpoint ep;
};

// --- Set-up ---

TEST(EndpointSetup, FreshEndpoint) {
    // Init is not called here: the constructor alone must leave both sides ready to use, with null
    // pointers, empty lists and a flag of 0.
    Endpoint e;
    EXPECT_EQ(e.sendAllocated(), Endpoint::kSendIdle);
    EXPECT_EQ(e.recvAllocated(), Endpoint::kRecvEmpty);
    EXPECT_EQ(e.recvJustInit(), 0);
    EXPECT_EQ(e.wantToSleep(), 0);
    EXPECT_EQ(e.link(), nullptr);
    EXPECT_EQ(e.lastTag(), nullptr);
    EXPECT_EQ(e.cursor(), nullptr);
    EXPECT_TRUE(e.sendList().Empty());
    EXPECT_TRUE(e.recvList().Empty());
    EXPECT_EQ(e.inLogName(), "");
    EXPECT_EQ(e.outLogName(), "");
    EXPECT_EQ(e.defaultValue(), "");
    // Default hooks do nothing; a send without a link fails.
    EXPECT_EQ(e.Receive("command=X"), 1);
    EXPECT_EQ(e.HasMessage(), 1);
    EXPECT_EQ(e.BeginMessage(), 1);
    // A failed Send leaves the message in the composing state, so it can be offered again once
    // there is a link.
    EXPECT_EQ(e.Send(), 0);
    EXPECT_EQ(e.sendAllocated(), Endpoint::kSendComposing);
}

// RestoreState takes these states as plain numbers and the recorded events print them, so
// renumbering the constants would change the meaning of states saved earlier and break the
// literals used in other tests here.
TEST(EndpointSetup, StoredValuesAreFixed) {
    EXPECT_EQ(Endpoint::kSendIdle, 1);
    EXPECT_EQ(Endpoint::kSendComposing, 3);
    EXPECT_EQ(Endpoint::kRecvEmpty, 2);
    EXPECT_EQ(Endpoint::kRecvHolding, 4);
}

// Both sides are first brought out of their initial state, with a message being composed, one held
// and wantToSleep raised. Otherwise the checks after Init would pass even if it reset nothing.
TEST_F(EndpointTest, InitResetsStateListsAndHooksButNotLinkOrWantToSleep) {
    Compose("X");
    ASSERT_EQ(ep.Receive("command=Y"), 1);
    ep.Rewind();
    ep.CanSend();  // busy -> wantToSleep
    ASSERT_EQ(ep.wantToSleep(), 1);
    events.clear();
    EXPECT_EQ(ep.Init(msg::kServerOutLog, msg::kServerInLog), 1);
    EXPECT_EQ(ep.outLogName(), "serverout.log");
    EXPECT_EQ(ep.inLogName(), "serverin.log");
    EXPECT_EQ(ep.sendAllocated(), 1);
    EXPECT_EQ(ep.recvAllocated(), 2);
    EXPECT_EQ(ep.recvJustInit(), 0);
    EXPECT_EQ(ep.lastTag(), nullptr);
    EXPECT_EQ(ep.cursor(), nullptr);
    EXPECT_TRUE(ep.sendList().Empty());
    EXPECT_TRUE(ep.recvList().Empty());
    // A fresh endpoint has 0 here, so the 1 shows that Init left the flag alone.
    EXPECT_EQ(ep.wantToSleep(), 1);
    EXPECT_NE(ep.link(), nullptr);
    // Default hooks: nothing recorded any more except the link's own entry.
    Compose("Z");
    // The fake link writes its own entry through its state, not through a hook, which is why
    // "SendText" still appears after the hooks are back to their defaults.
    EXPECT_EQ(ep.Send(), 1);
    ASSERT_EQ(ep.Receive("command=Q"), 1);
    ep.HasMessage();
    EXPECT_EQ(events, (std::vector<std::string>{"SendText"}));
}

// The destroyed counters live in the shared state, which the test also holds, so they can still be
// read after the transport itself is gone.
TEST_F(EndpointTest, SetLinkDestroysThePreviousLink) {
    auto second = std::make_shared<FakeTransportState>();
    ep.SetLink(MakeFake(second));
    EXPECT_EQ(state->destroyed, 1);
    EXPECT_EQ(second->destroyed, 0);
    ep.SetLink(nullptr);
    EXPECT_EQ(second->destroyed, 1);
    EXPECT_EQ(ep.link(), nullptr);
    auto third = std::make_shared<FakeTransportState>();
    // A heap endpoint lets the test choose the moment of destruction and read the counter
    // afterwards.
    auto e = std::make_unique<Endpoint>();
    e->SetLink(MakeFake(third));
    e.reset();
    EXPECT_EQ(third->destroyed, 1);  // the endpoint owns its link
}

// The arguments are, in order, recvJustInit, sendAllocated, recvAllocated and wantToSleep. The
// second call changes all four again, so a field that was ignored or swapped would show in one of
// the two rounds.
TEST_F(EndpointTest, RestoreStateSetsTheFourFields) {
    ep.RestoreState(1, 3, 4, 1);
    EXPECT_EQ(ep.recvJustInit(), 1);
    EXPECT_EQ(ep.sendAllocated(), 3);
    EXPECT_EQ(ep.recvAllocated(), 4);
    EXPECT_EQ(ep.wantToSleep(), 1);
    ep.RestoreState(0, 1, 2, 0);
    EXPECT_EQ(ep.recvJustInit(), 0);
    EXPECT_EQ(ep.sendAllocated(), 1);
    EXPECT_EQ(ep.recvAllocated(), 2);
    EXPECT_EQ(ep.wantToSleep(), 0);
}

TEST_F(EndpointTest, ReplaceListsForRestore) {
    // A saved game: composing with a saved send buffer, holding a saved request.
    ep.RestoreState(1, Endpoint::kSendComposing, Endpoint::kRecvHolding, 0);
    // The result is the number of tags decoded: two in this text, and two in the one for the
    // receive list.
    EXPECT_EQ(ep.ReplaceSendList("command=BETANSWER&answer=ok"), 2);
    EXPECT_EQ(ep.ReplaceRecvList("command=BET&AMOUNT=5.000000"), 2);
    // A replaced send list has no last tag, so SetTagValue would have nothing to change until a
    // tag is added. Sending needs just the composing state, which RestoreState set above.
    EXPECT_EQ(ep.lastTag(), nullptr);
    EXPECT_EQ(ep.cursor(), ep.recvList().First());
    // recvJustInit was restored as 1, so the search examines the first tag itself. With 0 it would
    // start after it and miss the command.
    EXPECT_EQ(ep.IsCommand("BET"), 1);
    ASSERT_EQ(ep.FindNext("AMOUNT"), 1);
    EXPECT_EQ(*ep.CurrentValue(), "5.000000");
    EXPECT_EQ(ep.Send(), 1);
    EXPECT_EQ(state->offered.back(), "command=BETANSWER&answer=ok");
}

// --- Composing and sending ---

TEST_F(EndpointTest, CanSendSetsWantToSleepWhenBusy) {
    EXPECT_EQ(ep.CanSend(), 1);
    EXPECT_EQ(ep.wantToSleep(), 0);
    Compose("X");
    // Asking while a message is being composed does two things: it answers 0 and raises
    // wantToSleep. The caller has to lower the flag again with SetWantToSleep.
    EXPECT_EQ(ep.CanSend(), 0);
    EXPECT_EQ(ep.wantToSleep(), 1);
    ASSERT_EQ(ep.Send(), 1);
    EXPECT_EQ(ep.CanSend(), 1);
    EXPECT_EQ(ep.wantToSleep(), 1);  // never cleared by the endpoint
    ep.SetWantToSleep(0);
    EXPECT_EQ(ep.wantToSleep(), 0);
}

// A second BeginMessage answers 0 and touches neither the list nor lastTag, so a SetTagValue that
// follows would still reach BET. Code can therefore call it without knowing whether a reply was
// already started.
TEST_F(EndpointTest, BeginMessageTwiceKeepsTheMessageUnderConstruction) {
    ASSERT_EQ(ep.BeginMessage(), 1);
    EXPECT_EQ(ep.sendAllocated(), 3);
    ep.SetCommand("FIRSTDEAL");
    ASSERT_EQ(ep.AddTag("BET"), 1);
    const Tag* last = ep.lastTag();
    EXPECT_EQ(ep.BeginMessage(), 0);
    EXPECT_EQ(ep.sendAllocated(), 3);
    EXPECT_EQ(ep.lastTag(), last);
    EXPECT_EQ(ToPairs(ep.sendList()), (Pairs{{"command", "FIRSTDEAL"}, {"BET", ""}}));
}

// Send leaves the list readable; the next BeginMessage empties it. lastTag has to be cleared in
// the same step, since the tag it pointed to is no longer in the list.
TEST_F(EndpointTest, BeginMessageEmptiesTheKeptSendList) {
    Compose("A", {{"X", "1"}});
    ASSERT_EQ(ep.Send(), 1);
    EXPECT_EQ(ToPairs(ep.sendList()), (Pairs{{"command", "A"}, {"X", "1"}}));  // kept
    ASSERT_EQ(ep.BeginMessage(), 1);
    EXPECT_TRUE(ep.sendList().Empty());
    EXPECT_EQ(ep.lastTag(), nullptr);
    EXPECT_EQ(ep.SetTagValue("v"), 0);  // no lastTag yet
}

// SetTagValue needs two things, the composing state and a last tag. The checks go through them one
// at a time: idle, composing without a tag, then composing with one.
TEST_F(EndpointTest, AddTagAndSetTagValueNeedComposing) {
    EXPECT_EQ(ep.AddTag("X"), 0);
    EXPECT_EQ(ep.SetTagValue("v"), 0);
    EXPECT_TRUE(ep.sendList().Empty());
    ASSERT_EQ(ep.BeginMessage(), 1);
    EXPECT_EQ(ep.SetTagValue("v"), 0);
    EXPECT_TRUE(ep.sendList().Empty());
    EXPECT_EQ(ep.AddTag("MONEY"), 1);
    EXPECT_EQ(ep.lastTag(), ep.sendList().First());
    EXPECT_EQ(ep.lastTag()->value(), "");  // the default value
    EXPECT_EQ(ep.SetTagValue("1000.000000"), 1);
    EXPECT_EQ(ep.SetTagValue("2.000000"), 1);  // replaces
    // SetCommand and siblings do not move lastTag.
    ep.SetCommand("C");
    ep.SetAnswer("ok");
    ep.SetErrorMsg("e");
    ep.AddYesNo("FLAG", 1);
    // Four tags were appended since MONEY, yet the value lands on MONEY, because only AddTag moved
    // lastTag. The expected list below shows "3.000000" in first place.
    EXPECT_EQ(ep.SetTagValue("3.000000"), 1);
    EXPECT_EQ(ToPairs(ep.sendList()), (Pairs{{"MONEY", "3.000000"},
                                             {"command", "C"},
                                             {"answer", "ok"},
                                             {"errormsg", "e"},
                                             {"FLAG", "yes"}}));
    // After sending, the send side is idle again and SetTagValue is refused.
    ASSERT_EQ(ep.Send(), 1);
    EXPECT_EQ(ep.SetTagValue("x"), 0);
    EXPECT_EQ(ep.AddTag("x"), 0);
}

// The text form written out byte by byte, as the format states it.
std::string EncodeByRule(const Pairs& pairs) {
    // This is a second, deliberately plain encoder, so the endpoint's text is compared with the
    // rule rather than with its own code.
    std::string out;
    const auto field = [&out](const std::string& text) {
        for (const char c : text) {
            // A space becomes '+', so a real '+' has to be escaped or it would read back as a
            // space. For example "a&b+c" becomes "a%26b%2Bc" and "with space" becomes
            // "with+space".
            if (c == ' ') {
                out += '+';
            } else if (c == '%' || c == '&' || c == '+' || c == '=') {
                static const char kHex[] = "0123456789ABCDEF";
                out += '%';
                // The cast keeps the shift and the index non-negative where char is signed. For
                // '=', which is 0x3D, the high half gives '3' and the low half 'D', so "%3D" is
                // written.
                out += kHex[static_cast<unsigned char>(c) >> 4];
                out += kHex[static_cast<unsigned char>(c) & 0x0F];
            } else {
                out += c;
            }
        }
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // The separator stands between pairs, not after the last one, so an empty list gives an
        // empty text. A tag with an empty value still writes its '=', as in "X=".
        if (i > 0) {
            out += '&';
        }
        field(pairs[i].first);
        out += '=';
        field(pairs[i].second);
    }
    return out;
}

// Messages composed every way the endpoint allows: tags with their values, values set and
// set again on the last tag (longer, shorter, with bytes to escape), set after other tags
// were appended, and a tag handed out and changed: the text sent is always the format's.
TEST_F(EndpointTest, ComposedMessagesSendTheirTextForm) {
    const std::vector<std::string> values = {
        "",    "1",     "10.000000",         "a value longer than one block", "with space", "x=y",
        "50%", "a&b+c", std::string(40, 'v')};
    // The fixed seed repeats the same sequence of messages on every run, so a failing round number
    // can be reproduced.
    std::mt19937 rng(5U);
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    std::uniform_int_distribution<int> action(0, 5);
    for (int round = 0; round < 3000; ++round) {
        ASSERT_EQ(ep.BeginMessage(), 1);
        Pairs expected;
        // An index is kept instead of a pointer because expected grows by emplace_back, which may
        // move its elements.
        std::size_t last = 0;  // the tag SetTagValue changes
        bool haveLast = false;
        const int steps = 1 + round % 9;
        for (int i = 0; i < steps; ++i) {
            // Every fourth name comes from the value list, so names too can be empty, long or in
            // need of escaping; the others are T0, T1, T2, T4 and so on.
            const std::string name = i % 4 == 3 ? values[pick(rng)] : "T" + std::to_string(i);
            const std::string& value = values[pick(rng)];
            switch (action(rng)) {
                case 0:
                case 1:
                    ep.AddTag(name, value);
                    expected.emplace_back(name, value);
                    last = expected.size() - 1;
                    haveLast = true;
                    break;
                case 2:
                    ep.AddTag(name);
                    expected.emplace_back(name, "");
                    last = expected.size() - 1;
                    haveLast = true;
                    [[fallthrough]];
                case 3:
                    // Without a last tag SetTagValue changes nothing, so the step is skipped on
                    // both sides. A round made up of such steps sends an empty message, for which
                    // EncodeByRule gives an empty text too.
                    if (haveLast) {
                        ep.SetTagValue(value);
                        expected[last].second = value;
                    }
                    break;
                case 4:
                    ep.SetAnswer(value);  // appended; lastTag stays where it was
                    expected.emplace_back("answer", value);
                    break;
                default:
                    // The change goes through the tag itself, past AddTag and SetTagValue, so Send
                    // has to use the value the tag has at that time. It is tried in one round out
                    // of seven; in the others this action does nothing.
                    if (round % 7 == 0 && !expected.empty()) {
                        Tag* first = ep.sendList().First();  // handed out, then changed
                        first->SetValue(value);
                        expected.front().second = value;
                    }
                    break;
            }
        }
        // The send must succeed for the loop to go on: it brings the endpoint back to idle, which
        // the BeginMessage of the next round requires.
        ASSERT_EQ(ep.Send(), 1);
        ASSERT_EQ(state->offered.back(), EncodeByRule(expected)) << "round " << round;
    }
}

// A tag added with its value is the last tag, as AddTag then SetTagValue leave it.
TEST_F(EndpointTest, AddTagWithValue) {
    EXPECT_EQ(ep.AddTag("X", "v"), 0);
    EXPECT_TRUE(ep.sendList().Empty());
    ASSERT_EQ(ep.BeginMessage(), 1);
    EXPECT_EQ(ep.AddTag("BET", "10.000000"), 1);
    EXPECT_EQ(ep.lastTag(), ep.sendList().First());
    ep.SetCommand("C");
    // An empty value given explicitly still makes a tag, and that tag becomes the last one.
    // SetTagValue below therefore fills EMPTY and leaves BET as it was.
    EXPECT_EQ(ep.AddTag("EMPTY", ""), 1);
    EXPECT_EQ(ep.SetTagValue("set"), 1);
    EXPECT_EQ(ToPairs(ep.sendList()),
              (Pairs{{"BET", "10.000000"}, {"command", "C"}, {"EMPTY", "set"}}));
}

TEST_F(EndpointTest, AddYesNo) {
    ASSERT_EQ(ep.BeginMessage(), 1);
    EXPECT_EQ(ep.AddYesNo("A", 1), 1);
    EXPECT_EQ(ep.AddYesNo("B", 0), 1);
    // The flag is tested for being non-zero, not for being 1 or positive, so -7 is written as
    // "yes".
    EXPECT_EQ(ep.AddYesNo("C", -7), 1);
    EXPECT_EQ(ToPairs(ep.sendList()), (Pairs{{"A", "yes"}, {"B", "no"}, {"C", "yes"}}));
}

TEST_F(EndpointTest, SendWhileIdleOffersNothing) {
    EXPECT_EQ(ep.Send(), 0);
    EXPECT_TRUE(state->offered.empty());
    EXPECT_TRUE(events.empty());  // not even beforeSend
}

// The message stays complete and in the composing state, so a link set later can still send it.
TEST_F(EndpointTest, SendWithoutLinkFails) {
    ep.SetLink(nullptr);
    Compose("X");
    EXPECT_EQ(ep.Send(), 0);
    EXPECT_EQ(ep.sendAllocated(), 3);
    EXPECT_EQ(ToPairs(ep.sendList()), (Pairs{{"command", "X"}}));
}

TEST_F(EndpointTest, SendHandsTheEncodedTextWithItsTerminator) {
    Compose("CLIENTINITANSWER", {{"answer", "ok"}, {"MONEYAMOUNT", "1000.000000"}});
    events.clear();
    EXPECT_EQ(ep.Send(), 1);
    ASSERT_EQ(state->offered.size(), 1U);
    EXPECT_EQ(state->offered[0], "command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=1000.000000");
    // The size handed to the link counts the terminating zero: the text here has 58 characters, so
    // the link is told 59.
    EXPECT_EQ(state->sizes[0], state->offered[0].size() + 1);
    EXPECT_TRUE(state->terminatorOk);
    EXPECT_EQ(ep.sendAllocated(), 1);
    // Hook order: beforeSend while composing, the link, afterSend once idle, notify(1).
    EXPECT_EQ(events,
              (std::vector<std::string>{"beforeSend:3", "SendText", "afterSend:1", "notify:1"}));
}

// A refusal changes nothing on the send side: the state stays 3 and the list keeps its tags, so
// the caller repeats by calling Send again without composing anything.
TEST_F(EndpointTest, RefusingLinkIsOfferedTheSameTextEachTime) {
    state->accept = 0;
    Compose("FIRSTDEAL", {{"BET", "5.000000"}});
    events.clear();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ep.Send(), 0);
        EXPECT_EQ(ep.sendAllocated(), 3);
    }
    ASSERT_EQ(state->offered.size(), 3U);
    EXPECT_EQ(state->offered[0], "command=FIRSTDEAL&BET=5.000000");
    EXPECT_EQ(state->offered[1], state->offered[0]);
    EXPECT_EQ(state->offered[2], state->offered[0]);
    // beforeSend runs again for every attempt; no afterSend, no notify.
    EXPECT_EQ(events, (std::vector<std::string>{"beforeSend:3", "SendText", "beforeSend:3",
                                                "SendText", "beforeSend:3", "SendText"}));
    state->accept = 1;
    EXPECT_EQ(ep.Send(), 1);
    EXPECT_EQ(ep.sendAllocated(), 1);
    EXPECT_EQ(state->offered.back(), state->offered[0]);
    // After the accepted send the state is idle, so this call offers nothing and the count below
    // stays at four: three refusals and one success.
    EXPECT_EQ(ep.Send(), 0);  // idle again
    EXPECT_EQ(state->offered.size(), 4U);
}

TEST_F(EndpointTest, BeforeSendMayAddTagsToTheOutgoingMessage) {
    // Like the client's button-log hook: it adds triples once and empties its log.
    int pending = 1;
    // This replaces the recording hook. Since the hook runs for each attempt and the list is kept
    // after a refusal, a hook that appends has to remember that it did. Here pending falls from 1
    // to 0 on the first attempt; without it the second text would carry the three tags twice.
    ep.SetBeforeSend([&pending](Endpoint& x) {
        if (pending > 0) {
            x.sendList().Append("BTN", "3");
            x.sendList().Append("STE", "7");
            x.sendList().Append("VAL", "0.000000");
            --pending;
        }
    });
    state->accept = 0;
    Compose("HIT");
    EXPECT_EQ(ep.Send(), 0);
    state->accept = 1;
    EXPECT_EQ(ep.Send(), 1);
    EXPECT_EQ(state->offered[0], "command=HIT&BTN=3&STE=7&VAL=0.000000");
    EXPECT_EQ(state->offered[1], state->offered[0]);
}

// The two command names are compared without regard to case and suppress the notification alone;
// beforeSend and afterSend still run.
TEST_F(EndpointTest, AsyncmsgAndHeartbeatSendsProduceNoNotify) {
    for (const char* command : {"asyncmsg", "ASYNCMSG", "heartbeat", "HeartBeat"}) {
        events.clear();
        Compose(command);
        EXPECT_EQ(ep.Send(), 1);
        EXPECT_EQ(events, (std::vector<std::string>{"beforeSend:3", "SendText", "afterSend:1"}))
            << command;
    }
    // No command tag at all: an ordinary message.
    events.clear();
    ASSERT_EQ(ep.BeginMessage(), 1);
    ep.AddTag("X");
    EXPECT_EQ(ep.Send(), 1);
    EXPECT_EQ(events.back(), "notify:1");
    // Only the first command tag counts.
    events.clear();
    // SetCommand appends rather than replaces, so this message carries two command tags. The first
    // one, asyncmsg, decides that no notification follows.
    Compose("asyncmsg");
    ep.SetCommand("OTHER");
    EXPECT_EQ(ep.Send(), 1);
    EXPECT_EQ(events.back(), "afterSend:1");
}

// --- Receiving ---

TEST_F(EndpointTest, ReceiveHookOrderAndCursor) {
    // afterReceive moves the cursor; Receive puts it back on the first tag afterwards.
    ep.SetAfterReceive([this](Endpoint& x) {
        // During the hook the message is already decoded and held: state 4, recvJustInit 1, cursor
        // on the first tag. The hook then steps the cursor to the third tag, so the cursor check
        // after Receive proves it was put back.
        events.push_back("afterReceive:" + std::to_string(x.recvAllocated()) + ":" +
                         std::to_string(x.recvJustInit()) + ":" + *x.CurrentName());
        x.NextTag();
        x.NextTag();
    });
    EXPECT_EQ(ep.Receive("command=BET&AMOUNT=5.000000&X=1"), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"beforeReceive:2:0", "afterReceive:4:1:command"}));
    EXPECT_EQ(ep.recvAllocated(), 4);
    EXPECT_EQ(ep.cursor(), ep.recvList().First());
    EXPECT_EQ(ep.recvJustInit(), 1);
    EXPECT_EQ(ToPairs(ep.recvList()),
              (Pairs{{"command", "BET"}, {"AMOUNT", "5.000000"}, {"X", "1"}}));
}

// The refusal comes before the hooks, so nothing is recorded and the held message stays intact.
// The sender gets 0 and can offer its text again after ReleaseMessage.
TEST_F(EndpointTest, ReceiveWhileHoldingIsRefused) {
    ASSERT_EQ(ep.Receive("command=FIRST"), 1);
    events.clear();
    EXPECT_EQ(ep.Receive("command=SECOND"), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ToPairs(ep.recvList()), (Pairs{{"command", "FIRST"}}));
    EXPECT_EQ(ep.recvAllocated(), 4);
    EXPECT_EQ(ep.ReleaseMessage(), 1);
    EXPECT_EQ(ep.Receive("command=SECOND"), 1);
    EXPECT_EQ(ToPairs(ep.recvList()), (Pairs{{"command", "SECOND"}}));
}

// The answer is 1 although nothing is kept, so the sender counts the heartbeat as delivered and
// does not repeat it. The receive state goes from 2 to 4 for the hook and back to 2.
TEST_F(EndpointTest, HeartbeatWhileEmptyIsAcceptedAndDiscarded) {
    EXPECT_EQ(ep.Receive("command=heartbeat"), 1);
    EXPECT_EQ(ep.recvAllocated(), 2);
    EXPECT_TRUE(ep.recvList().Empty());
    EXPECT_EQ(ep.cursor(), nullptr);
    // The hooks ran (the message was decoded before it was discarded).
    EXPECT_EQ(events, (std::vector<std::string>{"beforeReceive:2:0", "afterReceive:4:1:command"}));
    events.clear();
    // On an empty receive side HasMessage reports event -1 and raises wantToSleep, the same flag
    // that CanSend raises when the send side is busy.
    EXPECT_EQ(ep.HasMessage(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"notify:-1"}));  // no notify(0)
    EXPECT_EQ(ep.wantToSleep(), 1);
    // By EqualsNoCase, and only the first command tag decides.
    EXPECT_EQ(ep.Receive("command=HEARTBEAT&x=1"), 1);
    EXPECT_EQ(ep.recvAllocated(), 2);
    EXPECT_EQ(ep.Receive("command=X&command=heartbeat"), 1);
    EXPECT_EQ(ep.recvAllocated(), 4);
}

// Holding is checked before the kind of message, so even a heartbeat that would be discarded is
// refused here.
TEST_F(EndpointTest, HeartbeatWhileHoldingIsRefused) {
    ASSERT_EQ(ep.Receive("command=BET"), 1);
    EXPECT_EQ(ep.Receive("command=heartbeat"), 0);
    EXPECT_EQ(ep.recvAllocated(), 4);
    EXPECT_EQ(ToPairs(ep.recvList()), (Pairs{{"command", "BET"}}));
}

TEST_F(EndpointTest, HasMessageNotifiesOrdinaryMessagesOnly) {
    EXPECT_EQ(ep.HasMessage(), 0);
    EXPECT_EQ(ep.wantToSleep(), 1);
    ep.SetWantToSleep(0);
    ASSERT_EQ(ep.Receive("command=BETANSWER&answer=ok"), 1);
    events.clear();
    EXPECT_EQ(ep.HasMessage(), 1);
    // Asking does not use the message up: it stays held until ReleaseMessage, and every further
    // call sends the notification again.
    EXPECT_EQ(ep.HasMessage(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"notify:0", "notify:0"}));
    EXPECT_EQ(ep.wantToSleep(), 0);
    ep.ReleaseMessage();
    // asyncmsg: held and handed over like any other, but no notify(0).
    ASSERT_EQ(ep.Receive("command=asyncmsg&text=hello"), 1);
    events.clear();
    EXPECT_EQ(ep.HasMessage(), 1);
    // Neither 0 nor -1 is reported for a held asyncmsg, so a caller has to go by the return value,
    // not by the notification.
    EXPECT_TRUE(events.empty());
    ep.Rewind();
    EXPECT_EQ(ep.IsCommand("ASYNCMSG"), 1);
    ep.ReleaseMessage();
    // A message without a command tag is ordinary.
    ASSERT_EQ(ep.Receive("x=1"), 1);
    events.clear();
    EXPECT_EQ(ep.HasMessage(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"notify:0"}));
}

TEST_F(EndpointTest, ReleaseMessage) {
    ASSERT_EQ(ep.Receive("command=A&b=c"), 1);
    EXPECT_EQ(ep.ReleaseMessage(), 1);
    EXPECT_EQ(ep.recvAllocated(), 2);
    EXPECT_EQ(ep.cursor(), nullptr);
    EXPECT_TRUE(ep.recvList().Empty());
    EXPECT_EQ(ep.ReleaseMessage(), 1);  // also when empty
}

// --- Reading ---

TEST_F(EndpointTest, FindNextAfterRewindMatchesTheFirstTag) {
    ASSERT_EQ(ep.Receive("command=FIRSTDEAL&BET=5"), 1);
    ep.Rewind();
    // recvJustInit set to 1 tells the next search to examine the tag under the cursor first. The
    // search then clears it, and later searches start one tag further on. Without the flag a
    // search right after Rewind would skip the first tag.
    EXPECT_EQ(ep.recvJustInit(), 1);
    EXPECT_EQ(ep.FindNext("command"), 1);
    EXPECT_EQ(ep.cursor(), ep.recvList().First());
    EXPECT_EQ(ep.recvJustInit(), 0);
    EXPECT_EQ(*ep.CurrentValue(), "FIRSTDEAL");
    EXPECT_EQ(ep.FindNext("BET"), 1);
    EXPECT_EQ(*ep.CurrentName(), "BET");
    EXPECT_EQ(*ep.CurrentValue(), "5");
}

// IsCommand moves to the next command tag and then compares its value, so each call uses up one
// such tag, matching or not. The first call reads CLIENTINITANSWER, the second FINALDEALanswer,
// and the third finds none and loses the cursor.
TEST_F(EndpointTest, TwoIsCommandCallsTestFirstThenSecondCommand) {
    ASSERT_EQ(ep.Receive("command=CLIENTINITANSWER&command=FINALDEALanswer&answer=fail"), 1);
    ep.Rewind();
    EXPECT_EQ(ep.IsCommand("clientinitanswer"), 1);
    EXPECT_EQ(ep.IsCommand("FINALDEALANSWER"), 1);
    EXPECT_EQ(ep.IsCommand("FINALDEALANSWER"), 0);  // no third command tag
    EXPECT_EQ(ep.cursor(), nullptr);
    ep.Rewind();
    EXPECT_EQ(ep.IsCommand("FINALDEALanswer"), 0);  // first command tag has another value
    // The failed comparison above left the cursor on the first command tag, so the answer further
    // on can still be found. Had the tag itself been missing, the cursor would be null and this
    // search would fail.
    EXPECT_EQ(ep.IsAnswer("FAIL"), 1);
}

// A search that finds nothing leaves the cursor null, and from then on even tags that exist are
// not found. Code that looks for an optional tag has to call Rewind before it goes on.
TEST_F(EndpointTest, FailedSearchLosesTheCursorUntilRewind) {
    ASSERT_EQ(ep.Receive("command=X&A=1&B=2"), 1);
    ep.Rewind();
    EXPECT_EQ(ep.FindNext("MISSING"), 0);
    EXPECT_EQ(ep.cursor(), nullptr);
    EXPECT_EQ(ep.HasCurrentTag(), 0);
    EXPECT_EQ(ep.CurrentName(), nullptr);
    EXPECT_EQ(ep.CurrentValue(), nullptr);
    EXPECT_EQ(ep.FindNext("A"), 0);
    EXPECT_EQ(ep.FindNext("command"), 0);
    ep.Rewind();
    EXPECT_EQ(ep.FindNext("A"), 1);
    // Searching past the last tag.
    EXPECT_EQ(ep.FindNext("B"), 1);
    EXPECT_EQ(ep.FindNext("B"), 0);
    EXPECT_EQ(ep.cursor(), nullptr);
}

TEST_F(EndpointTest, FindNextContinuesAfterTheTagFoundLast) {
    // Repeated groups are read in the order written.
    ASSERT_EQ(ep.Receive("command=DEALANSWER&answer=ok"
                         "&PLAYERCARD=&TYPE=HEARTS&VALUE=12"
                         "&PLAYERCARD=&TYPE=SPADES&VALUE=1"),
              1);
    ep.Rewind();
    ASSERT_EQ(ep.IsCommand("DEALANSWER"), 1);
    ASSERT_EQ(ep.IsAnswer("ok"), 1);
    std::vector<std::string> cards;
    // PLAYERCARD has an empty value and just marks where a group starts. Searches run forward
    // only, so the fields must be asked for in the order written, and a group without TYPE would
    // take the TYPE of the next one. The loop ends when no further marker is found.
    while (ep.FindNext("PLAYERCARD") == 1) {
        ASSERT_EQ(ep.FindNext("TYPE"), 1);
        std::string card = *ep.CurrentValue();
        ASSERT_EQ(ep.FindNext("VALUE"), 1);
        cards.push_back(card + ":" + *ep.CurrentValue());
    }
    EXPECT_EQ(cards, (std::vector<std::string>{"HEARTS:12", "SPADES:1"}));
    // The same name searched twice in a row moves on: a tag is not found again.
    ep.Rewind();
    ASSERT_EQ(ep.FindNext("TYPE"), 1);
    ASSERT_EQ(ep.FindNext("TYPE"), 1);
    EXPECT_EQ(*ep.CurrentValue(), "SPADES");
}

TEST_F(EndpointTest, FindNextWithoutCursor) {
    EXPECT_EQ(ep.FindNext("command"), 0);
    ep.Rewind();  // empty message: no first tag
    EXPECT_EQ(ep.FindNext("command"), 0);
    // The flag is cleared when a tag is examined. With an empty list there is none, so it keeps
    // the value Rewind gave it.
    EXPECT_EQ(ep.recvJustInit(), 1);  // nothing examined
}

TEST_F(EndpointTest, IsCommandAndIsAnswerNeedAHeldMessage) {
    ASSERT_EQ(ep.Receive("command=A&answer=ok"), 1);
    // The state is set to empty while the tags stay in the list, which shows that these calls go
    // by the state number and not by the list. Set back to holding further down, the same tags are
    // found again.
    ep.RestoreState(1, 1, Endpoint::kRecvEmpty, 0);
    ep.Rewind();
    EXPECT_EQ(ep.IsCommand("A"), 0);
    EXPECT_EQ(ep.IsAnswer("ok"), 0);
    EXPECT_EQ(ep.HasCurrentTag(), 0);
    EXPECT_EQ(ep.recvJustInit(), 1);  // not searched
    ep.RestoreState(1, 1, Endpoint::kRecvHolding, 0);
    EXPECT_EQ(ep.IsCommand("a"), 1);
    EXPECT_EQ(ep.IsAnswer("OK"), 1);
    EXPECT_EQ(ep.HasCurrentTag(), 1);
}

// Rewind sets both the cursor and recvJustInit, ToFirstTag just the cursor. After ToFirstTag with
// the flag at 0, a search for "a" would begin at the second tag and miss it.
TEST_F(EndpointTest, ToFirstTagNextTagHasCurrentTag) {
    ASSERT_EQ(ep.Receive("a=1&b=2"), 1);
    EXPECT_EQ(ep.HasCurrentTag(), 1);
    ep.Rewind();
    ep.NextTag();
    EXPECT_EQ(*ep.CurrentName(), "b");
    ep.ToFirstTag();
    EXPECT_EQ(*ep.CurrentName(), "a");
    EXPECT_EQ(ep.recvJustInit(), 1);  // unchanged by ToFirstTag
    ASSERT_EQ(ep.FindNext("a"), 1);
    ep.ToFirstTag();
    EXPECT_EQ(ep.recvJustInit(), 0);  // unchanged by ToFirstTag
    ep.NextTag();
    ep.NextTag();
    EXPECT_EQ(ep.cursor(), nullptr);
    EXPECT_EQ(ep.HasCurrentTag(), 0);
    ep.NextTag();  // without a cursor: nothing
    EXPECT_EQ(ep.cursor(), nullptr);
}

// There are three answers: 1 for "yes" in whatever case, 0 for other values including an empty
// one, and -1 for a missing tag. A caller that tests for non-zero would take a missing tag as yes.
TEST_F(EndpointTest, GetYesNo) {
    ASSERT_EQ(ep.Receive("A=yes&B=YES&C=no&D=&E=yess"), 1);
    ep.Rewind();
    ep.NextTag();
    const Tag* cursor = ep.cursor();
    EXPECT_EQ(ep.GetYesNo("A"), 1);
    EXPECT_EQ(ep.GetYesNo("b"), 1);
    EXPECT_EQ(ep.GetYesNo("C"), 0);
    EXPECT_EQ(ep.GetYesNo("D"), 0);
    EXPECT_EQ(ep.GetYesNo("E"), 0);
    EXPECT_EQ(ep.GetYesNo("MISSING"), -1);
    EXPECT_EQ(ep.cursor(), cursor);  // not used or moved
    EXPECT_EQ(ep.GetYesNo("A"), 1);  // looked up from the first tag even past the cursor
    // Every text of up to four bytes near "yes": 1 exactly where EqualsNoCase says so.
    const std::string bytes = std::string("yYeEsSx9\xD9", 9);
    // combinations is 9 to the power of size: 1, 9, 81, 729 and 6561, together 7381 texts. size 0
    // covers the empty value.
    for (int size = 0, combinations = 1; size <= 4; ++size, combinations *= 9) {
        for (int code = 0; code < combinations; ++code) {
            std::string text;
            // code is read as a number in base 9, lowest digit first, each digit choosing one
            // byte. With size 3, code 342 gives the digits 0, 2 and 4, which are 'y', 'e' and 's'.
            for (int i = 0, rest = code; i < size; ++i, rest /= 9) text += bytes[rest % 9];
            // A new endpoint for each text saves releasing the last message, since Receive refuses
            // while one is held. None of the nine bytes has a meaning in the text form, so the
            // value needs no escaping.
            Endpoint e;
            ASSERT_EQ(e.Receive("H=" + text), 1);
            EXPECT_EQ(e.GetYesNo("H"), EqualsNoCase(text, "yes") ? 1 : 0) << text;
        }
    }
}

// --- Replies to unexpected commands ---

TEST_F(EndpointTest, SetReplyCommandFromTheReceivedCommand) {
    ASSERT_EQ(ep.Receive("x=1&command=FINALDEAL"), 1);
    ep.Rewind();
    ep.NextTag();
    // The cursor has now run past the second tag and is null. SetReplyCommand must therefore look
    // from the first tag by itself, and it leaves the message rewound for the next reader.
    ep.NextTag();
    ep.SetWantToSleep(0);
    ASSERT_EQ(ep.BeginMessage(), 1);
    EXPECT_EQ(ep.SetReplyCommand(), 1);
    EXPECT_EQ(ep.cursor(), ep.recvList().First());  // rewound
    EXPECT_EQ(ep.recvJustInit(), 1);
    EXPECT_EQ(ToPairs(ep.sendList()), (Pairs{{"command", "FINALDEALanswer"}}));
    EXPECT_EQ(ep.lastTag(), nullptr);
}

// Without a command tag the fixed text stands alone; no "answer" is appended to it.
TEST_F(EndpointTest, SetReplyCommandWithoutCommand) {
    ASSERT_EQ(ep.Receive("x=1"), 1);
    ASSERT_EQ(ep.BeginMessage(), 1);
    EXPECT_EQ(ep.SetReplyCommand(), 1);
    EXPECT_EQ(ToPairs(ep.sendList()), (Pairs{{"command", "unknowncommand"}}));
}

TEST_F(EndpointTest, SetWrongCommand) {
    ASSERT_EQ(ep.Receive("command=BET"), 1);
    ASSERT_EQ(ep.BeginMessage(), 1);
    EXPECT_EQ(ep.SetWrongCommand("FIRSTDEAL"), 1);
    EXPECT_EQ(ToPairs(ep.sendList()), (Pairs{{"errormsg", "Got BET wanted FIRSTDEAL"}}));
    ep.ReleaseMessage();
    // The send side is still composing, so the second error text is added behind the first. The
    // name in it comes from the message held at the time of the call, not from the one released
    // before.
    ASSERT_EQ(ep.Receive("answer=ok"), 1);
    ep.SetWrongCommand("BEGINPLAY");
    EXPECT_EQ(ToPairs(ep.sendList()), (Pairs{{"errormsg", "Got BET wanted FIRSTDEAL"},
                                             {"errormsg", "Got unknowncommand wanted BEGINPLAY"}}));
}

TEST_F(EndpointTest, RejectPatternWithTheExpectedReplyAlreadyWritten) {
    ASSERT_EQ(ep.Receive("command=FINALDEAL&HOLD=1"), 1);
    ASSERT_EQ(ep.CanSend(), 1);
    ASSERT_EQ(ep.HasMessage(), 1);
    ASSERT_EQ(ep.BeginMessage(), 1);
    ep.SetCommand("BEGINPLAYANSWER");
    ep.Rewind();
    ASSERT_EQ(ep.IsCommand("BEGINPLAY"), 0);
    EXPECT_EQ(ep.BeginMessage(), 0);  // no effect when already composing
    // This and SetWrongCommand read the command of the held message, so both have to come before
    // ReleaseMessage. After it they would have no command to read and would write
    // "unknowncommand".
    ep.SetReplyCommand();
    ep.SetAnswer("fail");
    ep.SetWrongCommand("BEGINPLAY");
    ep.ReleaseMessage();
    ASSERT_EQ(ep.Send(), 1);
    // The reply carries two command tags, the expected one first. A peer that asks IsCommand
    // twice, as in the test with two command tags above, gets to the second one and then to
    // answer=fail.
    EXPECT_EQ(state->offered.back(),
              "command=BEGINPLAYANSWER&command=FINALDEALanswer&answer=fail"
              "&errormsg=Got+FINALDEAL+wanted+BEGINPLAY");
}

TEST_F(EndpointTest, ReplyTextsStayWithin160Bytes) {
    const std::string longCommand(500, 'Q');
    ASSERT_EQ(ep.Receive("command=" + longCommand), 1);
    ASSERT_EQ(ep.BeginMessage(), 1);
    ep.SetReplyCommand();
    ep.SetWrongCommand("FIRSTDEAL");
    ep.SetWrongCommand(std::string(300, 'E'));
    // The three replies are told apart by position, in the order they were appended. The later
    // lookups start behind wrongLong, so they cannot match one of these earlier tags.
    const Tag* reply = ep.sendList().First();
    const Tag* wrong = ep.sendList().Next(reply);
    const Tag* wrongLong = ep.sendList().Next(wrong);
    // The reply command: the received command cut to 153 characters, then "answer".
    EXPECT_EQ(reply->value(), std::string(153, 'Q') + "answer");
    EXPECT_EQ(reply->value().size(), 159U);
    // "Got %s wanted %s": the received command is cut so the expected name stays whole.
    EXPECT_EQ(wrong->value(), "Got " + std::string(159 - 12 - 9, 'Q') + " wanted FIRSTDEAL");
    EXPECT_EQ(wrong->value().size(), 159U);
    // An expected name that alone overflows: the whole text is cut at 159 characters.
    EXPECT_EQ(wrongLong->value(), "Got  wanted " + std::string(147, 'E'));
    EXPECT_EQ(wrongLong->value().size(), 159U);
    // Exactly at the limit nothing is cut.
    ep.ReleaseMessage();
    // 153 characters and the six of "answer" make 159, which with the terminating zero fills the
    // 160 bytes.
    ASSERT_EQ(ep.Receive("command=" + std::string(153, 'R')), 1);
    ep.SetReplyCommand();
    EXPECT_EQ(ep.sendList().Find("command", ep.sendList().Next(wrongLong))->value(),
              std::string(153, 'R') + "answer");
    ep.ReleaseMessage();
    // "Got " and " wanted " take 12 characters and FIRSTDEAL 9, so 138 remain for the received
    // command: 12 + 9 + 138 = 159.
    ASSERT_EQ(ep.Receive("command=" + std::string(138, 'S')), 1);
    ep.SetWrongCommand("FIRSTDEAL");
    EXPECT_EQ(ep.sendList().Find("errormsg", ep.sendList().Next(wrongLong))->value(),
              "Got " + std::string(138, 'S') + " wanted FIRSTDEAL");
}

// --- Link passthrough ---

TEST_F(EndpointTest, RetryWakeAndActivate) {
    ep.RetryWake();
    ep.RetryWake();
    EXPECT_EQ(state->retryWakes, 2);
    // The answer is passed on from the link: it follows state->activate, and is 0 when there is no
    // link to ask.
    EXPECT_EQ(ep.ActivateMainClient(), 1);
    state->activate = 0;
    EXPECT_EQ(ep.ActivateMainClient(), 0);
    EXPECT_EQ(state->activations, 2);
    ep.SetLink(nullptr);
    ep.RetryWake();  // no link: nothing
    EXPECT_EQ(ep.ActivateMainClient(), 0);
}

// --- Two endpoints through a relaying link, with re-entrancy ---

TEST(EndpointPair, RequestAndReplyThroughARelay) {
    Endpoint client;
    Endpoint server;
    client.Init(msg::kClientOutLog, msg::kClientInLog);
    server.Init(msg::kServerOutLog, msg::kServerInLog);
    auto clientLink = std::make_shared<FakeTransportState>();
    auto serverLink = std::make_shared<FakeTransportState>();
    // The "main client" delivers synchronously, inside the sender's SendText: the window
    // procedure is re-entered while the send is in progress.
    clientLink->duringSend = [&] {
        // The text is already in offered when duringSend runs, and the peer's answer becomes the
        // link's, so Send reports whether the peer took the message. The capture is by reference;
        // a copied shared_ptr stored inside its own state would keep that state alive for good.
        clientLink->accept = server.Receive(clientLink->offered.back());
    };
    serverLink->duringSend = [&] {
        serverLink->accept = client.Receive(serverLink->offered.back());
    };
    client.SetLink(MakeFake(clientLink));
    server.SetLink(MakeFake(serverLink));

    ASSERT_EQ(client.CanSend(), 1);
    client.BeginMessage();
    client.SetCommand("CLIENTINIT");
    ASSERT_EQ(client.Send(), 1);

    ASSERT_EQ(server.CanSend(), 1);
    ASSERT_EQ(server.HasMessage(), 1);
    server.BeginMessage();
    server.SetCommand("CLIENTINITANSWER");
    // The reply is begun before the request is read. That works because the send and receive sides
    // keep separate lists and states.
    server.Rewind();
    ASSERT_EQ(server.IsCommand("CLIENTINIT"), 1);
    server.SetAnswer("ok");
    server.AddTag("MONEYAMOUNT");
    server.SetTagValue("1000.000000");
    // The request is released before the reply goes out. The peer runs inside Send, so a new
    // request it made there would be refused if this one were still held.
    server.ReleaseMessage();
    ASSERT_EQ(server.Send(), 1);

    ASSERT_EQ(client.HasMessage(), 1);
    client.Rewind();
    EXPECT_EQ(client.IsCommand("CLIENTINITANSWER"), 1);
    EXPECT_EQ(client.IsAnswer("ok"), 1);
    ASSERT_EQ(client.FindNext("MONEYAMOUNT"), 1);
    EXPECT_EQ(*client.CurrentValue(), "1000.000000");
    client.ReleaseMessage();

    // The server refuses a second request while it holds one; the client's send fails
    // and is repeated later with the same text.
    client.BeginMessage();
    client.SetCommand("BEGINPLAY");
    ASSERT_EQ(client.Send(), 1);
    // The server still holds BEGINPLAY unread, so ENDPLAY is refused below and stays with the
    // client in state 3 until the server releases.
    client.BeginMessage();
    client.SetCommand("ENDPLAY");
    EXPECT_EQ(client.Send(), 0);
    EXPECT_EQ(client.sendAllocated(), 3);
    server.ReleaseMessage();
    EXPECT_EQ(client.Send(), 1);
    EXPECT_EQ(clientLink->offered.back(), clientLink->offered[clientLink->offered.size() - 2]);
    server.Rewind();
    EXPECT_EQ(server.IsCommand("ENDPLAY"), 1);
}

TEST(EndpointPair, ReceiveOnTheSameEndpointDuringItsOwnSend) {
    Endpoint e;
    e.Init(msg::kClientOutLog, msg::kClientInLog);
    auto link = std::make_shared<FakeTransportState>();
    // The reply arrives while the request is still in state composing. The receive side takes it
    // regardless, and Send afterwards finishes its own change to idle without disturbing what was
    // received.
    link->duringSend = [&] { EXPECT_EQ(e.Receive("command=REPLY&answer=ok"), 1); };
    e.SetLink(MakeFake(link));
    e.BeginMessage();
    e.SetCommand("REQUEST");
    ASSERT_EQ(e.Send(), 1);
    EXPECT_EQ(e.sendAllocated(), 1);
    EXPECT_EQ(e.recvAllocated(), 4);
    e.Rewind();
    EXPECT_EQ(e.IsCommand("REPLY"), 1);
    EXPECT_EQ(ToPairs(e.sendList()), (Pairs{{"command", "REQUEST"}}));
}

// One sender and receiver, every hook of both writing into one log.
struct LoggedPair {
    Endpoint sender;
    Endpoint receiver;
    std::vector<std::string> log;

    // The hooks capture this, so a LoggedPair has to stay where it was built; a copied or moved
    // one would still write to the log of the first.
    LoggedPair() {
        sender.Init(msg::kClientOutLog, msg::kClientInLog);
        receiver.Init(msg::kServerOutLog, msg::kServerInLog);
        sender.SetAfterSend([this](Endpoint& e) {
            log.push_back("afterSend " + std::to_string(e.sendList().Size()));
        });
        sender.SetNotify(
            [this](Endpoint&, int event) { log.push_back("notify " + std::to_string(event)); });
        receiver.SetBeforeReceive([this](Endpoint& e) {
            log.push_back("beforeReceive " + std::to_string(e.recvList().Size()));
        });
        receiver.SetAfterReceive([this](Endpoint& e) {
            log.push_back("afterReceive " + (e.CurrentName() != nullptr ? *e.CurrentName() : "-"));
        });
    }
};

TEST(EndpointPair, ALoopbackPeerGetsWhatTheTextWouldHaveGiven) {
    // The same random messages through the loopback, handed over as they are, and as
    // texts: the same answers, states, hooks and received tags, including
    // heartbeats (discarded), refusals while the peer holds a message, texts that need
    // escaping and zero bytes (a text ends at its first).
    const std::vector<std::string> texts = {
        "",    "ok",  "10.000000", "SPADE", std::string(16, 'b'),   std::string(33, 'c'),
        "a b", "x=y", "50%",       "a&b",   std::string("z\0z", 3), "heartbeat"};
    // The two pairs differ only in what the link carries. The text pair serves as the reference
    // for the pair that passes messages directly.
    LoggedPair loop;
    LoggedPair text;
    loop.sender.SetLink(std::make_unique<LoopbackLink>(&loop.receiver));
    text.sender.SetLink(std::make_unique<LoopbackLink>(&text.receiver, LoopbackLink::Carry::kText));
    std::mt19937 rng(23U);
    std::uniform_int_distribution<std::size_t> pick(0, texts.size() - 1);
    for (int round = 0; round < 3000; ++round) {
        const bool heartbeat = round % 11 == 0;
        for (LoggedPair* pair : {&loop, &text}) {
            // After a refused send the sender is still composing, so its list is kept and the tags
            // of this round are added behind it. Its first command tag then dates from the earlier
            // round and decides whether it counts as a heartbeat.
            if (pair->sender.sendAllocated() == Endpoint::kSendIdle) {
                pair->sender.BeginMessage();
            }
        }
        std::mt19937 same = rng;  // both get the same tags
        for (LoggedPair* pair : {&loop, &text}) {
            // Each pair draws from its own copy of the generator and so gets the same tags.
            // Writing the copy back below lets the next round continue from there; without that
            // every round would draw the same numbers.
            std::mt19937 r = same;
            pair->sender.SetCommand(heartbeat ? "heartbeat" : texts[pick(r)]);
            for (int i = 0; i < round % 6; ++i)
                pair->sender.AddTag(round % 4 == 0 ? texts[pick(r)] : "TAG", texts[pick(r)]);
            rng = r;
        }
        EXPECT_EQ(loop.sender.Send(), text.sender.Send()) << "round " << round;
        EXPECT_EQ(loop.sender.sendAllocated(), text.sender.sendAllocated());
        EXPECT_EQ(loop.receiver.recvAllocated(), text.receiver.recvAllocated());
        EXPECT_EQ(ToPairs(loop.receiver.recvList()), ToPairs(text.receiver.recvList()))
            << "round " << round;
        EXPECT_EQ(loop.log, text.log) << "round " << round;
        // When the message of round 3 is kept, the send of round 4 is refused and the receiver is
        // released after it. Round 5 then sends the tags of rounds 4 and 5 in one message.
        if (round % 3 != 0) {  // otherwise the next send is refused
            loop.receiver.ReleaseMessage();
            text.receiver.ReleaseMessage();
        }
    }
}

// --- Messages handed to a loopback peer (a copy of the sender's store and places) ---

// Two endpoints joined by the loopback; `a` sends "command=OFFER&x=1&y=2".
struct LoanPair {
    // The endpoints are held by pointer so that a test can destroy one of them while the other
    // goes on.
    std::unique_ptr<Endpoint> a = std::make_unique<Endpoint>();
    std::unique_ptr<Endpoint> b = std::make_unique<Endpoint>();
    const Pairs offer{{"command", "OFFER"}, {"x", "1"}, {"y", "2"}};

    LoanPair() {
        a->Init(msg::kClientOutLog, msg::kClientInLog);
        b->Init(msg::kServerOutLog, msg::kServerInLog);
        ConnectLoopback(*a, *b);
    }
    // The list `a` composes in, before it is sent.
    const TagList* SendOffer() {
        a->BeginMessage();
        a->SetCommand("OFFER");
        a->AddTag("x", "1");
        a->AddTag("y", "2");
        // The address is returned for comparison, to tell whether the receiver reads this same
        // list or another one. It is taken before Send so that a list swapped during sending would
        // be noticed.
        const TagList* composed = &a->sendList();
        EXPECT_EQ(a->Send(), 1);
        return composed;
    }
    // What b holds, read without asking for a list of its own.
    Pairs Held() const { return ToPairs(std::as_const(*b).recvList()); }
};

TEST(EndpointLoan, ThePeerReadsACopyOfTheSendersListUntilItReleasesIt) {
    LoanPair p;
    const TagList* composed = p.SendOffer();
    EXPECT_NE(&std::as_const(*p.b).recvList(), composed);  // copied
    EXPECT_EQ(p.Held(), p.offer);
    // No Rewind is needed: Receive left the cursor on the first tag, and the search goes on from
    // there to the third.
    ASSERT_EQ(p.b->FindNext("y"), 1);
    EXPECT_EQ(*p.b->CurrentValue(), "2");
    p.b->ReleaseMessage();
    EXPECT_TRUE(std::as_const(*p.b).recvList().Empty());
    EXPECT_EQ(&p.a->sendList(), composed);  // the sender's list stayed where it was
    EXPECT_EQ(ToPairs(p.a->sendList()), p.offer);
    EXPECT_EQ(p.a->lastTag()->name(), "y");
}

TEST(EndpointLoan, EitherSideUsingItsListWhileLentGetsItsOwn) {
    // The sender reading its list, composing again, or restoring its states, and the
    // receiver asking for its list to change: each sees exactly the message that was sent,
    // and neither side's later changes reach the other.
    const std::vector<std::pair<const char*, std::function<void(LoanPair&)>>> uses = {
        {"sender reads its list",
         [](LoanPair& p) { EXPECT_EQ(ToPairs(p.a->sendList()), p.offer); }},
        {"sender's last tag", [](LoanPair& p) { EXPECT_EQ(p.a->lastTag()->value(), "2"); }},
        {"sender adds a tag unasked", [](LoanPair& p) { p.a->SetAnswer("late"); }},
        {"sender begins anew",
         [](LoanPair& p) {
             // BeginMessage empties the sender's list, which would wipe the receiver's message too
             // if both used the same one.
             p.a->BeginMessage();
             p.a->SetCommand("NEXT");
         }},
        {"sender restored to composing",
         [](LoanPair& p) {
             // Back in the composing state, SetTagValue works at once because lastTag still points
             // to y after the send. The sender then has y=3 while the receiver must still read
             // y=2.
             p.a->RestoreState(0, Endpoint::kSendComposing, Endpoint::kRecvEmpty, 0);
             EXPECT_EQ(p.a->SetTagValue("3"), 1);
         }},
        {"receiver changes a tag",
         [](LoanPair& p) { p.b->recvList().Find("x")->SetValue("changed"); }},
    };
    for (const auto& [what, use] : uses) {
        SCOPED_TRACE(what);
        // A new pair for each use keeps the changes of one case out of the next.
        LoanPair p;
        p.SendOffer();
        use(p);
        const Pairs senderHas = ToPairs(p.a->sendList());
        const Pairs receiverHas = p.Held();
        p.b->ReleaseMessage();
        EXPECT_EQ(ToPairs(p.a->sendList()), senderHas);  // released: nothing comes back
        // The string_view makes this compare characters; comparing the const char* directly would
        // compare addresses.
        if (std::string_view(what) != "receiver changes a tag") {
            EXPECT_EQ(receiverHas, p.offer);
        }
        // rfind with position 0 looks at the start of the text alone, so this is true for names
        // that do not begin with "sender". In those cases the sender's list must be exactly the
        // offer.
        if (std::string_view(what).rfind("sender", 0) != 0) {
            EXPECT_EQ(senderHas, p.offer);
        }
    }
}

TEST(EndpointLoan, ARestoredSenderSendsTheSameMessageAgain) {
    LoanPair p;
    p.SendOffer();
    // Send keeps the list, so setting the state back to composing is enough to send it again. The
    // receiver has to release its first copy beforehand, or the second send would be refused.
    p.a->RestoreState(0, Endpoint::kSendComposing, Endpoint::kRecvEmpty, 0);
    p.b->ReleaseMessage();
    ASSERT_EQ(p.a->Send(), 1);
    EXPECT_EQ(p.Held(), p.offer);
}

TEST(EndpointLoan, EitherEndpointMayGoWhileALoanRuns) {
    {
        LoanPair p;
        p.SendOffer();
        p.a.reset();  // the receiver keeps the message
        EXPECT_EQ(p.Held(), p.offer);
        p.b->ReleaseMessage();
    }
    {
        LoanPair p;
        p.SendOffer();
        p.b.reset();  // the sender gets its list back
        EXPECT_EQ(ToPairs(p.a->sendList()), p.offer);
        p.a->BeginMessage();
        p.a->SetCommand("AGAIN");
        EXPECT_EQ(ToPairs(p.a->sendList()), (Pairs{{"command", "AGAIN"}}));
    }
}

TEST(EndpointLoan, BothWaysAtOnceAndToItself) {
    LoanPair p;
    p.SendOffer();
    p.b->BeginMessage();
    p.b->SetCommand("OFFERanswer");
    // b still holds the offer while it sends. What counts for acceptance is whether the receiving
    // endpoint, here a, is free.
    ASSERT_EQ(p.b->Send(), 1);
    p.a->Rewind();
    EXPECT_EQ(p.a->IsCommand("OFFERanswer"), 1);
    EXPECT_EQ(p.Held(), p.offer);
    p.a->ReleaseMessage();
    p.b->ReleaseMessage();
    EXPECT_EQ(ToPairs(p.b->sendList()), (Pairs{{"command", "OFFERanswer"}}));
    EXPECT_EQ(ToPairs(p.a->sendList()), p.offer);

    Endpoint self;
    self.Init(msg::kClientOutLog, msg::kClientInLog);
    // Linked to itself, the endpoint runs Receive inside its own Send. The checks below read both
    // lists afterwards, so the message must be present on each side.
    self.SetLink(std::make_unique<LoopbackLink>(&self));
    self.BeginMessage();
    self.SetCommand("ECHO");
    ASSERT_EQ(self.Send(), 1);
    EXPECT_EQ(ToPairs(std::as_const(self).recvList()), (Pairs{{"command", "ECHO"}}));
    EXPECT_EQ(ToPairs(self.sendList()), (Pairs{{"command", "ECHO"}}));
}

}  // namespace
}  // namespace gk
