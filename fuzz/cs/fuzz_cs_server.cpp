// libFuzzer target: random request sequences (mostly the game's own commands, with random
// tags and values, in random order) fed to the Caribbean Stud server's endpoint while the
// server is stepped. Every answer must be "ok" or "fail" with an errormsg, an "ok" must answer
// the request it was given, and once a "fail" has gone out the server answers nothing more
// and every step returns -2. Optionally the server starts from arbitrary record bytes, as a
// damaged saved game would give it.
//
// Input: a flags byte (bit 0: the next 408 bytes are the record; bit 1: the link refuses
// the first offer of every answer), then operations, each led by one byte b:
//   b % 4 == 0 or 1: a request (see Request), then (b >> 2) % 4 steps;
//   b % 4 == 2: (next byte) % 16 steps;
//   b % 4 == 3: a raw text of (next byte) bytes handed to Receive as it is.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cs/server/Server.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/EndpointTransport.h"
#include "gamekit/messaging/TagList.h"
#include "gamekit/server/Money.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_cs_server: %s\n", what);
        std::abort();
    }
}

// Reads the input from the front; past its end every byte is 0.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Done() const { return pos_ >= size_; }
    unsigned Byte() { return pos_ < size_ ? data_[pos_++] : 0U; }
    std::string Text() {
        const std::size_t n = Byte() % 48;
        std::string out;
        for (std::size_t i = 0; i < n && !Done(); ++i) out.push_back(static_cast<char>(Byte()));
        return out;
    }
    void Fill(std::uint8_t* out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(Byte());
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

constexpr const char* kCommands[] = {"CLIENTINIT", "BEGINPLAY", "FIRSTDEAL", "PLAYERBET",
                                     "PLAYERSUR",  "ENDPLAY",   "CLIENTEXIT"};
constexpr const char* kLowerCommands[] = {"clientinit", "beginplay", "firstdeal", "playerbet",
                                          "playersur",  "endplay",   "clientexit"};
constexpr const char* kOtherCommands[] = {"heartbeat", "asyncmsg", "FIRSTDEALANSWER", ""};
constexpr const char* kTagNames[] = {"ANTE", "ante", "command", "answer", "MONEYAMOUNT"};
constexpr const char* kValues[] = {"5",   "10", "100",   "500", "4",         "501",
                                   "nan", "-5", "1e308", "",    "10.000000", "abc"};

// The server's link: every answer is decoded and checked here.
class AnswerCheck final : public gk::EndpointTransport {
  public:
    bool refuseFirstOffer = false;
    bool damagedRecord = false;
    bool failSent = false;
    // The commands of the requests taken and not yet answered, oldest first: a server
    // answers each at most once, in order.
    std::deque<std::string> requests;

    int SendText(const char* data, std::uint32_t size) override {
        Check(!failSent, "an answer after a fail");
        Check(size >= 1 && data[size - 1] == '\0', "answer without its terminator");
        if (refuseFirstOffer && !refused_) {
            refused_ = true;
            return 0;
        }
        refused_ = false;
        gk::TagList answer;
        answer.Decode(std::string_view(data, size - 1));
        const gk::Tag* first = answer.First();
        Check(first != nullptr && first->name() == "command", "answer does not begin with command");
        std::string request;
        if (!requests.empty()) {
            request = requests.front();
            requests.pop_front();
        }
        const std::string* result = answer.ValueOf("answer");
        Check(result != nullptr, "answer without an answer tag");
        if (*result == "fail") {
            const std::string* reason = answer.ValueOf("errormsg");
            Check(reason != nullptr && !reason->empty(), "fail without errormsg");
            failSent = true;
        } else {
            Check(*result == "ok", "answer neither ok nor fail");
            Check(damagedRecord || gk::EqualsNoCase(first->value(), request + "ANSWER"),
                  "ok answer for another request");
        }
        return 1;
    }
    int Activate() override { return 1; }
    void RetryWake() override {}
    int WakeDelivered() override { return 1; }
    void Reserved(int) override {}

  private:
    bool refused_ = false;
};

class Run {
  public:
    Run(Input& in) : in_(in) {
        ep_.Init("serverout.log", "serverin.log");
        auto link = std::make_unique<AnswerCheck>();
        check_ = link.get();
        ep_.SetLink(std::move(link));
        const unsigned flags = in_.Byte();
        check_->refuseFirstOffer = (flags & 2U) != 0;
        if ((flags & 1U) != 0) {
            check_->damagedRecord = true;
            const std::span<std::uint8_t> image = server_.RecordImage();
            in_.Fill(image.data(), image.size());
        }
    }

    void Go() {
        while (!in_.Done()) {
            const unsigned b = in_.Byte();
            switch (b % 4) {
                case 0:
                case 1:
                    Deliver(Request());
                    Steps((b >> 2) % 4);
                    break;
                case 2:
                    Steps(in_.Byte() % 16);
                    break;
                default:
                    Deliver(in_.Text());
                    break;
            }
        }
        Steps(4);
    }

  private:
    // A command (b % 12 picks: the seven commands, their lower-case spellings, other
    // commands, a random one, none, or two), then up to three tags with the command among
    // them at a random place.
    std::string Request() {
        const unsigned c = in_.Byte();
        gk::TagList commands;
        switch (c % 12) {
            case 7:
                commands.Append("command", kLowerCommands[(c >> 4) % 7]);
                break;
            case 8:
                commands.Append("command", kOtherCommands[(c >> 4) % 4]);
                break;
            case 9:
                commands.Append("command", in_.Text());
                break;
            case 10:
                break;
            case 11:
                commands.Append("command", kCommands[(c >> 4) % 7]);
                commands.Append("command", kCommands[(c >> 5) % 7]);
                break;
            default:
                commands.Append("command", kCommands[c % 12]);
                break;
        }
        const unsigned t = in_.Byte();
        const unsigned count = t % 4;
        const unsigned at = (t >> 2) % (count + 1);
        gk::TagList message;
        for (unsigned i = 0; i <= count; ++i) {
            if (i == at) {
                for (const gk::Tag* tag = commands.First(); tag; tag = commands.Next(tag))
                    message.Append(tag->name(), tag->value());
            }
            if (i == count)
                break;
            const unsigned n = in_.Byte();
            const unsigned v = in_.Byte();
            const std::string name = n % 6 < 5 ? kTagNames[n % 6] : in_.Text();
            const std::string value = v % 13 < 12 ? kValues[v % 13] : in_.Text();
            message.Append(name, value);
        }
        std::optional<std::string> text = message.Encode();
        Check(text.has_value(), "encode failed");
        return *text;
    }

    void Deliver(const std::string& text) {
        if (ep_.Receive(text) == 0)
            return;  // still holding the last one: refused, as through the main client
        if (ep_.HasMessage() == 0)
            return;  // a heartbeat, gone at once
        const std::string* command = ep_.recvList().ValueOf("command");
        check_->requests.emplace_back(command != nullptr ? *command : "");
    }

    void Steps(unsigned n) {
        for (unsigned i = 0; i < n; ++i) {
            const bool failedBefore = check_->failSent || last_ == gk::kStepFailed;
            const int r = server_.ServerStep(ep_, 1);
            Check(r == gk::kStepServing || r == gk::kStepClientLeft || r == gk::kStepFailed,
                  "step result out of range");
            Check(!failedBefore || r == gk::kStepFailed, "a failed server came back");
            Check(last_ != gk::kStepClientLeft || r == gk::kStepClientLeft,
                  "a left client came back");
            last_ = r;
            if (!check_->damagedRecord) {
                Check(balance_ >= 0 && std::isfinite(balance_), "balance negative or not a number");
                const int s = server_.State();
                Check(s >= 0 && s <= 20 && s != 13, "state out of the table");
            }
        }
    }

    Input& in_;
    double balance_ = 3000;
    gk::LocalPlayMoney money_{balance_};
    gk::CardRandom random_{1};
    gk::ServerEnv env_{money_, random_, {}, {}};
    cs::Server server_{"CS", env_};
    gk::Endpoint ep_;
    AnswerCheck* check_ = nullptr;
    int last_ = gk::kStepServing;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    Run run(in);
    run.Go();
    return 0;
}
