// The cashier's client and a server in a module on the rig: the shell, a main client that
// relays every message, the account record on bind, and a view that keeps what the client
// asked it to show and answers the payment dialog as each test scripts it. The server is
// the local account server, or a scripted casino server answering by command. Free of the
// test framework, so that the fuzz targets use it too.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Cash/client/CashierSession.h"
#include "Cash/client/CashierView.h"
#include "Cash/module/Registration.h"
#include "Cash/server/LocalAccountServer.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/TagList.h"
#include "gamekit/shell/Game.h"
#include "gamekit/shell/ModuleContext.h"
#include "tools/rig/ModuleRig.h"

namespace cashtest {

// The dialogs as each test scripts them, and what the client handed them.
class FakeDialogs : public cash::CashierDialogs {
  public:
    struct DialogSeen {
        cash::DialogMode mode;
        bool offline;
        std::string userName;
        cash::AccountFigures figures;
        cash::PageLimits limits;
        cash::AcceptedCards accepted;
        std::string pin, address2, state;
        bool cardOnFile;
    };
    using DialogScript =
        std::function<cash::DialogResult(const cash::PaymentDialogRequest&, cash::OrderForm&)>;

    cash::DialogResult ShowPaymentDialog(const cash::PaymentDialogRequest& r,
                                         cash::OrderForm& form) override {
        dialogs.push_back({r.mode, r.offline, std::string(r.userName), r.figures, r.limits,
                           r.acceptedCards, std::string(r.user.pin.view()),
                           std::string(r.user.address2.view()), std::string(r.user.state.view()),
                           form.cardOnFile});
        if (scripts.empty())
            return fallback ? fallback(r, form) : cash::DialogResult::kNotAccepted;
        DialogScript script = std::move(scripts.front());
        scripts.pop_front();
        return script(r, form);
    }
    void ShowAccountLog(const cash::AccountLogView& log) override { logs.push_back(log); }

    std::vector<DialogSeen> dialogs;
    std::deque<DialogScript> scripts;
    DialogScript fallback;  // for a dialog no script is left for
    std::vector<cash::AccountLogView> logs;
};

// What the client asked the screen to show, in order, and the dialogs.
class FakeView final : public cash::CashierScreen, public FakeDialogs {
  public:
    struct Panel {
        std::string title, text;
    };

    void ShowMainScreen(const cash::MainScreenFigures& f) override {
        mainScreens.push_back(f);
        waiting = false;
        animated = false;
    }
    void EnableButtons(cash::ButtonSet b) override { buttons = b; }
    void StartWaiting(bool withAnimation) override {
        waiting = true;
        animated = withAnimation;
    }
    void StopAnimation() override { animated = false; }
    void ShowPanel(std::string_view title, std::string_view text) override {
        panels.push_back({std::string(title), std::string(text)});
        countdown = 50;
    }
    void ShowTransactionLine(std::string_view text) override {
        transactionLines.emplace_back(text);
    }
    void SetCountdown(int frames) override { countdown = frames; }
    int Countdown() const override { return countdown; }

    // One frame of the screen's animation.
    void Tick() {
        if (countdown > 0)
            --countdown;
    }

