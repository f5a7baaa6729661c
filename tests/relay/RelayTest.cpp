// The relay core against a scripted module window in another in-process "process": once
// with deliveries answered at once, once with their results coming in later, as over
// sockets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "gamekit/messaging/MainClientLink.h"
#include "platform/core/WindowSystem.h"
#include "tests/support/ModuleRig.h"

namespace {

using testing::ElementsAre;

// The relay's side of the in-process network, except that a delivery reaches the module
// and its result comes back only when the relay next pumps: until then it is on its way.
class LaterTransport : public plat::Transport {
  public:
    explicit LaterTransport(plat::InProcessNetwork& network) : inner_(network) {}
    // Incoming traffic goes straight through, as do Connect, Send and Post. Only SendAsync holds
    // something back, so a module's messages reach the relay at once while the relay's own
    // deliveries lag.
    void SetHandler(plat::TransportHandler* handler) override { inner_.SetHandler(handler); }
    bool Publish(std::string_view name) override { return inner_.Publish(name); }
    void Unpublish(std::string_view name) override { inner_.Unpublish(name); }
    std::optional<plat::ChannelId> Connect(std::string_view name) override {
        return inner_.Connect(name);
    }
    void Close(plat::ChannelId channel) override { inner_.Close(channel); }
    std::optional<plat::LRESULT> Send(plat::ChannelId channel, const plat::WireMessage& message,
                                      std::uint32_t timeoutMs) override {
        return inner_.Send(channel, message, timeoutMs);
    }
    // The timeout is ignored: a delivery stays held until Pump, however long that takes. Returning
    // true only says it was accepted; whether it arrived is known when done runs.
    bool SendAsync(plat::ChannelId channel, const plat::WireMessage& message, std::uint32_t,
                   std::function<void(std::optional<plat::LRESULT>)> done) override {
        onTheWay_.push_back({channel, message, std::move(done)});
        return true;
    }
    // Not held back, so a posted message can overtake deliveries sent before it.
    bool Post(plat::ChannelId channel, const plat::WireMessage& message) override {
        return inner_.Post(channel, message);
    }
    // Those sent from the dones run here wait for the next Pump.
    bool Pump(std::uint32_t) override {
        std::deque<Open> now;
        // A done may call SendAsync, and pushing onto the deque being walked would invalidate the
        // loop's iterators. After the swap such a send lands in the emptied queue instead.
        now.swap(onTheWay_);
        // The module has handled the message before done hears the result, so a test sees the text
        // recorded first and the relay's reaction second.
        for (Open& open : now) open.done(inner_.Send(open.channel, open.message, 0));
        // The entries are still in now after the loop, so this says whether anything was on its
        // way when the call began.
        return !now.empty();
    }
    // During Pump the batch being delivered no longer counts; only sends made meanwhile do.
    bool AsyncSendsOutstanding() const override { return !onTheWay_.empty(); }
    std::size_t OnTheWay() const { return onTheWay_.size(); }

