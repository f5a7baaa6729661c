// What each payment page says: its label items (placed from the page's inner corner), its
// time and service-charge texts, and the operator's own details the instruction pages give.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "Cash/client/PaymentTables.h"

namespace cash::dlg {

// PaintPage tests only for kBold; any other value is painted in the normal font.
enum class LabelStyle : int { kNormal = 1, kBold = 2 };

// One piece of text at a fixed place, in pixels. No width is stored: PaintPage wraps the text from
// x to the inner right edge, so a longer text grows downwards and may run into the next item.
struct LabelItem {
    std::int16_t x;
    std::int16_t y;
    LabelStyle style;
    // Only a view, so it must point to text that lasts, such as the literals below. An empty text
    // makes PaintPage stop there.
    std::string_view text;
};

// Ties a page's painted labels to its two panel texts.
struct PageContent {
    // Refers to one of the label arrays below without copying it, so the array must live as long
    // as the table.
    std::span<const LabelItem> labels;
    std::string_view timeText;
    std::string_view serviceText;  // with placeholders
};

// The operator's details: where drafts and checks are mailed, the banks that take wire
// transfers, and what a Western Union form names.
namespace op {
// Painted with DrawText, where a plain \n breaks the line. Its four lines take about 56 pixels,
// which fits between the labels of both pages that show it: from 98 to about 154 before the one at
// 170, and from 148 to about 204 before the one at 210.
inline constexpr std::string_view kPostalAddress =
    "Kiravault Gaming Ltd\nCashier Department\n14 Harbour Row, Port Alder\nPA2 7QT, Channel "
    "Islands";
// Shown in a multiline edit control, which needs \r\n to break a line; a plain \n as in the
// painted texts would not do.
inline constexpr std::string_view kReceivingBanks =
    "Northbank Ltd, 1 Quay Street, Port Alder\r\n"
    "Account: Kiravault Gaming Ltd, no. 40-118-0227\r\n"
    "Sort code 20-44-10, SWIFT NBKLCI22\r\n"
    "\r\n"
    "Harbour Trust, 9 Mill Road, Eastwick\r\n"
    "Account: Kiravault Gaming Ltd, no. 5531-0089\r\n"
    "SWIFT HBTREW22\r\n"
    "\r\n"
    "City Savings, 40 Broad Lane, Norfield\r\n"
    "Account: Kiravault Gaming Ltd, no. 7781-2204\r\n"
    "ABA# 026009593 (from within the USA)";
// Painted from y 130 on; its three lines end near 172, just above the next label at 175.
inline constexpr std::string_view kQuickPayPayee =
    "Company: Kiravault Gaming Ltd\nCity: Port Alder\nCode: KIRAVAULT-CI";
}  // namespace op

// The fields are placed apart from these labels, in CreateCreditCard, mostly 1 to 3 pixels higher
// so that the text lines up with the box: the card number label is at y 108, its field at 105.
// Move both together. Step 4 is not in the list, because its wording depends on the remaining
// limit and PaintPage draws it at y 268.
inline constexpr LabelItem kCreditCardLabels[] = {
    {0, 16, LabelStyle::kNormal,
     "For security reasons you can only use one creditcard at a time. (To change creditcard "
     "your balance must be $5 or less.)"},
    {0, 51, LabelStyle::kNormal, "1. Enter the amount to deposit (in US dollars)"},
    {255, 50, LabelStyle::kNormal, "$"},
    {0, 80, LabelStyle::kNormal, "2. CreditCard"},
    {108, 80, LabelStyle::kNormal, "Type"},
    {15, 108, LabelStyle::kNormal, "CreditCard No"},
    {220, 130, LabelStyle::kNormal, "Expire date"},
    {15, 130, LabelStyle::kNormal, "Start date (if available)"},
    {15, 152, LabelStyle::kNormal, "Cardholder (name)"},
    {15, 174, LabelStyle::kNormal, "Issue No. (if available)"},
    {0, 200, LabelStyle::kNormal,
     "3. Issuing Bank (This information is found on the back of your card)."},
    {15, 222, LabelStyle::kNormal, "Issuing Bank Name"},
    {15, 244, LabelStyle::kNormal, "Issuing Bank Phone#"},
    {80, 290, LabelStyle::kNormal, "Enter security code"},
};

// The space between the labels at 60 and 170 is kept for the postal address, which PaintPage draws
// at y 98. The PIN after the last label is a read-only field made by CreateInstructions.
inline constexpr LabelItem kBankDraftCheckLabels[] = {
    {0, 16, LabelStyle::kNormal,
     "Using Bank Draft or Personal Checks is an easy way of transfering money to your account."},
    {0, 60, LabelStyle::kNormal,
     "1. Contact your local bank and request a Bankdraft or sign your personal check and mail "
     "it forward to:"},
    {0, 170, LabelStyle::kNormal,
     "2. Please be sure to enclose your personal details and PIN along with the Bank "
     "Draft/Personal Check. This will help us identify the transfer and forward the amount to "
     "your account."},
    {0, 220, LabelStyle::kNormal, "Your PIN is:"},
};

// The space between the labels at 100 and 248 belongs to the scrolling list of banks, which fills
// y 129 to 235. Longer label text at 100 would run under it.
inline constexpr LabelItem kWireTransferDepositLabels[] = {
    {0, 16, LabelStyle::kNormal,
     "Wire transfers can be made generally from any bank to the following banks stated below."},
    {0, 60, LabelStyle::kNormal,
     "1. Ask your local bank for a wire transfer to Northbank Ltd, for the account of "
     "Kiravault Gaming Ltd."},
    {0, 100, LabelStyle::kNormal,
     "2. Several banks are affiliated with Northbank Ltd; the transfer details for each of "
     "them are listed below."},
    {0, 248, LabelStyle::kNormal,
     "3. Specify your personal details and your PIN in details of payment. This will help us "
     "identify the transfer and forward the amount to your account."},
    {60, 288, LabelStyle::kNormal, "Your PIN is:"},
};

// The space after the label at 105 takes the payee lines. The sums in the closing note are plain
// text and do not follow the page limits; the $15 and $25 charges are also named in this page's
// service text in kPageContents, so change them together.
inline constexpr LabelItem kQuickPayLabels[] = {
    {0, 16, LabelStyle::kNormal,
     "Western Union Quick Pay is a fast way of paying money into your account from a Western "
     "Union office. Ask Western Union for more information."},
    {0, 65, LabelStyle::kNormal,
     "1. Call Western Union (the number is in your local telephone directory) to find the "
     "office nearest to you."},
    {0, 105, LabelStyle::kNormal,
     "2. At the office please use correct form for Quick Pay and set the transfer to"},
    {0, 175, LabelStyle::kNormal,
     "3. Give the Money Transfer Control Number you receive at the office, your PIN and your "
     "personal details in the form's \"Reference Number\" field."},
    {0, 242, LabelStyle::kNormal, "Your PIN is:"},
    {0, 270, LabelStyle::kNormal,
     "NOTE: When depositing $300 or more, the casino will credit your account $15 or $25 for "
     "the Western Union servicecharge."},
};

// The \n inside the second item is a real line break, on top of the wrapping. The space above the
// label at 210 takes the postal address.
inline constexpr LabelItem kMoneyTransferLabels[] = {
    {0, 16, LabelStyle::kNormal,
     "Western Union Money Transfer is a fast and easy way of transfering money from anywhere "
     "in the world."},
    {0, 60, LabelStyle::kNormal,
     "1. Call Western Union (the number is in your local telephone directory), or look in our "
     "list of international offices, to find the office nearest to you."},
    {0, 130, LabelStyle::kNormal,
     "2. You may either pay cash at the office or call in your creditcardnumber.\nSet the "
     "transfer to:"},
    {0, 210, LabelStyle::kNormal,
     "3. Give the Money Transfer Control Number, your PIN and your personal details in the "
     "message field of the transfer."},
    {0, 260, LabelStyle::kNormal, "Your PIN is:"},
};

// The amount field is placed from the frame at (245, 70), which is (238, 62) from the inner
// corner, so it stands beside the label at y 64. Below the last label PaintPage draws the user's
// address, or three lines about offline play instead.
inline constexpr LabelItem kBankDraftLabels[] = {
    {0, 16, LabelStyle::kNormal,
     "Using Bank Draft is a convenient way to withdraw your money since the money will be sent "
     "directly home to you. "},
    {0, 64, LabelStyle::kNormal, "1. Enter the amount to withdraw (in US dollars) $\n"},
    {0, 90, LabelStyle::kNormal,
     "2. For security reasons you must always enter your security code when withdrawing money "
     "from your casino account."},
    {80, 127, LabelStyle::kNormal, "Enter security code"},
    {0, 150, LabelStyle::kNormal,
     "3. The money will be sent to the following address (as specified in userinfo):"},
};

// The three code names at y 103 are the captions of the radio buttons, which are created without
// text. Each starts 4 pixels after its button: the SWIFT button covers x 26 to 39 from the inner
// corner and its caption begins at 43. A button and its caption must move together.
inline constexpr LabelItem kWireTransferWithdrawLabels[] = {
    {0, 16, LabelStyle::kNormal,
     "One of the fastest way to withdraw money from your account is by Wire Transfer. "},
    {0, 50, LabelStyle::kNormal, "1. Enter the amount to withdraw (in US dollars) $"},
    {0, 83, LabelStyle::kNormal, "2. Get your local bank SWIFT-code (or ROUTING# / ABA# in USA)."},
    {0, 130, LabelStyle::kNormal, "3. Specify your account nr and the name for the account."},
    {0, 180, LabelStyle::kNormal, "4. You must also specify your banks name and adress."},
    {43, 103, LabelStyle::kNormal, "SWIFT"},
    {110, 103, LabelStyle::kNormal, "ROUTING#"},
    {193, 103, LabelStyle::kNormal, "ABA#"},
    {10, 151, LabelStyle::kNormal, "Account nr"},
    {183, 151, LabelStyle::kNormal, "Name"},
    {10, 199, LabelStyle::kNormal, "Bankname"},
    {10, 219, LabelStyle::kNormal, "Address"},
    {183, 199, LabelStyle::kNormal, "Zipcode"},
    {183, 219, LabelStyle::kNormal, "Town"},
    {183, 239, LabelStyle::kNormal, "State"},
    {183, 259, LabelStyle::kNormal, "Country"},
    {0, 285, LabelStyle::kNormal, "5. For security reasons you must enter your security code."},
    {80, 307, LabelStyle::kNormal, "Enter security code"},
};

// The upper part of the page is left free for the introduction, which PaintPage draws at y 16
// because it names a limit. The second item is the caption of the check box at x 20, which is 12
// wide.
inline constexpr LabelItem kSecurityCodeLabels[] = {
    {0, 110, LabelStyle::kNormal,
     "For security reasons the Security Code is sent to you by regular post, therefore allow "
     "7-21 days for delivery depending on where in the world you live."},
    {40, 163, LabelStyle::kNormal, "Yes, send me a Security Code to the adress below."},
};

// A currency sign opens and closes a placeholder.
#define CASH_PLACEHOLDER(name) "\xA4" name "\xA4"

// Indexed by page number, so the order must follow the page constants; a swapped entry would put
// one page's texts under another's tab. The compiler rejects too many entries but fills up too few
// with empty ones. The macro keeps the currency sign in a literal of its own because the letters
// after it could be read as part of the hex escape: in "\xA4depss" the d and e are hex digits. A
// limit of 25 turns the first service text into "$25".
inline constexpr std::array<PageContent, kPageCount> kPageContents{{
    {kCreditCardLabels, "2-3 minutes, usually about 30 seconds.", CASH_PLACEHOLDER("depss")},
    {kBankDraftCheckLabels,
     "Bank Drafts approximately 10 days, faster for larger banks. Personal Checks 4-21 days.",
     CASH_PLACEHOLDER("depss")},
    {kWireTransferDepositLabels,
     "Available at your account immediately as we receive confirmation from bank. Usually 1 "
     "day, in some cases 2-3 days.",
     CASH_PLACEHOLDER("depss") ", except the local bank fee for wire transfer."},
    {kQuickPayLabels,
     "Normally available within a few hours. Usually 30 minutes during regular business hours.",
     "WU charges $15 USD for transfers up to $3000 USD, and $25 USD between $3001-$5000."},
    {kMoneyTransferLabels,
     "During regular business- hours 2-3 hours, or let Western Union call the reciever to "
     "decrease the time of transfer.",
     "Check with your local Western Union office."},
    {kBankDraftLabels, "Usually 5-10 days.", CASH_PLACEHOLDER("withss") " USD"},
    {kWireTransferWithdrawLabels, "Usually 1 day, in some cases 2-3 days.",
     CASH_PLACEHOLDER("withss") " USD. Any additional fees check your local bank. There is "
                                "usually a fee of $10 USD for receiving a wire transfer but "
                                "local differences may occur."},
    {kSecurityCodeLabels, "-", "-"},
}};

#undef CASH_PLACEHOLDER

// Texts the pages paint beside their labels.
inline constexpr const char* kCodeLeft =
    "4. You have $%.0f left to deposit without needing a Security Code.";
// Takes the place of the sentence above as step 4 when no sum is left to deposit without a code.
inline constexpr std::string_view kEnterCode =
    "4. For your security please enter your Security Code.";
// Stands in the card type field offline, where no list of cards is created.
inline constexpr std::string_view kCardFieldOffline = "PLAY FOR FUN MODE";
// Stands in the PIN field offline in place of the user's own PIN.
inline constexpr std::string_view kPinOffline = "OFFLINE";
inline constexpr std::string_view kOfflineLine1 = "You are playing offline.";
inline constexpr std::string_view kOfflineLine2 = "The amount will only be decreased from";
inline constexpr std::string_view kOfflineLine3 = "your play-for-fun account";
// A printf-style format with two places for the same limit, so the caller must pass two doubles. A
// limit of 500 reads "more than $500" and "up to $500".
inline constexpr const char* kSecurityCodeIntro =
    "In order to offer you a secure transaction system, you must enter a Security Code whenever "
    "you want to withdraw money from your account, and to deposit more than $%.0f using "
    "creditcard. (I.e. you can start playing immediately and deposit up to $%.0f without a "
    "Security Code, but once you have reached this amount you must have a Security Code in "
    "order to deposit more money to your account.)";
// Only the credit card page starts with this amount; the amount fields of the withdrawal pages
// start empty.
inline constexpr std::string_view kInitialAmount = "20";

}  // namespace cash::dlg