    std::vector<cash::MainScreenFigures> mainScreens;
    cash::ButtonSet buttons{cash::ScreenButton::kHelp};  // none disabled yet
    bool waiting = false;
    bool animated = false;
    std::vector<Panel> panels;
    std::vector<std::string> transactionLines;
    int countdown = 0;
};

// The dialog ends on `page` with these fields saved.
inline FakeDialogs::DialogScript Order(cash::DialogResult result, int page, std::string amount,
                                       std::function<void(cash::OrderForm&)> fill = {}) {
    return [=](const cash::PaymentDialogRequest&, cash::OrderForm& form) {
        form.page = page;
        form.amount = amount;
        if (fill)
            fill(form);
        return result;
    };
}

// The casino's answers to the online start-up, in its order.
inline const std::string kUser =
    "command=GETUSER&answer=ok&pin=PIN987654321&name=Carol+Smith&address1=1+High+Street&"
    "address2=+-+&address3=Flat+2&zipcode=12345&town=Springfield&state=%2F%2F&country=Freedonia";
inline const std::string kCards =
    "command=GETVALIDCARDS&answer=ok&type=visa&other=MasterCard&type=JCB";
inline const std::string kAccount =
    "command=GETACCOUNTINFO&answer=ok&ACCOUNTSUM=750.250000&securitylimit=100.000000&"
    "currentsecuritylimit=60.000000&maxdepositper30days=5000.000000&maxwithdrawper30days=4000."
    "000000&maxdeposit=1000.000000&maxwithdraw=900.000000&max24hourcarddeposit=300.000000&"
    "max24hourcarddepositcount=3";
inline const std::string kLimits =
    "command=GETORDERTYPEINFO&answer=ok&mindeposit=999&type=CREDITCARD&mindeposit=20&"
    "maxdeposit=0&depositservice=2.5&type=bankdraft&minwithdraw=50&maxwithdraw=2000&"
    "withdrawservice=5&type=westernunion&mindeposit=garbage&type=wiretransfer&mindeposit=100";
inline const std::string kNoCard = "command=GETCREDITCARDINFO&answer=fail";
inline const std::vector<std::string> kStartUp{"GETUSER", "GETVALIDCARDS", "GETACCOUNTINFO",
                                               "GETORDERTYPEINFO", "GETCREDITCARDINFO"};

// A casino's server that answers each request with what `answer` gives for it; a request
// it gives nothing for stays unanswered.
class AnsweringCasino {
  public:
    using Answer = std::function<std::optional<std::string>(const gk::TagList& request)>;
    explicit AnsweringCasino(Answer answer) : answer_(std::move(answer)) {}

    int Step(gk::Endpoint& ep) {
        ep.RetryWake();
        if (sending_) {
            sending_ = ep.Send() != 1;
            return 0;
        }
        if (ep.CanSend() == 0 || ep.HasMessage() == 0)
            return 0;
        std::optional<std::string> text = answer_(ep.recvList());
        if (!text)
            return 0;
        ep.ReleaseMessage();
        ep.BeginMessage();
        ep.ReplaceSendList(*text);
        sending_ = ep.Send() != 1;
        return 0;
    }

  private:
    Answer answer_;
    bool sending_ = false;
};

// The casino's server as the tests script it: each command is answered with the next
// text queued for it; a command with nothing queued is not answered.
class ScriptedCasino {
  public:
    ScriptedCasino() = default;
    ScriptedCasino(const ScriptedCasino&) = delete;  // its server answers from this one
    ScriptedCasino& operator=(const ScriptedCasino&) = delete;

    std::map<std::string, std::deque<std::string>> answers;
    std::vector<gk::TagList> requests;

    int Step(gk::Endpoint& ep) { return server_.Step(ep); }

  private:
    std::optional<std::string> Next(const gk::TagList& request) {
        const std::string* command = request.ValueOf("command");
        auto queued = answers.find(command != nullptr ? *command : std::string());
        if (queued == answers.end() || queued->second.empty())
            return std::nullopt;
        requests.push_back(request);
        std::string text = std::move(queued->second.front());
        queued->second.pop_front();
        return text;
    }

    AnsweringCasino server_{[this](const gk::TagList& request) { return Next(request); }};
};

class CashierTestGame final : public gk::Game {
  public:
    // A remote casino's server step; without one, the local account server serves.
    using Remote = std::function<int(gk::Endpoint&)>;
    explicit CashierTestGame(Remote remote) : remote_(std::move(remote)) {}

