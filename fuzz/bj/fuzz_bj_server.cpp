// libFuzzer target: random message sequences against the Black Jack server, mostly the
// game's own commands with random tags and values in random order, sometimes on a record
// damaged the way a bad saved game would be. Every answer must be "ok" or "fail" with an
// errormsg, the balance must never go negative, and once a "fail" has been answered the
// step must return -2 forever (but for the refused double on 21, after which play goes on).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bj/server/Server.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/server/Money.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_bj_server: %s\n", what);
        std::abort();
    }
}

constexpr const char* kCommands[] = {"CLIENTINIT",      "BEGINPLAY", "FIRSTDEAL",  "PLAYERHIT",
                                     "PLAYERSTAND",     "DOUBLE",    "SPLIT",      "INSURANCE",
                                     "WANTDEALERCARDS", "ENDPLAY",   "CLIENTEXIT", "heartbeat",
                                     "asyncmsg",        "clientinit"};
constexpr const char* kTagNames[] = {"BET",       "INSURANCE1", "INSURANCEFLAG", "INSURANCE2",
                                     "command",   "answer",     "TYPE",          "VALUE",
                                     "MONEYLEFT", "bet"};
constexpr const char* kValues[] = {"10",  "5",   "500",   "4.99", "500.01", "yes",
                                   "no",  "YES", "nan",   "inf",  "-10",    "1e308",
                                   " 20", "+15", "0x1p4", "",     "abc",    "25junk"};

template <std::size_t N>
const char* Pick(FuzzedDataProvider& in, const char* const (&names)[N]) {
    return names[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

struct Harness {
    explicit Harness(double start, std::uint32_t seed) : balance(start), random(seed) {
        gk::ConnectLoopback(client, serverEp);
    }
    double balance;
    gk::LocalPlayMoney money{balance};
    gk::CardRandom random;
    gk::ServerEnv env{money, random, [] {},
                      [](std::string_view, int, std::string_view, int, int) {}};
    bj::Server server{"BJ", env};
    gk::Endpoint client, serverEp;
    bool failed = false;  // a "fail" has been answered
};

// The request a client would send next in the server's state, so that random input still
// gets deep into a round.
const char* Expected(FuzzedDataProvider& in, int state) {
    static constexpr const char* kActions[] = {"PLAYERHIT", "PLAYERSTAND", "DOUBLE", "SPLIT"};
    switch (state) {
        case 0:
            return "CLIENTINIT";
        case 2:
            return "BEGINPLAY";
        case 4:
            return in.ConsumeIntegralInRange(0, 7) == 0 ? "ENDPLAY" : "FIRSTDEAL";
        case 7:
            return Pick(in, kActions);
        case 15:
            return "ENDPLAY";
        case 19:
            return "CLIENTEXIT";
        case 25:
            return "WANTDEALERCARDS";
        case 30:
            return "INSURANCE";
        default:
            return Pick(in, kCommands);
    }
}

void AddPair(gk::Endpoint& client, const std::string& name, const std::string& value) {
    client.AddTag(name);
    client.SetTagValue(value);
}

// The payload the command carries, with its values drawn at random.
void AddPayload(FuzzedDataProvider& in, gk::Endpoint& client, const std::string& command) {
    if (command == "FIRSTDEAL") {
        AddPair(client, "BET",
                in.ConsumeBool() ? std::to_string(in.ConsumeIntegralInRange(5, 500))
                                 : std::string(Pick(in, kValues)));
    } else if (command == "INSURANCE") {
        AddPair(client, "INSURANCE1", "");
        AddPair(client, "INSURANCEFLAG", in.ConsumeBool() ? "no" : Pick(in, kValues));
        AddPair(client, "INSURANCE2", "");
        AddPair(client, "INSURANCEFLAG", in.ConsumeBool() ? "no" : Pick(in, kValues));
    }
}

void ComposeRequest(FuzzedDataProvider& in, gk::Endpoint& client, int state) {
    client.BeginMessage();
    const int shape = in.ConsumeIntegralInRange(0, 15);
    std::string command;
    if (shape > 0) {
        command = shape == 1   ? in.ConsumeRandomLengthString(24)
                  : shape <= 4 ? std::string(Pick(in, kCommands))
                               : std::string(Expected(in, state));
        AddPair(client, "command", command);
    }
    if (in.ConsumeIntegralInRange(0, 3) != 0)
        AddPayload(in, client, command);
    const int tags = in.ConsumeIntegralInRange(0, 6) - 3;
    for (int i = 0; i < tags; ++i) {
        AddPair(
            client,
            in.ConsumeBool() ? std::string(Pick(in, kTagNames)) : in.ConsumeRandomLengthString(12),
            in.ConsumeBool() ? std::string(Pick(in, kValues)) : in.ConsumeRandomLengthString(16));
    }
}

void CheckAnswer(Harness& h) {
    const gk::TagList& answer = h.client.recvList();
    const gk::Tag* first = answer.First();
    Check(first != nullptr && first->name() == "command", "answer without a leading command");
    const std::string* verdict = answer.ValueOf("answer");
    Check(verdict != nullptr, "answer without an answer tag");
    if (*verdict == "fail") {
        const std::string* reason = answer.ValueOf("errormsg");
        Check(reason != nullptr && !reason->empty(), "fail without an errormsg");
        // The one refusal after which the round goes on.
        if (*reason != "Player can't double on 21")
            h.failed = true;
    } else {
        Check(*verdict == "ok", "answer neither ok nor fail");
        Check(!h.failed, "answered again after a fail");
    }
}

void DamageRecord(FuzzedDataProvider& in, bj::Server& server) {
    std::span<std::uint8_t> image = server.RecordImage();
    const int patches = in.ConsumeIntegralInRange(1, 8);
    for (int i = 0; i < patches; ++i) {
        const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, image.size() - 4);
        const std::uint32_t word = in.ConsumeIntegral<std::uint32_t>();
        std::memcpy(image.data() + at, &word, sizeof word);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const double starts[] = {3000, 0, 5, 15, 1e9};
    Harness h(starts[in.ConsumeIntegralInRange(0, 4)], in.ConsumeIntegral<std::uint32_t>());
    // A damaged record stands for a bad saved game, loaded before anything is exchanged.
    if (in.ConsumeIntegralInRange(0, 7) == 0)
        DamageRecord(in, h.server);
    for (int message = 0; message < 64 && in.remaining_bytes() > 0; ++message) {
        if (h.client.sendAllocated() == gk::Endpoint::kSendIdle)
            ComposeRequest(in, h.client, h.server.State());
        h.client.Send();
        const int steps = in.ConsumeIntegralInRange(1, 3);
        for (int s = 0; s < steps; ++s) {
            const int result = h.server.ServerStep(h.serverEp, 1);
            Check(result == 0 || result == -1 || result == -2, "step result out of range");
            if (h.client.recvAllocated() == gk::Endpoint::kRecvHolding) {
                CheckAnswer(h);
                h.client.ReleaseMessage();
            }
            if (h.failed)
                Check(h.server.ServerStep(h.serverEp, 1) == -2, "a failed server stepped on");
            Check(h.balance >= 0, "negative balance");
        }
    }
    return 0;
}
