// A Video Poker server joined to a client endpoint, with money that can be made to fail
// and a short notation for hands ("AS KS QS JS TS").
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VP/rules/EvaluateHand.h"
#include "VP/server/Server.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/server/DbCodes.h"
#include "gamekit/server/Money.h"

namespace vp::test {

using Pairs = std::vector<std::pair<std::string, std::string>>;

inline Pairs ToPairs(const gk::TagList& list) {
    Pairs out;
    for (const gk::Tag* t = list.First(); t != nullptr; t = list.Next(t))
        out.emplace_back(t->name(), t->value());
    return out;
}

// The value of the first tag of that name (exact), or "<none>".
inline std::string ValueOf(const Pairs& pairs, std::string_view name) {
    for (const auto& [n, v] : pairs)
        if (n == name)
            return v;
    return "<none>";
}

// "AS" = ace of spades, "TD" = ten of diamonds: value A 2..9 T J Q K, suit D H C S.
inline gk::Card ParseCard(std::string_view text) {
    const std::string_view values = "A23456789TJQK";
    const std::string_view suits = "DHCS";
    return gk::Card{static_cast<int>(suits.find(text[1])),
                    static_cast<int>(values.find(text[0])) + 1};
}

inline Hand ParseHand(std::string_view text) {
    Hand hand{};
    for (int i = 0; i < kHandSize; ++i)
        hand[i] = ParseCard(text.substr(static_cast<std::size_t>(i) * 3, 2));
    return hand;
}

// The local balance, with each operation able to fail with a given code.
class ScriptedMoney final : public gk::MoneyOps {
  public:
    explicit ScriptedMoney(double& balance) : local_(balance) {}
    int dbGetMoney(int user, double* amount) override {
        return getFails != 0 ? getFails : local_.dbGetMoney(user, amount);
    }
    int dbAddMoney(int user, double amount) override {
        return addFails != 0 ? addFails : local_.dbAddMoney(user, amount);
    }
    int dbSubtractMoney(int user, double amount) override {
        ++subtractCalls;
        return local_.dbSubtractMoney(user, amount);
    }
    int GetBetLimit(int user, const char* name, double* value) override {
        return local_.GetBetLimit(user, name, value);
    }
    int getFails = 0;
    int addFails = 0;
    int subtractCalls = 0;

  private:
    gk::LocalPlayMoney local_;
};

class Rig {
  public:
    explicit Rig(double startBalance = 3000.0, std::uint32_t seed = 1)
        : balance(startBalance), random(seed) {
        client.Init(gk::msg::kClientOutLog, gk::msg::kClientInLog);
        serverEp.Init(gk::msg::kServerOutLog, gk::msg::kServerInLog);
        gk::ConnectLoopback(client, serverEp);
    }

    int Step() { return server.ServerStep(serverEp, 1); }

    // Sends the tags from the client and steps the server until an answer is in (at most
    // eight steps): the answer's tags, or none.
    Pairs RequestTags(const Pairs& tags) {
        EXPECT_EQ(client.BeginMessage(), 1);
        for (const auto& [n, v] : tags) {
            client.AddTag(n);
            client.SetTagValue(v);
        }
        EXPECT_EQ(client.Send(), 1);
        for (int i = 0; i < 8 && client.HasMessage() == 0; ++i) Step();
        if (client.HasMessage() == 0)
            return {};
        Pairs answer = ToPairs(client.recvList());
        client.ReleaseMessage();
        return answer;
    }
    Pairs Request(std::string_view command, Pairs tags = {}) {
        tags.insert(tags.begin(), {std::string(gk::msg::kCommand), std::string(command)});
        return RequestTags(tags);
    }

    // The usual steps of a round, each expected to be answered "ok".
    void Open() { ExpectOk(Request("CLIENTINIT")); }
    void Begin() { ExpectOk(Request("BEGINPLAY")); }
    Pairs Deal(std::string_view bet = "1.000000", std::string_view coinValue = "1.000000") {
        return Request("FIRSTDEAL",
                       {{"BET", std::string(bet)}, {"COINVALUE", std::string(coinValue)}});
    }
    // "yes" for each bit of `holds` (bit i: card i+1).
    Pairs Draw(unsigned holds) {
        Pairs tags;
        for (int i = 0; i < kHandSize; ++i)
            tags.emplace_back("HOLD" + std::to_string(i + 1), (holds >> i) & 1U ? "yes" : "no");
        return Request("FINALDEAL", tags);
    }
    // Replaces the dealt hand (after the first deal), so the draw rates a known hand.
    void SetHand(std::string_view text) {
        const Hand hand = ParseHand(text);
        for (int i = 0; i < kHandSize; ++i) server.record().hand[i].card = hand[i];
    }

    static void ExpectOk(const Pairs& answer) {
        EXPECT_EQ(ValueOf(answer, "answer"), "ok") << ValueOf(answer, "errormsg");
    }

    double balance;
    ScriptedMoney money{balance};
    gk::CardRandom random;
    int logResets = 0;
    std::vector<std::string> playbackErrors;
    gk::ServerEnv env{money, random, [this] { ++logResets; },
                      [this](std::string_view m, int, std::string_view, int, int) {
                          playbackErrors.emplace_back(m);
                      }};
    Server server{"VP", env};
    gk::Endpoint client;
    gk::Endpoint serverEp;
};

}  // namespace vp::test
