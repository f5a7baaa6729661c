// The player's secrets (PIN, security code, card numbers) go to the casino as typed, and
// nowhere else: not into a file, a box, the screen or the module's output.
#include <gtest/gtest.h>

#include "gamekit/module/ModuleInfo.h"

#include <filesystem>
#include <fstream>

#include "Cash/protocol/Secrets.h"
#include "tests/cash/CashierHarness.h"

namespace cashtest {
namespace {

namespace fs = std::filesystem;

// Plays a whole cashier session, a refused deposit and an accepted withdrawal, against canned
// answers and then checks both sides: the requests carry the typed values, while the files, boxes,
// panels and captured output hold none of these strings. The other two tests give fixed message
// texts to the masking functions and compare the complete result. The same strings are written out
// again in the scripted answers and the form-filling lambdas, so a value changed here must be
// changed there too, or the search looks for something that was never used.
const std::vector<std::string> kSecrets{"PIN54321", "4929123456781234", "SECRET7",
                                        "5500111122223333"};

// Every file below `root`, links not followed (the generated data is not the module's).
std::string EverythingWritten(const fs::path& root) {
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // is_regular_file follows links, so a link to a file passes that check; is_symlink is what
        // leaves it out.
        if (!entry.is_regular_file() || entry.is_symlink())
            continue;
        // The string gets its full size first because read() fills existing bytes and does not
        // grow the string.
        std::string bytes(static_cast<std::size_t>(entry.file_size()), '\0');
        std::ifstream(entry.path(), std::ios::binary)
            .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The line break keeps the end of one file and the start of the next from joining into a
        // secret that neither contains.
        all += bytes + '\n';
    }
    return all;
}

TEST(Secrets, TravelOnlyInTheRequestsAndAppearNowhereElse) {
    ScriptedCasino casino;
    casino.answers = {
        {"GETUSER",
         {"command=GETUSER&answer=ok&pin=PIN54321&name=Dan&address1=a&address2=&address3=&"
          "zipcode=1&town=t&state=&country=c"}},
        {"GETVALIDCARDS", {"command=GETVALIDCARDS&answer=ok&type=VISA"}},
        {"GETACCOUNTINFO",
         {"command=GETACCOUNTINFO&answer=ok&ACCOUNTSUM=1000&securitylimit=0&currentsecuritylimit=0&"
          "maxdepositper30days=0&maxwithdrawper30days=0&maxdeposit=0&maxwithdraw=0&"
          "max24hourcarddeposit=0&max24hourcarddepositcount=0"}},
        {"GETORDERTYPEINFO", {"command=GETORDERTYPEINFO&answer=ok"}},
        {"GETCREDITCARDINFO",
         {"command=GETCREDITCARDINFO&answer=ok&CARDTYPE=MasterCard&NUMBER=5500111122223333&"
          "EXPDATE=0130&NAME=Dan",
          // Then none: what is typed stays in the form.
          "command=GETCREDITCARDINFO&answer=ok&CARDTYPE=&NUMBER=&EXPDATE=&NAME=",
          "command=GETCREDITCARDINFO&answer=ok&CARDTYPE=&NUMBER=&EXPDATE=&NAME="}},
        {"DEPOSIT", {"command=DEPOSIT&answer=fail&errormsg=Declined"}},
        {"WITHDRAW", {"command=WITHDRAW&answer=ok&MESSAGE=Sent&ORDERID=9"}},
        {"ENDMODULE", {"command=ENDMODULE&answer=ok"}},
    };
    // Adds a second, identical answer for this command. push_back accepts a reference to an
    // element of the same container, even if it has to reallocate.
    casino.answers["GETACCOUNTINFO"].push_back(casino.answers["GETACCOUNTINFO"].front());
    CashierRig t(Account("Dan", "ONLINE", 0), &casino);
    // The card number and security code occur in none of the scripted answers, so finding them in
    // a request shows that they came from this form.
    auto typed = [](cash::OrderForm& f) {
        f.cardType = "VISA";
        f.cardNumber = "4929123456781234";
        f.expiryDate = "0130";
        f.cardholderName = "Dan";
        f.securityCode = "SECRET7";
    };
    // The deposit's script goes in before the withdrawal's, the order in which the session is
    // asked for them below.
    t.view().scripts.push_back(
        Order(cash::DialogResult::kAccepted, cash::kPageCreditCard, "30", typed));
    t.view().scripts.push_back(
        Order(cash::DialogResult::kAccepted, cash::kPageWireTransferWithdraw, "30", [](auto& f) {
            f.securityCode = "SECRET7";
            f.swift = "BANK";
            f.accountNumber = "1";
        }));

    // Capturing starts before the session does, so that output printed during start-up is searched
    // as well.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(t.ToMainScreen());
    t.session().RequestDeposit();
    ASSERT_TRUE(t.WaitState(cash::SessionState::kWaitForOk));
    t.session().RequestContinue();
    ASSERT_TRUE(t.ToMainScreen());
    t.session().RequestWithdrawal();
    ASSERT_TRUE(t.WaitState(cash::SessionState::kWaitForOk, 200));
    t.session().RequestContinue();
    ASSERT_TRUE(t.ToMainScreen());
    t.session().RequestEnd();
    t.rig.Frames(30);
    // Fetching the text also ends the capture, so failure messages from the checks below reach the
    // console again.
    const std::string output =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    ASSERT_TRUE(t.rig.ended);

    // They went to the casino as typed.
    EXPECT_EQ(*t.Sent("DEPOSIT").ValueOf("number"), "4929123456781234");
    EXPECT_EQ(*t.Sent("DEPOSIT").ValueOf("securitycode"), "SECRET7");
    // The withdrawal's script types no card number; the one expected here was entered for the
    // deposit.
    EXPECT_EQ(*t.Sent("WITHDRAW").ValueOf("cardno"), "4929123456781234");

    std::string shown = output;
    for (const auto& box : t.Boxes()) shown += box.text + box.caption;
    for (const auto& panel : t.view().panels) shown += panel.title + panel.text;
    for (const auto& line : t.view().transactionLines) shown += line;
    for (const auto& screen : t.view().mainScreens) shown += screen.userName + screen.balanceText;
    // Read after the session has ended, so files written on the way out are included. An empty
    // result would let the searches below pass without having looked at anything.
    const std::string written = EverythingWritten(t.rig.Root());
    EXPECT_FALSE(written.empty());  // Casino.cfg at least
    for (const std::string& secret : kSecrets) {
        EXPECT_EQ(written.find(secret), std::string::npos) << secret;
        EXPECT_EQ(shown.find(secret), std::string::npos) << secret;
    }
}

TEST(Secrets, AreMaskedInAMessagesLogText) {
    struct Case {
        std::string text, masked;
    };
    // Names match in either case (PIN, number, NUMBER), and the mask has one asterisk per decoded
    // character: 12%2634 stands for 12&34 and gives five, not seven. Other fields, such as amount
    // and accountno, stay readable.
    const std::vector<Case> cases{
        {"command=GETUSER&answer=ok&PIN=1234&name=Dan",
         "command=GETUSER&answer=ok&PIN=****&name=Dan"},
        {"command=DEPOSIT&amount=20&securitycode=AB+CD&number=4111&NUMBER=55",
         "command=DEPOSIT&amount=20&securitycode=*****&number=****&NUMBER=**"},
        {"command=WITHDRAW&cardno=12%2634&accountno=99",
         "command=WITHDRAW&cardno=*****&accountno=99"},
        {"command=GETACCOUNTINFO", "command=GETACCOUNTINFO"},
    };
    for (const Case& c : cases) EXPECT_EQ(cash::MaskSecrets(c.text), c.masked) << c.text;
}

// What the lobby and the relay daemon print of every relayed message, whichever module sent it.
TEST(Secrets, AreHiddenInTheRelaysVerboseOutput) {
    EXPECT_EQ(gk::MaskedForLog("command=DEPOSIT&AMOUNT=20&number=4111111111111111&pin=1234"
                               "&securitycode=77AB"),
              "command=DEPOSIT&AMOUNT=20&number=****************&pin=****&securitycode=****");
    // A message without secret fields must come back unchanged, the balance included.
    const std::string deal = "command=FIRSTDEALANSWER&answer=ok&MONEYLEFT=975.000000";
    EXPECT_EQ(gk::MaskedForLog(deal), deal);
    // A peer's line break cannot forge a line of the log.
    EXPECT_EQ(gk::MaskedForLog("MESSAGE=done\ncasino-lobby: stored balance 9999.00\r\x01"),
              "MESSAGE=done\\ncasino-lobby:+stored+balance+9999.00\\r\\x01");
}

}  // namespace
}  // namespace cashtest
