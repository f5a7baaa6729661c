// Shared pieces of the Caribbean Stud tests: cards written as text, and a server joined to a
// client endpoint whose requests and answers the tests compose and read.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cs/server/Server.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/server/Money.h"
#include "tests/messaging/TagPairs.h"

namespace cs::test {

// "Ah" -> the card number of the ace of hearts: values 2-9, T, J, Q, K, A; suits d h c s.
inline int Card(std::string_view text) {
    static constexpr std::string_view kValues = "23456789TJQKA";
    static constexpr std::string_view kSuits = "dhcs";
    const auto value = kValues.find(text.at(0));
    const auto suit = kSuits.find(text.at(1));
    if (value == std::string_view::npos || suit == std::string_view::npos || text.size() != 2)
        throw std::invalid_argument("bad card text");
    return static_cast<int>(suit * 13 + value);
}

// "Ah Kd 9s 9c 2h" -> five card numbers.
inline std::array<std::int32_t, 5> Hand(std::string_view text) {
    std::array<std::int32_t, 5> out{};
    std::istringstream in{std::string(text)};
    std::string card;
    for (auto& n : out) {
        in >> card;
        n = Card(card);
    }
    return out;
}

// A state's stored number, as State() reports it.
inline int Num(ServerStateNo state) {
    return static_cast<int>(state);
}

using gk::test::Pairs;
using gk::test::ToPairs;

// Money operations whose answers a test chooses; otherwise a plain balance.
class ScriptedMoney final : public gk::MoneyOps {
  public:
    double balance = 3000;
    int getError = 0;
    int addError = 0;
    int limitError = 0;
    int dbGetMoney(int, double* amount) override {
        *amount = balance;
        return getError;
    }
    int dbAddMoney(int user, double amount) override {
        if (addError != 0)
            return addError;
        gk::LocalPlayMoney local(balance);
        return local.dbAddMoney(user, amount);
    }
    int dbSubtractMoney(int user, double amount) override {
        gk::LocalPlayMoney local(balance);
        return local.dbSubtractMoney(user, amount);
    }
    int GetBetLimit(int user, const char* name, double* value) override {
        return limitError != 0 ? limitError : gk::LookupBetLimit(user, name, value);
    }
};

// A server on its endpoint, a client endpoint joined to it, and what the server's
// environment was asked to do.
class ServerRig : public ::testing::Test {
  protected:
    ScriptedMoney money;
    gk::CardRandom random{12345};
    int logResets = 0;
    std::vector<std::string> playbackErrors;
    gk::ServerEnv env{money, random, [this] { ++logResets; },
                      [this](std::string_view message, int, std::string_view, int, int) {
                          playbackErrors.emplace_back(message);
                      }};
    gk::Endpoint client;
    gk::Endpoint serverEp;
    Server server{"CS", env};
    std::vector<int> stepResults;

    ServerRig() { gk::ConnectLoopback(client, serverEp); }

    CSServerState& record() { return server.record(); }

    // Sends a request of the given tags (in order; no command tag unless listed) and steps
    // the server until the answer has arrived, at most `maxSteps` times. The answer's tags,
    // or none when nothing came.
    Pairs Request(const Pairs& tags, int maxSteps = 6) {
        EXPECT_EQ(client.BeginMessage(), 1);
        for (const auto& [name, value] : tags) {
            client.AddTag(name);
            client.SetTagValue(value);
        }
        EXPECT_EQ(client.Send(), 1) << "the server endpoint refused the request";
        for (int i = 0; i < maxSteps && client.HasMessage() == 0; ++i)
            stepResults.push_back(server.ServerStep(serverEp, 1));
        if (client.HasMessage() == 0)
            return {};
        Pairs answer = ToPairs(client.recvList());
        client.ReleaseMessage();
        return answer;
    }
    Pairs Command(std::string_view command) { return Request({{"command", std::string(command)}}); }
    Pairs FirstDeal(std::string_view ante) {
        return Request({{"command", "FIRSTDEAL"}, {"ANTE", std::string(ante)}});
    }

    // The value of the first tag of that name (exact), or "<none>".
    static std::string Value(const Pairs& answer, std::string_view name) {
        for (const auto& [n, v] : answer) {
            if (n == name)
                return v;
        }
        return "<none>";
    }

    // Steps and expects the same result each time, with nothing more sent.
    void ExpectStepsReturn(int expected, int steps = 5) {
        for (int i = 0; i < steps; ++i)
            EXPECT_EQ(server.ServerStep(serverEp, 1), expected) << "step " << i;
        EXPECT_EQ(client.HasMessage(), 0) << "the server sent something more";
    }

    // CLIENTINIT and BEGINPLAY answered "ok": the server waits for the first deal.
    void OpenRound() {
        ASSERT_EQ(Value(Command("CLIENTINIT"), "answer"), "ok");
        ASSERT_EQ(Value(Command("BEGINPLAY"), "answer"), "ok");
    }
    // Rigs the deal: the player's five cards, then the dealer's five (the open card first).
    void RigCards(std::string_view player, std::string_view dealer) {
        const auto p = Hand(player);
        const auto d = Hand(dealer);
        for (int i = 0; i < 5; ++i) {
            record().cards[i] = p[static_cast<std::size_t>(i)];
            record().cards[5 + i] = d[static_cast<std::size_t>(i)];
        }
    }
};

}  // namespace cs::test
