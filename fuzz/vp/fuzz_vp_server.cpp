// libFuzzer target: request sequences for the Video Poker server, sent from a client
// endpoint joined to the server's, with the server stepped after each. Every answer must be
// "ok" or "fail" with an errormsg; after a "fail" every step returns -2 and nothing more is
// answered, after the client has left every step returns -1; the balance is never negative
// and moves only by won - stake at a final deal or by the stake forfeited after a failure.
//
// Input: optionally "R" and 552 bytes that replace the server's record (a damaged saved
// game), then lines, each one request:
//   "a".."f" + tags   CLIENTINIT, BEGINPLAY, FIRSTDEAL, FINALDEAL, ENDPLAY, CLIENTEXIT, with
//                     the rest of the line form-encoded tags after the command
//   "~"               nothing sent, and the answers of these steps are left unread
//   anything else     the whole line is the form-encoded message
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "VP/protocol/Texts.h"
#include "VP/server/Server.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/server/Money.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_vp_server: %s\n", what);
        std::abort();
    }
}

constexpr std::string_view kCommands[] = {gk::frame::kClientInit, gk::frame::kBeginPlay,
                                          gk::frame::kFirstDeal,  vp::txt::kFinalDeal,
                                          gk::frame::kEndPlay,    gk::frame::kClientExit};
constexpr int kStepsPerLine = 4;

class Session {
  public:
    explicit Session(bool damaged) : damaged_(damaged) {
        client_.Init(gk::msg::kClientOutLog, gk::msg::kClientInLog);
        serverEp_.Init(gk::msg::kServerOutLog, gk::msg::kServerInLog);
        gk::ConnectLoopback(client_, serverEp_);
    }

    vp::Server& server() { return server_; }

    void Line(std::string_view line) {
        const bool holdBack = !line.empty() && line[0] == '~';
        if (!holdBack)
            Compose(line);
        Steps(!holdBack);
    }

    // Steps without a new request, reading the answers.
    void Idle() { Steps(true); }

  private:
    void Compose(std::string_view line) {
        if (client_.BeginMessage() == 0)
            return;  // the last request is still unsent
        gk::TagList tags;
        if (!line.empty() && line[0] >= 'a' && line[0] <= 'f') {
            client_.SetCommand(kCommands[line[0] - 'a']);
            tags.Decode(line.substr(1));
        } else {
            tags.Decode(line);
        }
        for (const gk::Tag* t = tags.First(); t != nullptr; t = tags.Next(t)) {
            client_.AddTag(t->name());
            client_.SetTagValue(t->value());
        }
    }

    void Steps(bool read) {
        client_.Send();  // refused while the server holds a request; offered again below
        for (int i = 0; i < kStepsPerLine; ++i) {
            Step();
            if (read && client_.HasMessage() != 0)
                client_.ReleaseMessage();
            client_.Send();
        }
    }

    void Step() {
        const vp::VPServerState& record = server_.record();
        const int before = record.state;
        const double balance = balance_;
        const bool held = client_.recvAllocated() == gk::Endpoint::kRecvHolding;
        const int result = server_.ServerStep(serverEp_, 1);
        Check(result == 0 || result == -1 || result == -2, "a step result other than 0, -1, -2");
        if (failed_)
            Check(result == -2, "a step after a fail answer did not return -2");
        if (left_)
            Check(result == -1, "a step after the client left did not return -1");
        if (!held && client_.recvAllocated() == gk::Endpoint::kRecvHolding)
            CheckAnswer();
        left_ = left_ || result == -1;
        Check(!std::isnan(balance_) && balance_ >= 0, "the balance went negative");
        if (!damaged_)
            CheckMoney(before, balance);
    }

    // The balance moves only when a final deal is settled or a stake forfeited, by the stake
    // the first deal put at risk, kept here apart from the record.
    void CheckMoney(int before, double balance) {
        const int after = server_.record().state;
        double expected = balance;
        if (before == 5 && after == 6) {
            stake_ = server_.record().stake;
            Check(stake_ > 0 && stake_ <= balance, "a first deal staked what is not there");
        } else if (before == 25 && after == 26) {
            double won = 0;
            const std::string* text = serverEp_.sendList().ValueOf(vp::txt::kMoneyWon);
            Check(text != nullptr && std::sscanf(text->c_str(), "%lf", &won) == 1,
                  "a settled final deal without MONEYWON");
            expected = balance + won - stake_;
            stake_ = 0;
        } else if (before == 22 && after == 24) {
            if (stake_ <= balance)
                expected = balance - stake_;
            stake_ = 0;
        }
        Check(std::fabs(balance_ - expected) <= 1e-6 * std::fmax(1.0, std::fabs(balance)),
              "the balance moved by something other than a settlement or a forfeit");
    }

    void CheckAnswer() {
        Check(!failed_, "an answer after a fail answer");
        Check(!left_, "an answer after the client left");
        const gk::TagList& answer = client_.recvList();
        const std::string* verdict = answer.ValueOf(gk::msg::kAnswer);
        Check(verdict != nullptr && (*verdict == "ok" || *verdict == "fail"),
              "an answer neither ok nor fail");
        Check(answer.ValueOf(gk::msg::kCommand) != nullptr, "an answer without a command");
        if (*verdict == "fail") {
            Check(answer.ValueOf(gk::msg::kErrorMsg) != nullptr, "a fail answer without errormsg");
            failed_ = true;
        }
    }

    bool damaged_;
    bool failed_ = false;
    bool left_ = false;
    double balance_ = 3000.0;
    double stake_ = 0;  // at risk since the last first deal
    gk::LocalPlayMoney money_{balance_};
    gk::CardRandom random_{0};
    gk::ServerEnv env_{money_, random_, {}, {}};
    vp::Server server_{vp::txt::kGameName, env_};
    gk::Endpoint client_;
    gk::Endpoint serverEp_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t recordSize = sizeof(vp::VPServerState);
    const bool damaged = input.size() > recordSize && input[0] == 'R';
    Session session(damaged);
    if (damaged) {
        std::memcpy(session.server().RecordImage().data(), input.data() + 1, recordSize);
        input.remove_prefix(recordSize + 1);
    }
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        session.Line(line);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    // A few steps more: nothing may arrive after a failure or an exit.
    session.Idle();
    return 0;
}