  private:
    // Keeps its own copy of the message, since the reference given to SendAsync need not outlive
    // that call.
    struct Open {
        plat::ChannelId channel;
        plat::WireMessage message;
        std::function<void(std::optional<plat::LRESULT>)> done;
    };
    plat::InProcessTransport inner_;
    std::deque<Open> onTheWay_;
};

// For a text "n=1" the recorded string is four bytes long; for an account record it holds the raw
// bytes of the struct.
struct Received {
    std::uintptr_t kind;
    std::string text;  // copy data as it came, terminator included
};

// A module window that records what the main client delivers and takes or refuses it.
class FakeModule {
  public:
    // The relay's window must be open already, or there is no main client to find at the end. The
    // platform and the registered message are set before the window is created because Proc uses
    // both and may run during creation.
    explicit FakeModule(plat::InProcessNetwork& network) : transport_(network.NewTransport()) {
        plat::HeadlessPlatform::Options options;
        options.transport = transport_.get();
        platform = std::make_unique<plat::HeadlessPlatform>(options);
        single = platform->RegisterWindowMessage(gk::kSingleMessageName);
        plat::WindowClass cls;
        cls.name = "Fake Module";
        // The procedure captures this, so a FakeModule must stay at one address while its window
        // lives.
        cls.proc = [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            return Proc(h, m, w, l);
        };
        platform->RegisterClass(cls);
        window = platform->CreateWindow({cls.name, cls.name, 0, 0, 0, 640, 480});
        mainClient = platform->FindWindow(gk::kMainClientClass);
    }
    // Returns the relay's answer: nonzero when the module was taken on, 0 when it was refused.
    plat::LRESULT Bind() {
        return platform->SendMessage(mainClient, single, gk::kSingleBind,
                                     static_cast<plat::LPARAM>(window));
    }
    plat::LRESULT Send(std::uintptr_t kind, std::string text) {
        // One more than the text's size, so the terminator travels too. The pointer needs to last
        // only for the synchronous send below.
        plat::COPYDATASTRUCT cds{kind, static_cast<std::uint32_t>(text.size() + 1), text.c_str()};
        plat::LRESULT r = platform->SendMessage(mainClient, plat::WM_COPYDATA, window,
                                                reinterpret_cast<plat::LPARAM>(&cds));
        // A refused message leaves nothing to wake up for. The wake-up is posted, not sent, so the
        // relay sees it only when the test pumps, after this call has returned.
        if (r != 0)
            platform->PostMessage(mainClient, wake(), 0, 0);
        return r;
    }
    plat::UINT wake() { return platform->RegisterWindowMessage(gk::kWakeUpMessageName); }

  private:
    std::unique_ptr<plat::InProcessTransport> transport_;  // outlives the platform using it

  public:
    std::unique_ptr<plat::HeadlessPlatform> platform;
    plat::HWND window = 0;
    plat::HWND mainClient = 0;
    plat::UINT single = 0;
    std::vector<Received> received;
    std::map<std::uintptr_t, int> refuse;  // how many more deliveries of a kind to refuse
    std::function<void()> onCopyData;      // after one was taken
    double balance = 0;

  private:
    plat::LRESULT Proc(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
        if (m == plat::WM_COPYDATA) {
            const auto* cds = reinterpret_cast<const plat::COPYDATASTRUCT*>(l);
            // Looking up a kind not in the map inserts 0, so such kinds are taken. A count of 1
            // refuses one delivery and takes the next.
            if (refuse[cds->dwData] > 0) {
                --refuse[cds->dwData];
                return 0;
            }
            // Built from pointer and length, because a plain C string copy would stop at the first
            // zero byte and cut an account record short.
            received.push_back(
                {cds->dwData, std::string(static_cast<const char*>(cds->lpData), cds->cbData)});
            // Runs after the entry is stored, so a hook that destroys the window still leaves the
            // delivery on record.
            if (onCopyData)
                onCopyData();
            return 1;
        }
        if (m == single && w == gk::kSingleBalanceRequest) {
            gk::AccountRecord record;
            record.balance = balance;
            // The answer is a send nested inside the request, so the relay has the balance before
            // its own request returns. The record can live on the stack for the same reason.
            plat::COPYDATASTRUCT cds{gk::kKindAccount, sizeof record, &record};
            platform->SendMessage(mainClient, plat::WM_COPYDATA, 0,
                                  reinterpret_cast<plat::LPARAM>(&cds));
            return 0;
        }
        return platform->DefWindowProc(h, m, w, l);
    }
};

class RelayTest : public testing::Test {
  protected:
    RelayTest() : RelayTest(false) {}
    // Chooses the timing: in-process deliveries answered at once, or held by LaterTransport until
    // the next pump. Everything after that is the same for both.
    explicit RelayTest(bool resultsLater) {
        if (resultsLater)
            relayTransport = std::make_unique<LaterTransport>(network);
        else
            relayTransport = network.NewTransport();
        plat::HeadlessPlatform::Options options;
        options.transport = relayTransport.get();
        relayPlatform = std::make_unique<plat::HeadlessPlatform>(options);
        lobby::RelayCore::Callbacks cb;
        // The same account for each module, so tests can check the delivered record against these
        // fixed values.
        cb.accountFor = [](plat::HWND) {
            gk::AccountRecord r;
            std::strcpy(r.user, "Bob");
            std::strcpy(r.mode, "OFFLINE");
            r.balance = 500;
            return r;
        };
        cb.onBalance = [this](plat::HWND, const gk::AccountRecord& r) {
            balances.push_back(double{r.balance});  // a packed field: copy, never bind
        };
        cb.onGone = [this](plat::HWND, bool left) { gone.push_back(left); };
        cb.onRelayed = [this](plat::HWND, std::uintptr_t, std::string_view) { ++relayed; };
        cb.onHandedBack = [this](plat::HWND) { ++handedBack; };
        relay = std::make_unique<lobby::RelayCore>(*relayPlatform, cb);
        // Done in the constructor so that a FakeModule made in a test body finds the main client's
        // window.
        EXPECT_TRUE(relay->Open());
    }
    // Runs until the queue is empty. In the asynchronous tests, peeking is also what gives the
    // transport its turn to deliver.
    void Pump() {
        plat::MSG msg;
        while (relayPlatform->PeekMessage(&msg, true)) relayPlatform->DispatchMessage(msg);
    }

