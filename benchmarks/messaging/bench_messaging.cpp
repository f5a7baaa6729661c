// Encode and decode of a realistic 20-tag message: a Black Jack deal answer with
// the reply header, money amounts, two card groups and button-log triples.
// items/second = messages per second. Then the card and money tags as the games compose
// and read them.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <string_view>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/messaging/TagList.h"
#include "gamekit/server/Cards.h"

namespace {

gk::TagList MakeMessage() {
    gk::TagList list;
    list.Append("command", "FIRSTDEALANSWER");
    list.Append("answer", "ok");
    list.Append("MONEYLEFT", "995.000000");
    list.Append("BET", "5.000000");
    list.Append("PLAYERCARD", "");
    list.Append("TYPE", "HEARTS");
    list.Append("VALUE", "12");
    list.Append("PLAYERCARD", "");
    list.Append("TYPE", "SPADES");
    list.Append("VALUE", "1");
    list.Append("DEALERCARD", "");
    list.Append("TYPE", "CLUBS");
    list.Append("VALUE", "7");
    list.Append("INSURANCE", "no");
    list.Append("BTN", "9");
    list.Append("STE", "14");
    list.Append("VAL", "0.000000");
    list.Append("STATUS", "Dealer shows 7 & player has 21 + blackjack");
    list.Append("errormsg", "Got BET wanted FIRSTDEAL (50% = more)");
    list.Append("PLAYBACK", "");
    return list;
}

void BM_EncodeDecode20(benchmark::State& state) {
    const gk::TagList message = MakeMessage();
    gk::TagList received;
    for (auto _ : state) {
        std::optional<std::string> text = message.Encode();
        received.Clear();
        benchmark::DoNotOptimize(received.Decode(*text));
        benchmark::DoNotOptimize(received.First());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeDecode20);

void BM_Encode20(benchmark::State& state) {
    const gk::TagList message = MakeMessage();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::optional<std::string> text = message.Encode();
        bytes += text->size();
        benchmark::DoNotOptimize(text->data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_Encode20);

void BM_Decode20(benchmark::State& state) {
    const std::string text = *MakeMessage().Encode();
    gk::TagList received;
    for (auto _ : state) {
        received.Clear();
        benchmark::DoNotOptimize(received.Decode(text));
        benchmark::DoNotOptimize(received.First());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Decode20);

// Into a fresh list each time (a list that was never used before).
void BM_Decode20FreshList(benchmark::State& state) {
    const std::string text = *MakeMessage().Encode();
    for (auto _ : state) {
        gk::TagList received;
        benchmark::DoNotOptimize(received.Decode(text));
        benchmark::DoNotOptimize(received.First());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Decode20FreshList);

// A whole exchange hop as the modules do it: compose in one endpoint, Send through a link
// that hands the text to the other endpoint's Receive, read it there, release it.
class RelayTransport : public gk::EndpointTransport {
  public:
    explicit RelayTransport(gk::Endpoint& peer) : peer_(peer) {}
    int SendText(const char* data, std::uint32_t size) override {
        return peer_.Receive(std::string_view(data, size - 1));
    }
    int Activate() override { return 1; }
    void RetryWake() override {}
    int WakeDelivered() override { return 1; }
    void Reserved(int) override {}

  private:
    gk::Endpoint& peer_;
};

void BM_EndpointSendReceive20(benchmark::State& state) {
    gk::Endpoint server;
    gk::Endpoint client;
    server.Init("serverout.log", "serverin.log");
    client.Init("clientout.log", "clientin.log");
    server.SetLink(std::make_unique<RelayTransport>(client));
    const gk::TagList message = MakeMessage();
    for (auto _ : state) {
        server.BeginMessage();
        for (const gk::Tag* t = message.First(); t != nullptr; t = message.Next(t)) {
            server.AddTag(t->name());
            server.SetTagValue(t->value());
        }
        if (server.Send() != 1 || client.HasMessage() != 1) {
            state.SkipWithError("send failed");
            break;
        }
        client.Rewind();
        benchmark::DoNotOptimize(client.IsCommand("FIRSTDEALANSWER"));
        benchmark::DoNotOptimize(client.FindNext("PLAYBACK"));
        client.ReleaseMessage();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EndpointSendReceive20);

// A Video Poker hand's card tags, ten labelled cards, composed; items/second = hands.
void BM_ComposeHandCards(benchmark::State& state) {
    static constexpr std::string_view kLabels[] = {"CARD1", "CARD2", "CARD3", "CARD4", "CARD5"};
    gk::Endpoint ep;
    for (auto _ : state) {
        ep.BeginMessage();
        for (int i = 0; i < 10; ++i)
            gk::AddCardTags(ep, kLabels[i % 5], gk::Card{i % 4, 1 + (i * 7) % 13});
        benchmark::DoNotOptimize(ep.sendList().Size());
        ep.RestoreState(0, gk::Endpoint::kSendIdle, gk::Endpoint::kRecvEmpty, 0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeHandCards);

// The same hand read back card by card; items/second = hands.
void BM_ReadHandCards(benchmark::State& state) {
    gk::Endpoint ep;
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "CARD=&TYPE=" + std::string(gk::SuitName(i % 4)) +
                "&VALUE=" + std::to_string(1 + (i * 7) % 13) + "&";
    ep.Receive(text);
    for (auto _ : state) {
        ep.Rewind();
        int sum = 0;
        for (int i = 0; i < 10; ++i) {
            int suit = 0, value = 0;
            ep.FindNext("CARD");
            sum += gk::ReadCardTags(ep, &suit, &value) + suit + value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadHandCards);

// Four amounts of a round (a balance, a stake, a win, cents) written as tags and read back
// from their texts; items/second = rounds of four.
void BM_MoneyTags(benchmark::State& state) {
    const double amounts[] = {999993.25, 10.0, 0.0, 1000000012.5};
    gk::Endpoint ep;
    for (auto _ : state) {
        ep.BeginMessage();
        for (double amount : amounts) gk::AddMoneyTag(ep, "MONEYLEFT", amount);
        double sum = 0;
        for (const gk::Tag* t = ep.sendList().First(); t != nullptr; t = ep.sendList().Next(t)) {
            double read = 0;
            gk::ParseMoney(t->value(), &read);
            sum += read;
        }
        benchmark::DoNotOptimize(sum);
        ep.RestoreState(0, gk::Endpoint::kSendIdle, gk::Endpoint::kRecvEmpty, 0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoneyTags);

}  // namespace

BENCHMARK_MAIN();
