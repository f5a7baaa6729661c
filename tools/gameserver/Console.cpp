#include "tools/gameserver/Console.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "gamekit/messaging/AccountRecord.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/EndpointTransport.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/server/CardRandom.h"
#include "gamekit/server/Money.h"
#include "gamekit/server/ServerFrame.h"
#include "tools/servers/GameServers.h"

namespace tools {

namespace {

// A server settles within a few steps of a message (handle, send, a final state); far more
// means it stopped taking messages.
constexpr int kMaxStepsPerMessage = 64;

template <typename T>
bool ParseNumber(std::string_view text, T* value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Each answer the server sends goes to the output as one line, cut at its terminator as the
// main client would read it.
class LineOutLink final : public gk::EndpointTransport {
  public:
    explicit LineOutLink(std::FILE* out) : out_(out) {}
    int SendText(const char* data, std::uint32_t size) override {
        const std::string_view text = gk::ReceivedText(data, size);
        std::fwrite(text.data(), 1, text.size(), out_);
        std::fputc('\n', out_);
        return 1;
    }
    int Activate() override { return 1; }
    void RetryWake() override {}
    int WakeDelivered() override { return 1; }
    void Reserved(int) override {}

  private:
    std::FILE* out_;
};

// Reads lines of at most kMaxLineBytes without ever holding more than that. A line is
// taken as soon as its line break is read, so a person typing or a pipe sending one line
// at a time gets each answer at once.
class LineReader {
  public:
    explicit LineReader(std::FILE* in) : in_(in) {}

    // The next line without its line break, or false at the end of the input. A line over
    // the limit is consumed whole and reported through `tooLong` with an empty `line`.
    bool Next(std::string& line, bool* tooLong) {
        line.clear();
        *tooLong = false;
        int c = std::getc(in_);
        if (c == EOF)
            return false;
        // A last line without a line break still counts.
        for (; c != EOF && c != '\n'; c = std::getc(in_)) {
            if (*tooLong)
                continue;
            if (line.size() == kMaxLineBytes) {
                *tooLong = true;
                line.clear();
            } else {
                line.push_back(static_cast<char>(c));
            }
        }
        return true;
    }

    bool failed() const { return std::ferror(in_) != 0; }

  private:
    std::FILE* in_;
};

std::uint32_t ModuleSeed() {
    // The module multiplies milliseconds since system start by the calendar seconds; the
    // monotonic clock counts from system start here.
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return gk::CardRandomSeed(static_cast<std::uint32_t>(ticks.count()),
                              static_cast<std::int64_t>(std::time(nullptr)));
}

class Console {
  public:
    Console(const ConsoleOptions& options, std::FILE* out, std::FILE* err)
        : balance_(options.balance),
          money_(balance_),
          random_(options.seed ? *options.seed : ModuleSeed()),
          env_{money_, random_, {}, {}},
          err_(err) {
        env_.playbackError = [this](std::string_view message, int user, std::string_view game,
                                    int index, int error) {
            const std::string text = gk::PlaybackErrorText(message, user, game, index, error);
            std::fprintf(err_, "gameserver: %s\n", text.c_str());
        };
        server_ = MakeGameServer(options.game, env_);
        endpoint_.Init(gk::msg::kServerOutLog, gk::msg::kServerInLog);
        endpoint_.SetLink(std::make_unique<LineOutLink>(out));
    }

    bool ok() const { return server_ != nullptr; }

    // Delivers one message and steps the server until it is quiet again: 0, or the
    // server's final step result.
    int Deliver(std::string_view text) {
        if (endpoint_.Receive(text) == 0) {
            // Only a server that never takes its messages gets here (Settle steps until
            // the previous one was released).
            std::fprintf(err_, "gameserver: the server did not take the previous message\n");
            return gk::kStepFailed;
        }
        return Settle();
    }

    // Steps until a step changes nothing: the same state, nothing held, nothing unsent.
    int Settle() {
        for (int step = 0; step < kMaxStepsPerMessage; ++step) {
            const int before = server_->State();
            const int result = server_->ServerStep(endpoint_, kUser);
            if (result < 0) {
                return result;
            }
            if (server_->State() == before &&
                endpoint_.recvAllocated() == gk::Endpoint::kRecvEmpty &&
                endpoint_.sendAllocated() == gk::Endpoint::kSendIdle) {
                return 0;
            }
        }
        std::fprintf(err_, "gameserver: the server did not settle after %d steps\n",
                     kMaxStepsPerMessage);
        return gk::kStepFailed;
    }

  private:
    static constexpr int kUser = 1;
    double balance_;
    gk::LocalPlayMoney money_;
    gk::CardRandom random_;
    gk::ServerEnv env_;
    std::FILE* err_;
    std::unique_ptr<gk::GameServer> server_;
    gk::Endpoint endpoint_;
};

}  // namespace

std::string ConsoleUsage() {
    std::string games(GameIds());
    return "usage: gameserver --game " + games +
           " [--seed N] [--balance X]\n"
           "Runs one game server. Each line of standard input is one encoded message\n"
           "(name=value pairs joined by &) delivered to the server; each answer the server\n"
           "sends is written to standard output as one encoded line. A line is cut at its\n"
           "first NUL byte, as a message travels; a line longer than " +
           std::to_string(kMaxLineBytes) +
           " bytes is reported\n"
           "on standard error and skipped.\n"
           "  --game ID     the game: " +
           games +
           "\n"
           "  --seed N      the card random state (0..4294967295); default: milliseconds\n"
           "                since system start times the calendar seconds\n"
           "  --balance X   the player's starting balance in dollars (default 3000)\n"
           "Exit status:\n"
           "  0  the input ended while the server was serving\n"
           "  1  the server ended: the client left with CLIENTEXIT\n"
           "  2  the server failed (after its \"fail\" answer)\n"
           "  3  bad command line\n"
           "  4  reading the input or writing the output failed\n";
}

std::optional<ConsoleOptions> ParseConsoleArgs(std::span<const std::string_view> args,
                                               std::string* error) {
    ConsoleOptions options;
    bool haveGame = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        std::string_view value;
        const std::size_t eq = arg.find('=');
        if (arg.starts_with("--") && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        } else if (arg == "--game" || arg == "--seed" || arg == "--balance") {
            if (i + 1 >= args.size()) {
                *error = std::string(arg) + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        if (arg == "--game") {
            options.game = std::string(value);
            haveGame = true;
        } else if (arg == "--seed") {
            std::uint32_t seed = 0;
            if (!ParseNumber(value, &seed)) {
                *error = "--seed takes a whole number from 0 to 4294967295, not \"" +
                         std::string(value) + "\"";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (arg == "--balance") {
            double balance = 0;
            if (!ParseNumber(value, &balance) || !std::isfinite(balance) || balance < 0) {
                *error =
                    "--balance takes an amount of 0 or more, not \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            options.balance = balance;
        } else {
            *error = "unknown argument \"" + std::string(args[i]) + "\"";
            return std::nullopt;
        }
    }
    if (!haveGame) {
        *error = "--game is required";
        return std::nullopt;
    }
    return options;
}

int RunConsole(const ConsoleOptions& options, std::FILE* in, std::FILE* out, std::FILE* err) {
    Console console(options, out, err);
    if (!console.ok()) {
        std::fprintf(err, "gameserver: unknown game \"%s\" (built in: %s)\n", options.game.c_str(),
                     std::string(GameIds()).c_str());
        return kExitUsage;
    }
    LineReader reader(in);
    std::string line;
    bool tooLong = false;
    long number = 0;
    int result = console.Settle();
    std::fflush(out);
    while (result == 0 && reader.Next(line, &tooLong)) {
        ++number;
        if (tooLong) {
            std::fprintf(err, "gameserver: line %ld is longer than %zu bytes; skipped\n", number,
                         kMaxLineBytes);
            continue;
        }
        result = console.Deliver(gk::ReceivedText(line.data(), line.size()));
        std::fflush(out);
    }
    std::fflush(out);
    if (std::ferror(out) != 0) {
        std::fprintf(err, "gameserver: writing the output failed\n");
        return kExitIo;
    }
    if (result == gk::kStepClientLeft) {
        return kExitClientLeft;
    }
    if (result == gk::kStepFailed) {
        return kExitServerFailed;
    }
    if (reader.failed()) {
        std::fprintf(err, "gameserver: reading the input failed\n");
        return kExitIo;
    }
    return kExitEndOfInput;
}

}  // namespace tools
