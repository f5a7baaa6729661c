// casino-help: fills the help page template with the games' limits, pay tables and rules,
// taken from the game rules themselves so the page cannot disagree with the tables.
//   casino-help TEMPLATE OUTPUT...
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Cash/protocol/Texts.h"
#include "VP/rules/HandCodes.h"
#include "VP/rules/PayTable.h"
#include "assets/common/AtomicFile.h"
#include "assets/help/RulePhrases.h"
#include "cs/rules/Comparison.h"
#include "cs/rules/Payout.h"
#include "gamekit/server/Money.h"

namespace {

// Rounds to a whole number and sets no thousands commas: 5000 gives "5000". A limit or payout with
// a fraction would lose it on the page.
std::string Amount(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

// Cents and thousands shown: 4673109.42 is "4,673,109.42".
std::string Grouped(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string out = text;
    // Works leftwards from the point, so earlier inserts do not move the places still to come. For
    // 4673109.42 the point is at 7, and commas go in at 4 and then at 1. The index is signed
    // because it ends at zero or below, here at -2; stopping at 0 keeps 673.10 from getting a
    // leading comma.
    for (auto at = static_cast<std::ptrdiff_t>(out.find('.')) - 3; at > 0; at -= 3)
        out.insert(static_cast<std::size_t>(at), ",");
    return out;
}

double Limit(const char* name) {
    double value = 0;
    // A limit that cannot be looked up stops the program, so the page is never written with a 0 in
    // its place.
    if (gk::LookupBetLimit(1, name, &value) != 0)
        throw std::runtime_error(std::string("no bet limit ") + name);
    return value;
}

std::string CaribbeanTable() {
    std::string out;
    // Takes the same lines and payouts as the pay table painted on the felt, so both show the same
    // figures.
    for (const cs::PayLine& r : cs::kPayLines)
        out += "<tr><td>" + std::string(r.hand) + "</td><td class=\"num\">" +
               std::to_string(cs::BetPayout(r.code)) + " to 1</td></tr>\n";
    return out;
}

std::string VideoPokerTable() {
    struct Row {
        const char* hand;
        int code;
    };
    const Row rows[] = {{"Royal flush", vp::kRoyalFlush},
                        {"Straight flush", vp::kStraightFlush},
                        {"Four of a kind", vp::kFourOfAKind},
                        {"Full house", vp::kFullHouse},
                        {"Flush", vp::kFlush},
                        {"Straight", vp::kStraight},
                        {"Three of a kind", vp::kThreeOfAKind},
                        {"Two pair", vp::kTwoPair},
                        {"Jacks or better", vp::kJacksOrBetter}};
    std::string out;
    for (const Row& r : rows) {
        out += "<tr><td>" + std::string(r.hand) + "</td>";
        // One cell for each number of coins, in rising order after the hand's name; the headings
        // over this table must keep the same order.
        for (int coins = vp::kMinCoins; coins <= vp::kMaxCoins; ++coins)
            out += "<td class=\"num\">" + Amount(vp::PayTableEntry(coins, r.code)) + "</td>";
        out += "</tr>\n";
    }
    return out;
}

std::string ReadAll(const char* path) {
    // Opening at the end makes tellg give the file's size. Binary mode keeps that size equal to
    // the number of bytes read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    std::string text(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A read that comes up short sets the stream's fail state, so a partly read template is
    // refused too. An empty file passes and gives an empty text.
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    return text;
}

// Puts the value in for every "@name@" in the text, as it stands and without escaping, which is
// how the table rows get in as markup. A name the template does not use is an error, so a mark
// dropped or misspelt there is noticed.
void Replace(std::string& text, const std::string& name, const std::string& value) {
    std::string mark = "@" + name + "@";
    std::size_t at = text.find(mark);
    if (at == std::string::npos)
        throw std::runtime_error("the template has no " + mark);
    // The search goes on behind the inserted value, so a value that held its own mark could not
    // make the loop run for ever.
    for (; at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: casino-help TEMPLATE OUTPUT...\n");
        return 2;
    }
    try {
        std::string page = ReadAll(argv[1]);
        Replace(page, "BJ_MIN_BET", Amount(Limit("minBetBlackJack")));
        Replace(page, "BJ_MAX_BET", Amount(Limit("maxBetBlackJack")));
        Replace(page, "BJ_NATURAL_PAYS", help::BlackJackPays());
        Replace(page, "BJ_WIN_PAYS", help::WinPays());
        Replace(page, "BJ_INSURANCE_PAYS", help::InsurancePays());
        Replace(page, "BJ_DEALER_RULE", help::DealerRule());
        Replace(page, "CS_MIN_ANTE", Amount(Limit("minBetCaribbeanStud")));
        Replace(page, "CS_MAX_ANTE", Amount(Limit("maxBetCaribbeanStud")));
        Replace(page, "CS_PAY_TABLE", CaribbeanTable());
        Replace(page, "VP_PAY_TABLE", VideoPokerTable());
        Replace(page, "CASH_BALANCE_CAP", Grouped(cash::txt::kLocalBalanceCap));
        // Runs after all the replacements and refuses any "@" that is left, so neither the
        // template's plain text nor an inserted value may contain one.
        if (page.find('@') != std::string::npos)
            throw std::runtime_error("the template has a mark no value was given for");
        std::vector<std::uint8_t> bytes(page.begin(), page.end());
        // Nothing is written until the whole page is filled in. The outputs then get the same
        // bytes one after another; if one fails, those before it are already in place.
        for (int i = 2; i < argc; ++i) assets::WriteFileAtomically(argv[i], bytes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "casino-help: %s\n", e.what());
        return 1;
    }
    return 0;
}
