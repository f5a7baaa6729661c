// A Black Jack server with its two endpoints joined, a play-money balance and a seeded
// random source; requests go in as tag lists and the answers come back as tag lists.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bj/server/Server.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/server/Money.h"

namespace bjtest {

using Tags = std::vector<std::pair<std::string, std::string>>;

inline gk::Card C(int suit, int value) {
    return gk::Card{suit, value};
}

struct Table {
    explicit Table(double startBalance = 3000.0, std::uint32_t seed = 0)
        : balance(startBalance), random(seed) {
        gk::ConnectLoopback(client, serverEp);
    }

    // Sends one request and steps the server until its answer is there (or a bounded number
    // of steps passed: then the answer is empty). lastStep is the result of the last step.
    gk::TagList Ask(std::string_view command, const Tags& tags = {}) {
        Tags all{{"command", std::string(command)}};
        all.insert(all.end(), tags.begin(), tags.end());
        return AskRaw(all);
    }
    gk::TagList AskRaw(const Tags& tags) {
        client.BeginMessage();
        for (const auto& [name, value] : tags) {
            client.AddTag(name);
            client.SetTagValue(value);
        }
        bool sent = false;
        for (int i = 0; i < 32; ++i) {
            if (!sent)
                sent = client.Send() == 1;
            lastStep = server.ServerStep(serverEp, 1);
            if (sent && client.recvAllocated() == gk::Endpoint::kRecvHolding) {
                gk::TagList answer = client.recvList();
                client.ReleaseMessage();
                return answer;
            }
        }
        return {};
    }
    int Step() { return lastStep = server.ServerStep(serverEp, 1); }

    // CLIENTINIT and BEGINPLAY: the server waits for "FIRSTDEAL".
    void Open() {
        Ask("CLIENTINIT");
        Ask("BEGINPLAY");
    }
    // Puts `top` on the deck so that top[0] is dealt first, the rest of one deck in order
    // under it: the deck stays 52 distinct cards, as a saved record must hold.
    void Stack(const std::vector<gk::Card>& top) {
        std::vector<gk::Card> order(top);
        auto stacked = [&top](int s, int v) {
            for (const gk::Card& c : top)
                if (c.suit == s && c.value == v)
                    return true;
            return false;
        };
        for (int s = 0; s < 4; ++s)
            for (int v = 1; v <= 13 && order.size() < 52; ++v)
                if (!stacked(s, v))
                    order.push_back(gk::Card{s, v});
        order.resize(52);
        gk::CardPile& deck = server.record().deck;
        deck.Clear();
        for (int i = 51; i >= 0; --i)
            deck.AddCard(order[static_cast<std::size_t>(i)].suit,
                         order[static_cast<std::size_t>(i)].value);
    }
    // Open, stack, deal: the server waits for the player's first action.
    gk::TagList Deal(const std::vector<gk::Card>& top, double bet = 10) {
        Open();
        Stack(top);
        return Ask("FIRSTDEAL", {{"BET", Money(bet)}});
    }
    static std::string Money(double amount) {
        char text[64];
        std::snprintf(text, sizeof text, "%lf", amount);
        return text;
    }
    static Tags NoInsurance() {
        return {{"INSURANCE1", ""},
                {"INSURANCEFLAG", "no"},
                {"INSURANCE2", ""},
                {"INSURANCEFLAG", "no"}};
    }
    static Tags Insurance(bool hand1, bool hand2) {
        return {{"INSURANCE1", ""},
                {"INSURANCEFLAG", hand1 ? "yes" : "no"},
                {"INSURANCE2", ""},
                {"INSURANCEFLAG", hand2 ? "yes" : "no"}};
    }

    double balance;
    gk::LocalPlayMoney money{balance};
    gk::CardRandom random;
    int resets = 0;
    std::vector<std::string> playbackErrors;
    gk::ServerEnv env{money, random, [this] { ++resets; },
                      [this](std::string_view message, int, std::string_view, int, int) {
                          playbackErrors.emplace_back(message);
                      }};
    bj::Server server{"BJ", env};
    gk::Endpoint client;
    gk::Endpoint serverEp;
    int lastStep = 0;
};

// The value of the first tag named `name` ("<none>" when absent).
inline std::string Value(const gk::TagList& list, std::string_view name) {
    const std::string* value = list.ValueOf(name);
    return value != nullptr ? *value : "<none>";
}

// Every `command` value in order.
inline std::vector<std::string> Commands(const gk::TagList& list) {
    std::vector<std::string> out;
    for (const gk::Tag* t = list.First(); t != nullptr; t = list.Next(t))
        if (t->name() == "command")
            out.push_back(t->value());
    return out;
}

// The tags as (name, value) pairs, in order.
inline Tags Pairs(const gk::TagList& list) {
    Tags out;
    for (const gk::Tag* t = list.First(); t != nullptr; t = list.Next(t))
        out.emplace_back(t->name(), t->value());
    return out;
}

}  // namespace bjtest
