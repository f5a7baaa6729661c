// The relay core against a scripted module window in another in-process "process".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>

#include "ModuleRig.h"
#include "gamekit/messaging/MainClientLink.h"

namespace {

using testing::ElementsAre;

struct Received {
    std::uintptr_t kind;
    std::string text;  // copy data as it came, terminator included
};

// A module window that records what the main client delivers and takes or refuses it.
class FakeModule {
  public:
    explicit FakeModule(plat::InProcessNetwork& network) : transport_(network.NewTransport()) {
        plat::HeadlessPlatform::Options options;
        options.transport = transport_.get();
        platform = std::make_unique<plat::HeadlessPlatform>(options);
        single = platform->RegisterWindowMessage(gk::kSingleMessageName);
        plat::WindowClass cls;
        cls.name = "Fake Module";
        cls.proc = [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            return Proc(h, m, w, l);
        };
        platform->RegisterClass(cls);
        window = platform->CreateWindow({cls.name, cls.name, 0, 0, 0, 640, 480});
        mainClient = platform->FindWindow(gk::kMainClientClass);
    }
    plat::LRESULT Bind() {
        return platform->SendMessage(mainClient, single, gk::kSingleBind,
                                     static_cast<plat::LPARAM>(window));
    }
    plat::LRESULT Send(std::uintptr_t kind, std::string text) {
        plat::COPYDATASTRUCT cds{kind, static_cast<std::uint32_t>(text.size() + 1), text.c_str()};
        plat::LRESULT r = platform->SendMessage(mainClient, plat::WM_COPYDATA, window,
                                                reinterpret_cast<plat::LPARAM>(&cds));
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
    double balance = 0;

  private:
    plat::LRESULT Proc(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
        if (m == plat::WM_COPYDATA) {
            const auto* cds = reinterpret_cast<const plat::COPYDATASTRUCT*>(l);
            if (refuse[cds->dwData] > 0) {
                --refuse[cds->dwData];
                return 0;
            }
            received.push_back(
                {cds->dwData, std::string(static_cast<const char*>(cds->lpData), cds->cbData)});
            return 1;
        }
        if (m == single && w == gk::kSingleBalanceRequest) {
            gk::AccountRecord record;
            record.balance = balance;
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
    RelayTest() {
        plat::HeadlessPlatform::Options options;
        options.transport = relayTransport.get();
        relayPlatform = std::make_unique<plat::HeadlessPlatform>(options);
        lobby::RelayCore::Callbacks cb;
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
        cb.onHandedBack = [this](plat::HWND) { ++handedBack; };
        relay = std::make_unique<lobby::RelayCore>(*relayPlatform, cb);
        EXPECT_TRUE(relay->Open());
    }
    void Pump() {
        plat::MSG msg;
        while (relayPlatform->PeekMessage(&msg, true)) relayPlatform->DispatchMessage(msg);
    }

    plat::InProcessNetwork network;
    std::unique_ptr<plat::InProcessTransport> relayTransport = network.NewTransport();
    std::unique_ptr<plat::HeadlessPlatform> relayPlatform;
    std::unique_ptr<lobby::RelayCore> relay;
    std::vector<double> balances;
    std::vector<bool> gone;
    int handedBack = 0;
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
    EXPECT_EQ(handedBack, 1);
}

TEST_F(RelayTest, DeliversTheAccountRecordOnBindThenRelaysBothWays) {
    FakeModule module(network);
    module.Bind();
    EXPECT_TRUE(module.received.empty());  // not inside the bind itself
    EXPECT_NE(module.Send(gk::kKindClient, "command=CLIENTINIT"), 0);
    EXPECT_NE(module.Send(gk::kKindServer, "command=CLIENTINITANSWER&answer=ok"), 0);
    Pump();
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
    EXPECT_EQ(module.received[1].text, std::string("command=CLIENTINIT\0", 19));
    EXPECT_EQ(module.received[2].kind, gk::kKindClient);
    EXPECT_EQ(module.received[2].text, std::string("command=CLIENTINITANSWER&answer=ok\0", 35));
}

TEST_F(RelayTest, RefusedDeliveryIsOfferedAgainInOrder) {
    FakeModule module(network);
    module.Bind();
    Pump();
    module.received.clear();
    module.refuse[gk::kKindServer] = 6;
    module.Send(gk::kKindClient, "n=1");
    module.Send(gk::kKindClient, "n=2");
    Pump();  // every wake-up offers the first again; the second waits behind it
    EXPECT_TRUE(module.received.empty());
    EXPECT_TRUE(relay->HasPending());
    int flushes = 0;
    while (module.received.size() < 2 && flushes < 10) {
        relay->Flush();  // the short timer
        ++flushes;
    }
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
    for (std::size_t i = 0; i < lobby::RelayCore::kMaxPending + 5; ++i)
        taken += module.Send(gk::kKindClient, "command=X") != 0;
    EXPECT_EQ(taken, lobby::RelayCore::kMaxPending);
    gk::AccountRecord record;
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
    EXPECT_TRUE(relay->RequestBalance(relay->Modules()[0]));
    EXPECT_THAT(balances, ElementsAre(812.75));
    module.reset();  // killed: no hand-back
    relay->Flush();
    EXPECT_THAT(gone, ElementsAre(false));
    EXPECT_TRUE(relay->Modules().empty());
}

}  // namespace