    // The order matters: members are destroyed in reverse, so the relay goes before its platform,
    // the platform before its transport and the transport before the network.
    plat::InProcessNetwork network;
    std::unique_ptr<plat::Transport> relayTransport;
    std::unique_ptr<plat::HeadlessPlatform> relayPlatform;
    std::unique_ptr<lobby::RelayCore> relay;
    std::vector<double> balances;
    std::vector<bool> gone;
    int handedBack = 0;
    int relayed = 0;
};

TEST_F(RelayTest, AnswersTheSingleMessages) {
    FakeModule module(network);
    ASSERT_NE(module.mainClient, 0u);
    EXPECT_NE(module.Bind(), 0);
    EXPECT_EQ(
        module.platform->SendMessage(module.mainClient, module.single, gk::kSingleHeartbeat, 0),
        -3);
    EXPECT_NE(module.platform->SendMessage(module.mainClient, module.single, gk::kSingleHandBack,
                                           gk::kHandBackLParam),
              0);
    // Read without a Pump, so the callback must have run inside the send.
    EXPECT_EQ(handedBack, 1);
}

TEST_F(RelayTest, DeliversTheAccountRecordOnBindThenRelaysBothWays) {
    FakeModule module(network);
    module.Bind();
    EXPECT_TRUE(module.received.empty());  // not inside the bind itself
    EXPECT_NE(module.Send(gk::kKindClient, "command=CLIENTINIT"), 0);
    EXPECT_NE(module.Send(gk::kKindServer, "command=CLIENTINITANSWER&answer=ok"), 0);
    Pump();
    // The two texts were sent before anything was pumped, yet the account record still has to come
    // out first.
    ASSERT_EQ(module.received.size(), 3u);
    EXPECT_EQ(module.received[0].kind, gk::kKindAccount);
    auto record =
        gk::ParseAccountRecord(module.received[0].text.data(), module.received[0].text.size());
    ASSERT_TRUE(record);
    EXPECT_STREQ(record->user, "Bob");
    EXPECT_STREQ(record->mode, "OFFLINE");
    EXPECT_EQ(double{record->balance}, 500);
    // A request goes back in as the server side's, an answer as the client side's.
    EXPECT_EQ(module.received[1].kind, gk::kKindServer);
    // The length is given so that the terminator is part of the expected string: 18 characters and
    // a zero make 19, and likewise 34 and one make 35 below.
    EXPECT_EQ(module.received[1].text, std::string("command=CLIENTINIT\0", 19));
    EXPECT_EQ(module.received[2].kind, gk::kKindClient);
    EXPECT_EQ(module.received[2].text, std::string("command=CLIENTINITANSWER&answer=ok\0", 35));
}

TEST_F(RelayTest, RefusedDeliveryIsOfferedAgainInOrder) {
    FakeModule module(network);
    module.Bind();
    Pump();
    module.received.clear();
    // The kinds swap on the way through: what the module sends as kKindClient comes back as
    // kKindServer, so this is the kind to refuse. Six is enough to outlast the sends and wake-ups
    // before the first check.
    module.refuse[gk::kKindServer] = 6;
    module.Send(gk::kKindClient, "n=1");
    module.Send(gk::kKindClient, "n=2");
    Pump();  // every wake-up offers the first again; the second waits behind it
    EXPECT_TRUE(module.received.empty());
    EXPECT_TRUE(relay->HasPending());
    int flushes = 0;
    // The cap turns a relay that never delivers into a failed check instead of an endless loop.
    while (module.received.size() < 2 && flushes < 10) {
        relay->Flush();  // the short timer
        ++flushes;
    }
    // Each refusal was used up, so the first text really was offered again and again until it was
    // taken.
    EXPECT_EQ(module.refuse[gk::kKindServer], 0);
    ASSERT_EQ(module.received.size(), 2u);
    EXPECT_EQ(module.received[0].text.substr(0, 3), "n=1");
    EXPECT_EQ(module.received[1].text.substr(0, 3), "n=2");
    EXPECT_FALSE(relay->HasPending());
}

TEST_F(RelayTest, OneSideWaitingDoesNotHoldUpTheOther) {
    FakeModule module(network);
    module.Bind();
    Pump();
    module.received.clear();
    module.refuse[gk::kKindServer] = 1000;  // the server side stays busy
    module.Send(gk::kKindClient, "to=server");
    module.Send(gk::kKindServer, "to=client");
    Pump();
    ASSERT_EQ(module.received.size(), 1u);
    EXPECT_EQ(module.received[0].kind, gk::kKindClient);
    module.refuse[gk::kKindServer] = 0;
    // One flush is enough once the side accepts again.
    relay->Flush();
    ASSERT_EQ(module.received.size(), 2u);
    EXPECT_EQ(module.received[1].kind, gk::kKindServer);
}

TEST_F(RelayTest, RefusesWhatItCannotRelay) {
    FakeModule stranger(network);
    EXPECT_EQ(stranger.Send(gk::kKindClient, "command=X"), 0);  // never bound
    FakeModule module(network);
    module.Bind();
    module.refuse[gk::kKindServer] = 1 << 20;
    std::size_t taken = 0;
    // No delivery is accepted, so the queue only grows. The relay must take exactly kMaxPending
    // texts and answer 0 to the last five.
    for (std::size_t i = 0; i < lobby::RelayCore::kMaxPending + 5; ++i)
        taken += module.Send(gk::kKindClient, "command=X") != 0;
    EXPECT_EQ(taken, lobby::RelayCore::kMaxPending);
    gk::AccountRecord record;
    // Claims 10 bytes, fewer than an account record has. It must be refused as a whole, and no
    // balance may be reported from it.
    plat::COPYDATASTRUCT shortRecord{gk::kKindAccount, 10, &record};
    EXPECT_EQ(module.platform->SendMessage(module.mainClient, plat::WM_COPYDATA, 0,
                                           reinterpret_cast<plat::LPARAM>(&shortRecord)),
              0);
    EXPECT_TRUE(balances.empty());
}

TEST_F(RelayTest, FetchesTheBalanceAndNoticesAModuleThatVanished) {
    auto module = std::make_unique<FakeModule>(network);
    module->Bind();
    Pump();
    module->balance = 812.75;
    ASSERT_EQ(relay->Modules().size(), 1u);
    // The request, the module's answering record and the callback all happen within this call,
    // which is why no Pump follows. 812.75 is exact in binary, so it compares equal.
    EXPECT_TRUE(relay->RequestBalance(relay->Modules()[0]));
    EXPECT_THAT(balances, ElementsAre(812.75));
    module.reset();  // killed: no hand-back
    // Here the relay finds out: the flush drops the module and reports it once, with false.
    relay->Flush();
    EXPECT_THAT(gone, ElementsAre(false));
    EXPECT_TRUE(relay->Modules().empty());
}

TEST_F(RelayTest, ABindNamingAWindowOtherThanThePeersOwnIsRefused) {
    FakeModule victim(network);
    ASSERT_NE(victim.Bind(), 0);
    Pump();
    ASSERT_EQ(relay->Modules().size(), 1u);
    // The victim's window under the handle the relay knows it by, kept to be named as a bare
    // number below and to check the list afterwards.
    const plat::HWND victimOnRelay = relay->Modules()[0];
    victim.received.clear();

    // A peer on the wire, naming a window that is not its own as a plain number.
    auto hostileTransport = network.NewTransport();
    auto channel = hostileTransport->Connect(plat::PublishedClassName(gk::kMainClientClass));
    ASSERT_TRUE(channel);
    struct Case {
        const char* name;
        plat::HWND named;
    };
    // In each case lParam carries a handle without any mark saying whose it is: one the relay
    // owns, one belonging to another peer, and one that matches nothing.
    for (const Case& c :
         {Case{"the relay's own window", relay->window()},
          Case{"another game's window", victimOnRelay}, Case{"no window at all", 0x7777}}) {
        SCOPED_TRACE(c.name);
        plat::WireMessage bind;
        bind.registeredName = gk::kSingleMessageName;
        bind.wParam = gk::kSingleBind;
        bind.lParam = static_cast<plat::LPARAM>(c.named);
        // Send returns an optional, so this also requires that an answer came back; a missing
        // answer would not equal 0.
        EXPECT_EQ(hostileTransport->Send(*channel, bind, 1000), 0);
        // Gives a session opened by mistake the chance to deliver its record before the lists are
        // checked.
        Pump();
        EXPECT_EQ(relay->Modules(), std::vector<plat::HWND>{victimOnRelay});
    }
    // The victim's session went on untouched: no second record, its messages relayed.
    EXPECT_NE(victim.Send(gk::kKindClient, "n=1"), 0);
    Pump();
    // The record from the first bind was cleared above, so a second one would make this two.
    ASSERT_EQ(victim.received.size(), 1u);
    EXPECT_EQ(victim.received[0].kind, gk::kKindServer);

    // Naming itself, the same peer binds.
    plat::WireMessage own;
    own.registeredName = gk::kSingleMessageName;
    own.wParam = gk::kSingleBind;
    own.lParam = 0x10000;
    // Marks lParam as the sender's own window. That mark, and not the number itself, is what sets
    // this bind apart from the refused ones.
    own.windowRefs = plat::WireMessage::kLParamIsSender;
    EXPECT_NE(hostileTransport->Send(*channel, own, 1000), 0);
    EXPECT_EQ(relay->Modules().size(), 2u);
}

TEST_F(RelayTest, ClosedConnectionsLeaveNothingBehind) {
    FakeModule stays(network);
    stays.Bind();
    // Each round's module is destroyed at the end of the loop body, which closes its connection.
    // With 2000 rounds, an entry left behind per connection would stand out in the counts below.
    for (int cycle = 0; cycle < 2000; ++cycle) {
        FakeModule passing(network);
        ASSERT_NE(passing.Bind(), 0);
        ASSERT_EQ(passing.platform->SendMessage(passing.mainClient, passing.single,
                                                gk::kSingleHeartbeat, 0),
                  -3);
    }
    relay->Flush();
    EXPECT_EQ(relay->Modules().size(), 1u);
    // Only the connection to the module that stayed may remain, seen from the relay's end here and
    // from the module's end next.
    EXPECT_EQ(relayPlatform->RemoteCount(), 1u);
    EXPECT_EQ(stays.platform->RemoteCount(), 1u);
    EXPECT_EQ(stays.platform->SendMessage(stays.mainClient, stays.single, gk::kSingleHeartbeat, 0),
              -3);
}

class AsyncRelayTest : public RelayTest {
  protected:
    AsyncRelayTest() : RelayTest(true) {}
    // The cast holds because this fixture always asks the base for results that come later.
    LaterTransport& later() { return static_cast<LaterTransport&>(*relayTransport); }
    // Binds and takes the account record.
    std::unique_ptr<FakeModule> Bound() {
        auto module = std::make_unique<FakeModule>(network);
        module->Bind();
        Pump();
        EXPECT_EQ(module->received.size(), 1u);
        module->received.clear();
        return module;
    }
    std::vector<std::string> Texts(const FakeModule& module, std::uintptr_t kind) {
        std::vector<std::string> texts;
        for (const Received& r : module.received)
            if (r.kind == kind)
                texts.push_back(r.text.substr(0, r.text.find('\0')));
        return texts;
    }
};

TEST_F(AsyncRelayTest, OneDeliveryPerKindOnItsWayAndOrderKept) {
    auto module = Bound();
    for (const char* text : {"n=1", "n=2", "n=3"}) module->Send(gk::kKindClient, text);
    module->Send(gk::kKindServer, "a=1");
    // The first of each kind left from inside the module's send; the rest wait for it.
    EXPECT_EQ(later().OnTheWay(), 2u);
    EXPECT_TRUE(module->received.empty());
    for (int round = 0; round < 10 && later().OnTheWay() > 0; ++round) {
        // The result for n=1 lets n=2 leave, and the result for n=2 lets n=3 leave. Each starts
        // only after the one before it was answered, so the order cannot change.
        Pump();
        EXPECT_LE(later().OnTheWay(), 1u);  // only the server side has more
    }
    EXPECT_THAT(Texts(*module, gk::kKindServer), ElementsAre("n=1", "n=2", "n=3"));
    EXPECT_THAT(Texts(*module, gk::kKindClient), ElementsAre("a=1"));
    // Three texts one way and one the other. The account record that Bound already took is not
    // counted as relayed.
    EXPECT_EQ(relayed, 4);
    EXPECT_FALSE(relay->HasPending());
}

TEST_F(AsyncRelayTest, ARefusedDeliveryWaitsForAWakeUpOrTheTimerThenGoesOnce) {
    auto module = Bound();
    module->refuse[gk::kKindServer] = 1;
    module->Send(gk::kKindClient, "n=1");
    Pump();  // refused after the module's wake-up was handled
    Pump();  // and its own result is no reason to offer it again
    // Used up by the one offer. A second offer would have been accepted and would show in
    // received.
    EXPECT_EQ(module->refuse[gk::kKindServer], 0);
    EXPECT_TRUE(module->received.empty());
    EXPECT_EQ(later().OnTheWay(), 0u);
    EXPECT_TRUE(relay->HasPending());
    // Being accepted, this send also posts a wake-up, which waits in the relay's queue until the
    // loop below pumps.
    module->Send(gk::kKindClient, "n=2");
    EXPECT_EQ(later().OnTheWay(), 0u) << "n=2 waits behind n=1";
    for (int round = 0; round < 10 && relay->HasPending(); ++round) Pump();  // the wake-up
    EXPECT_THAT(Texts(*module, gk::kKindServer), ElementsAre("n=1", "n=2"));

    // The same refusal again, but this time with no later send to wake the relay, so only the
    // timer can bring the text back.
    module->refuse[gk::kKindServer] = 1;
    module->Send(gk::kKindClient, "n=3");
    Pump();
    EXPECT_EQ(later().OnTheWay(), 0u);
    relay->Flush();  // the timer
    // The flush offers the text again but does not wait for the result; the Pump after it does the
    // delivering.
    EXPECT_EQ(later().OnTheWay(), 1u);
    Pump();
    EXPECT_THAT(Texts(*module, gk::kKindServer), ElementsAre("n=1", "n=2", "n=3"));
    EXPECT_FALSE(relay->HasPending());
}

TEST_F(AsyncRelayTest, ABusySideHoldsUpNeitherTheOtherSideNorOtherModules) {
    auto busy = Bound();
    auto other = Bound();
    busy->refuse[gk::kKindServer] = 1 << 20;
    busy->Send(gk::kKindClient, "to=server");
    busy->Send(gk::kKindServer, "to=client");
    other->Send(gk::kKindClient, "other=1");
    // Each flush offers the busy side its text once more, so the other deliveries have to get
    // through in spite of repeated refusals.
    for (int round = 0; round < 5; ++round) {
        relay->Flush();
        Pump();
    }
    EXPECT_THAT(Texts(*busy, gk::kKindClient), ElementsAre("to=client"));
    EXPECT_TRUE(Texts(*busy, gk::kKindServer).empty());
    EXPECT_THAT(Texts(*other, gk::kKindServer), ElementsAre("other=1"));
    // Still true because of the one text the busy side keeps refusing.
    EXPECT_TRUE(relay->HasPending());
}

TEST_F(AsyncRelayTest, TheRecordGoesFirstEvenWhenItWasRefused) {
    auto module = std::make_unique<FakeModule>(network);
    module->refuse[gk::kKindAccount] = 1;  // not running yet
    module->Bind();
    Pump();
    EXPECT_TRUE(module->received.empty());
    module->Send(gk::kKindClient, "command=CLIENTINIT");
    // The wake-up posted by the send above gets the refused record offered again; the text may
    // follow only once the record was taken.
    for (int round = 0; round < 10 && relay->HasPending(); ++round) Pump();
    ASSERT_EQ(module->received.size(), 2u);
    EXPECT_EQ(module->received[0].kind, gk::kKindAccount);
    EXPECT_EQ(module->received[1].kind, gk::kKindServer);
}

TEST_F(AsyncRelayTest, AModuleThatVanishesWithADeliveryOnItsWayGetsNothingMore) {
    struct Case {
        const char* name;
        bool whileHandling;  // gone from inside its handler of the delivery, or before it
    };
    for (const Case& c : {Case{"before it arrives", false}, Case{"while handling it", true}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, so the first case's report must not count for the second.
        gone.clear();
        auto module = Bound();
        module->Send(gk::kKindClient, "n=1");
        module->Send(gk::kKindClient, "n=2");
        // Only n=1 has left; n=2 waits for its result and must never be delivered.
        ASSERT_EQ(later().OnTheWay(), 1u);
        FakeModule* raw = module.get();
        if (c.whileHandling) {
            // The window disappears while the relay still waits for the result of this very
            // delivery. The hook lives inside the module, so the raw pointer stays valid as long
            // as the hook does.
            raw->onCopyData = [raw] { raw->platform->DestroyWindow(raw->window); };
        } else {
            // The delivery is still held by the transport and now heads for a module that no
            // longer exists.
            module.reset();
        }
        for (int round = 0; round < 5; ++round) {
            Pump();
            relay->Flush();
        }
        // Reported once, although five rounds of pumping and flushing followed.
        EXPECT_THAT(gone, ElementsAre(false));
        EXPECT_FALSE(relay->HasPending());
        EXPECT_EQ(later().OnTheWay(), 0u);
        // Null when the module vanished before arrival, so there is nothing to look into.
        // Otherwise n=1 was recorded before the hook destroyed the window.
        if (module) {
            EXPECT_THAT(Texts(*module, gk::kKindServer), ElementsAre("n=1"));
        }
    }
}

TEST_F(AsyncRelayTest, BindingAgainForgetsWhatWasOnItsWay) {
    auto module = Bound();
    module->Send(gk::kKindClient, "n=1");
    // A new session starts while n=1 is held. It cannot be called back and still arrives, but its
    // result belongs to the old session.
    module->Bind();
    module->Send(gk::kKindClient, "n=2");  // the result for n=1 must not count for it
    for (int round = 0; round < 10 && relay->HasPending(); ++round) Pump();
    // The order is n=1 from the old session, then the new record, then n=2. Had the late result
    // been counted for the new session, n=2 could have been dropped or sent too early.
    ASSERT_EQ(module->received.size(), 3u);
    EXPECT_EQ(module->received[1].kind, gk::kKindAccount);
    EXPECT_THAT(Texts(*module, gk::kKindServer), ElementsAre("n=1", "n=2"));
}

TEST_F(AsyncRelayTest, AResultAfterTheRelayIsGoneIsIgnored) {
    auto module = Bound();
    module->Send(gk::kKindClient, "n=1");
    ASSERT_EQ(later().OnTheWay(), 1u);
    // The transport still holds the done for n=1, which now outlives the relay that passed it and
    // must not touch it when it runs.
    relay.reset();
    relayTransport->Pump(0);                 // its window's messages would reach the core itself
    EXPECT_EQ(module->received.size(), 1u);  // it arrived; nobody was left to hear back
}

}  // namespace