    bool CreateClientState(gk::ModuleContext& ctx) override {
        session = std::make_unique<cash::CashierSession>(ctx, view, view);
        return true;
    }
    int ClientStep(gk::ModuleContext&) override { return session->Step(); }
    bool ServerInit(gk::ModuleContext& ctx) override {
        server = std::make_unique<cash::LocalAccountServer>(ctx.account);
        return true;
    }
    int ServerStep(gk::ModuleContext& ctx, int) override {
        return remote_ ? remote_(ctx.serverEndpoint) : server->Step(ctx.serverEndpoint);
    }
    void AccountRecordArrived(gk::ModuleContext&) override { session->AccountRecordArrived(); }
    void SetQuitRequest(gk::ModuleContext&, bool on) override {
        if (on)
            session->RequestEnd();
    }
    void AnimateAndPresent(gk::ModuleContext&) override { view.Tick(); }

    FakeView view;
    std::unique_ptr<cash::CashierSession> session;
    std::unique_ptr<cash::LocalAccountServer> server;

  private:
    Remote remote_;
};

inline gk::AccountRecord Account(const char* user, const char* mode, double balance) {
    gk::AccountRecord record;
    std::strncpy(record.user, user, sizeof record.user - 1);
    std::strncpy(record.mode, mode, sizeof record.mode - 1);
    record.balance = balance;
    return record;
}

// A cashier module on the rig: offline against its own server, or online against `casino`.
class CashierRig {
  public:
    // Without its own relay, the rig's transport is for a main client of the test's.
    explicit CashierRig(gk::AccountRecord account, ScriptedCasino* casino = nullptr,
                        bool withRelay = true)
        : CashierRig(account, RemoteOf(casino), withRelay) {}
    CashierRig(gk::AccountRecord account, CashierTestGame::Remote remote, bool withRelay = true)
        : rig(Options(account, withRelay), [remote](plat::Platform&) {
              return std::make_unique<CashierTestGame>(remote);
          }) {}

    static CashierTestGame::Remote RemoteOf(ScriptedCasino* casino) {
        if (casino == nullptr)
            return {};
        return [casino](gk::Endpoint& ep) { return casino->Step(ep); };
    }
    static rig::RigOptions Options(const gk::AccountRecord& account, bool withRelay = true) {
        rig::RigOptions options;
        options.params = cash::kCashierParams;
        options.code = "Cash";
        options.account = account;
        options.withRelay = withRelay;
        return options;
    }

    CashierTestGame& game() { return static_cast<CashierTestGame&>(rig.Game()); }
    cash::CashierSession& session() { return *game().session; }
    FakeView& view() { return game().view; }
    cash::SessionState state() { return session().state(); }

    bool Start() { return rig.Start(); }
    // Frames until the session is in `state`; false when it never gets there.
    bool WaitState(cash::SessionState want, int maxFrames = 500) {
        for (int i = 0; i < maxFrames && !rig.ended; ++i) {
            if (state() == want)
                return true;
            rig.Frames(1);
        }
        return !rig.ended && state() == want;
    }
    bool ToMainScreen() { return WaitState(cash::SessionState::kIdle); }
    // The requests the module sent, by command.
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        for (const rig::Relayed& r : rig.events.relayed)
            if (r.kind == 1)
                out.push_back(rig::CommandOf(r.text));
        return out;
    }
    // The last request with this command, decoded.
    gk::TagList Sent(const std::string& command) const {
        gk::TagList found;
        for (const rig::Relayed& r : rig.events.relayed) {
            if (r.kind == 1 && rig::CommandOf(r.text) == command) {
                found = gk::TagList();
                found.Decode(r.text);
            }
        }
        return found;
    }
    const std::vector<plat::MessageBoxRecord>& Boxes() { return rig.platform->MessageBoxes(); }
    // What the main client reads back when it asks for the balance.
    std::optional<double> BalanceReported() {
        if (rig.events.bound.empty() || !rig.relay->RequestBalance(rig.events.bound.back()))
            return std::nullopt;
        const double balance = rig.events.balances.back().balance;
        return balance;
    }
    // The balance the module's account record holds now (a packed field, read by value).
    double Balance() const {
        const double balance = rig.ctx->account.balance;
        return balance;
    }

    rig::ModuleRig rig;
};

}  // namespace cashtest
