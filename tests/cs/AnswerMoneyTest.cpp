// What the lobby reads from Caribbean Stud's showdown: the settled balance that ends
// SECONDCARDS, and nothing from any other answer.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cs/protocol/AnswerMoney.h"
#include "gamekit/messaging/TagList.h"

namespace {

// Decodes raw message text into a tag list and returns what MoneyLeftIn finds there, so the cases
// cover the way from text to an optional balance.
std::optional<double> Read(const std::string& text) {
    gk::TagList answer;
    answer.Decode(text);
    return cs::MoneyLeftIn(answer);
}

TEST(AnswerMoney, TheShowdownTellsTheSettledBalance) {
    EXPECT_EQ(Read("command=PLAYERBETANSWER&answer=ok&SECONDCARDS=44,42,11,12,1,2970.000000"),
              2970.0);
    // Command and answer values count in either case.
    EXPECT_EQ(Read("command=playerbetanswer&answer=OK&SECONDCARDS=1,2,3,4,0,10.500000"), 10.5);
    // An empty result is expected for a failed answer, a missing, short or non-numeric
    // SECONDCARDS, and other commands, even one with its own MONEYLEFT.
    for (const char* none :
         {"command=PLAYERBETANSWER&answer=fail&errormsg=Not+enough+money",
          "command=PLAYERBETANSWER&answer=ok", "command=PLAYERBETANSWER&answer=ok&SECONDCARDS=44",
          "command=PLAYERBETANSWER&answer=ok&SECONDCARDS=44,42,x",
          "command=PLAYERSURANSWER&answer=ok&SECONDCARDS=1,2,3,4,0,10.000000",
          "command=FIRSTDEALANSWER&answer=ok&FIRSTCARDS=9,2,31,20,25,16&MONEYLEFT=2990.000000"})
        EXPECT_FALSE(Read(none)) << none;
}

}  // namespace
