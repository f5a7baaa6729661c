// The texts of the cashier's dialogs: titles, the information panel, the validation
// refusals, the confirmation, the security-code request and the account log.
#pragma once

#include <string_view>

namespace cash::dlg::txt {

// Dialog 107.
inline constexpr std::string_view kDepositTitle = "DEPOSIT";
inline constexpr std::string_view kWithdrawTitle = "WITHDRAW";
// Starts with a space, so it can be joined straight onto a title: "DEPOSIT (You are playing in
// LOCAL MODE".
inline constexpr std::string_view kLocalModeSuffix =
    " (You are playing in LOCAL MODE - No real money will be transfered)";
inline constexpr std::string_view kOk = "Ok";
inline constexpr std::string_view kHelp = "Help";
inline constexpr std::string_view kCancel = "Cancel";
inline constexpr std::string_view kHelpFile = "../../Tarvona.hlp";
inline constexpr std::string_view kNoHelp = "Unable to activate help";

// The information panel.
inline constexpr const char* kPanelBalance = "$%.2f";
inline constexpr std::string_view kAmountLabel = "Amount:";
inline constexpr std::string_view kTimeLabel = "Time:";
inline constexpr std::string_view kServiceLabel = "Service charge:";
inline constexpr std::string_view kImportantLabel = "Important:";
// Texts with a % conversion are const char*, since a printf-style formatter needs a terminated
// string; the fixed ones are string_view. This one takes a long, so a double or a plain int must
// be converted before it is passed.
inline constexpr const char* kMaxTransactions =
    "Maximum number of transactions is set at %ld per 24 hours.";
// Takes a double and rounds it to whole dollars: 500 shows as $500 and 99.6 as $100.
inline constexpr const char* kMaxCardDeposit =
    "Maximum deposit is set at $%.0f per transaction and 24 hours.";

// The limits texts.
inline constexpr const char* kMinimumAmount = "The minimum amount is $%.0f USD.";
// LimitsText puts this in place of the minimum sentence when the limit is 0, so that 0 is not
// shown as an amount.
inline constexpr std::string_view kNoMinimum = "No minimum amount is set.";
inline constexpr const char* kMaximumDeposit = "The maximum amount is $%.0f USD per 30 days.";
// Used for the bank draft and wire transfer withdrawal pages; the other pages with limits take
// kMaximumDeposit.
inline constexpr const char* kMaximumWithdraw =
    "The maximum amount is $%.0f USD per 30 days. This does not include the deposited amount.";
inline constexpr std::string_view kNoMaximum = "No maximum amount is set.";
// Stands alone as the limits text of the security-code page, where no amounts are looked at.
inline constexpr std::string_view kNoLimits = "-";
// Service charges: a name between two currency signs stands for a limit.
inline constexpr char kPlaceholderMark = '\xA4';
// Has no full stop, because FillPlaceholders sets it inside a longer text: 25 becomes $25.
inline constexpr const char* kChargeFormat = "$%.0f";
// Replaces a placeholder whose value is 0, for the minimum and maximum names as well as the
// service charges.
inline constexpr std::string_view kNoCharge = "None";
// Compared with the service text before its placeholders are filled. A text of exactly 1000
// characters passes and one of 1001 is too long.
inline constexpr std::size_t kLongestServiceText = 1000;
inline constexpr std::string_view kStringTooBig = "String to big";
inline constexpr std::string_view kErrorCaption = "Error";

// Validation refusals and their captions.
inline constexpr const char* kMinDeposit = "The minimum you can deposit using %s is $%.0f";
// The arguments go in this order: the name after "using" as a char pointer, then the limit as a
// double. The same holds for the other three texts of this group.
inline constexpr const char* kMaxDeposit = "The maximum you can deposit using %s is $%.0f";
inline constexpr const char* kMinWithdraw = "The minimum you can withdraw using %s is $%.0f";
inline constexpr const char* kMaxWithdraw = "The maximum you can withdraw using %s is $%.0f";
inline constexpr std::string_view kMinimumCaption = "Minimum amount";
inline constexpr std::string_view kMaximumCaption = "Maximum amount";
inline constexpr std::string_view kNotEnoughMoney =
    "You don't have enough money on your account to withdraw that much";
inline constexpr const char* kNeedSecurityCode =
    "In order to deposit more than $%.0f you must specify your security code.";
inline constexpr std::string_view kBadSecurityCode =
    "Please check so the security code is entred correctly.";
inline constexpr std::string_view kBadSecurityCodeCaption = "Malformed security code";
// The closing line break is part of the text, as in kNoCardholder; the card number texts have
// none.
inline constexpr std::string_view kNoExpiryDate = "The expiery date is missing (mmyy).\n";
inline constexpr std::string_view kNoExpiryDateCaption = "Missing date";
inline constexpr std::string_view kNoCardholder = "The cardholders name is missing.\n";
inline constexpr std::string_view kNoCardholderCaption = "Malformed cardholder data";
inline constexpr std::string_view kNoCardNumber = "The creditcard number is missing.";
inline constexpr std::string_view kNoCardNumberCaption = "Missing credit card nr";
inline constexpr std::string_view kCardNumberNotDigits =
    "There should be only digits in the creditcard number.";
inline constexpr std::string_view kCardNumberNotDigitsCaption = "Malformed creditcard nr";
inline constexpr std::string_view kCardNumberWrongType =
    "The creditcard number doesnt match the specified creditcard type.";
inline constexpr std::string_view kCardNumberWrongTypeCaption = "Malformed credit card nr";
inline constexpr std::string_view kBadRouting =
    "The ROUTING# is malformed please check so it's entered correctly";
inline constexpr std::string_view kBadAba =
    "The ABA# is malformed please check so its entered correctly";
inline constexpr std::string_view kNoBankCode =
    "You must specify a SWIFT-Code (or ROUTING# / ABA# if within USA)";
inline constexpr std::string_view kBadAccountNumber =
    "The account number is malformed please check so its entered correctly";
inline constexpr std::string_view kNoAccountNumber = "You must specify an account number";
inline constexpr std::string_view kNoBankAddress = "You must specify the bank address";

// Dialog 108.
inline constexpr std::string_view kConfirmTitle = "DEPOSIT CONFIRMATION";
inline constexpr std::string_view kConfirmHeading = "CONFIRM TRANSACTION";
inline constexpr std::string_view kNoticeHeading = "NOTICE";
// The pieces join into one string, so each but the last must end in a space or the words run
// together. It holds no line breaks, which leaves the wrapping to whoever draws it.
inline constexpr std::string_view kNotice =
    "The processing of the deposited amount will be made in Pound Sterling, therefore a small "
    "difference may occur due to the exchange rate between our processing bank and your issuing "
    "bank.";
inline constexpr const char* kConfirmAmount =
    "The amount of $%.0f will be deposited to your Kiravault account.";

// The security-code request of the last page.
inline constexpr std::string_view kRequestCaption = "Security Code Request";
// Lines break at the newline marks, not where the source pieces end, so a change of wording has to
// move the marks by hand. The four spaces before "security code" indent the continuation of point
// 3.
inline constexpr std::string_view kRequestWarning =
    "IMPORTANT!\n\nBy requesting a new security code your old security code will "
    "immediately\nbe invalid. This means that you can NOT deposit nor withdraw any "
    "amounts\nwhich require a security code until you have got your new security code.\nSince "
    "the security code is sent to you by post to the address you have specified\nin the "
    "userinfo, this can take from 10 to 21 days depending on where in the\nworld you "
    "live.\n\nWe recommend that you request a new security code only if:\n\n 1. You are a new "
    "user and dont have a security code yet.\n 2. You have lost your old security code.\n 3. "
    "Someone else have seen your security code. (Remember to always keep your\n    security code "
    "safe, in order to prevent others to gain access to your account!)";

// Dialog 106.
inline constexpr std::string_view kLogTitle = "Account log";
inline constexpr std::string_view kClose = "Close";
// The account log draws the value separately, kUserGap to the right of the label's start, so a
// longer label needs a wider gap or the two overlap.
inline constexpr std::string_view kUserLabel = "User: ";
// Paired in the same way with kBalanceGap.
inline constexpr std::string_view kBalanceLabel = "Current balance: ";

}  // namespace cash::dlg::txt
