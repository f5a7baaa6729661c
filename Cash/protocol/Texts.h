// The Cashier's own texts: its commands and tags, the local account server's answers and
// failure reasons, the client's answer checks, panel texts and boxes. The generic tags
// (command, answer, errormsg) and "ok"/"fail" are gamekit's (gamekit/messaging/MessageTags.h).
#pragma once

#include <string_view>

namespace cash::txt {

// Commands. Replies carry the request's own name.
inline constexpr std::string_view kGetUser = "GETUSER";
// Check an answer's name before reading its tags: texts such as "type" and "maxdeposit" occur in
// more than one answer and mean different things there.
inline constexpr std::string_view kGetValidCards = "GETVALIDCARDS";
inline constexpr std::string_view kGetAccountInfo = "GETACCOUNTINFO";
inline constexpr std::string_view kGetOrderTypeInfo = "GETORDERTYPEINFO";
inline constexpr std::string_view kGetCreditCardInfo = "GETCREDITCARDINFO";
inline constexpr std::string_view kRequestSecurityCode = "REQUESTSECURITYCODE";
inline constexpr std::string_view kGetOrderLog = "GETORDERLOG";
inline constexpr std::string_view kDeposit = "DEPOSIT";
inline constexpr std::string_view kWithdraw = "WITHDRAW";
inline constexpr std::string_view kEndModule = "ENDMODULE";
// What a closing server wanted instead of another command.
inline constexpr std::string_view kClientExit = "CLIENTEXIT";

// GETUSER answer, in order.
inline constexpr std::string_view kPin = "pin";
// Differs from kNameTag only in case. A search that ignores case finds either one, so the command
// decides whose name it is.
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kAddress1 = "address1";
inline constexpr std::string_view kAddress2 = "address2";
inline constexpr std::string_view kAddress3 = "address3";
inline constexpr std::string_view kZipCode = "zipcode";
inline constexpr std::string_view kTown = "town";
inline constexpr std::string_view kState = "state";
inline constexpr std::string_view kCountry = "country";

// GETVALIDCARDS and GETORDERTYPEINFO answers, and the requests' payment type.
inline constexpr std::string_view kType = "type";
// Service, minimum and maximum for deposits, then the same three for withdrawals, so one payment
// type can have different limits in each direction.
inline constexpr std::string_view kDepositService = "depositservice";
inline constexpr std::string_view kMinDeposit = "mindeposit";
// The same text as kMaxDeposit of the GETACCOUNTINFO answer. Here it stands among a payment type's
// limits, there among the account's, and only the answer's command tells them apart.
inline constexpr std::string_view kMaxDepositLimit = "maxdeposit";
inline constexpr std::string_view kWithdrawService = "withdrawservice";
inline constexpr std::string_view kMinWithdraw = "minwithdraw";
// Shares its text with kMaxWithdraw in the same way.
inline constexpr std::string_view kMaxWithdrawLimit = "maxwithdraw";

// GETACCOUNTINFO answer, in order.
inline constexpr std::string_view kAccountSum = "ACCOUNTSUM";
inline constexpr std::string_view kSecurityLimit = "securitylimit";
inline constexpr std::string_view kCurrentSecurityLimit = "currentsecuritylimit";
inline constexpr std::string_view kMaxDepositPer30Days = "maxdepositper30days";
inline constexpr std::string_view kMaxWithdrawPer30Days = "maxwithdrawper30days";
inline constexpr std::string_view kMaxDeposit = "maxdeposit";
inline constexpr std::string_view kMaxWithdraw = "maxwithdraw";
inline constexpr std::string_view kMax24HourCardDeposit = "max24hourcarddeposit";
// A number of deposits, while the tag before it is a sum of money; the two must not be compared
// with the same figure.
inline constexpr std::string_view kMax24HourCardDepositCount = "max24hourcarddepositcount";

// GETCREDITCARDINFO answer: the four the card needs, in order, then the optional ones.
inline constexpr std::string_view kCardTypeTag = "CARDTYPE";
// Its text is listed in kSecretTags, so MaskSecrets stars the value. A new spelling here must be
// added there too, or the number stays readable in masked messages.
inline constexpr std::string_view kNumberTag = "NUMBER";
inline constexpr std::string_view kExpDateTag = "EXPDATE";
inline constexpr std::string_view kNameTag = "NAME";
inline constexpr std::string_view kStartDate = "startdate";
inline constexpr std::string_view kIssueNo = "issueno";
inline constexpr std::string_view kBankName = "bankname";
inline constexpr std::string_view kBankPhone = "bankphone";

// DEPOSIT and WITHDRAW requests.
inline constexpr std::string_view kAmount = "amount";
// The same letters as kAmount in upper case. The two are one tag to a comparison that ignores
// case, but an exact comparison of the strings tells them apart.
inline constexpr std::string_view kAmountTag = "AMOUNT";
// Also one of kSecretTags, which repeats the text rather than using this constant; change both
// together.
inline constexpr std::string_view kSecurityCode = "securitycode";
inline constexpr std::string_view kCardType = "cardtype";
inline constexpr std::string_view kNumber = "number";
inline constexpr std::string_view kExpDate = "expdate";
// Masked like kNumber, through its own entry in kSecretTags.
inline constexpr std::string_view kCardNo = "cardno";
// An ABA number is itself a routing number in American banking, yet routing and aba are separate
// tags: filling one does not fill the other.
inline constexpr std::string_view kSwift = "swift";
inline constexpr std::string_view kRouting = "routing";
inline constexpr std::string_view kAba = "aba";
inline constexpr std::string_view kAccountNo = "accountno";
inline constexpr std::string_view kAccountName = "accountname";
// The bank's address has the same parts as the player's, and the prefix keeps them apart when one
// message carries both.
inline constexpr std::string_view kBankAddress1 = "bankaddress1";
inline constexpr std::string_view kBankAddress2 = "bankaddress2";
inline constexpr std::string_view kBankAddress3 = "bankaddress3";
inline constexpr std::string_view kBankZipCode = "bankzipcode";
inline constexpr std::string_view kBankTown = "banktown";
inline constexpr std::string_view kBankState = "bankstate";
inline constexpr std::string_view kBankCountry = "bankcountry";

// Answers of DEPOSIT, WITHDRAW and REQUESTSECURITYCODE.
inline constexpr std::string_view kMessage = "MESSAGE";
// The lower-case form, kLogOrderId, opens a record of the order log; this one stands in the answer
// to a single request.
inline constexpr std::string_view kOrderId = "ORDERID";
inline constexpr std::string_view kErrorMsgTag = "ERRORMSG";

// GETORDERLOG answer: each record opens with its id.
inline constexpr std::string_view kLogOrderId = "orderid";
// Belongs to the record opened by the last orderid before it. In the sequence orderid, date,
// orderid, date the second date is the second record's, so the order of the tags must be kept.
inline constexpr std::string_view kLogDate = "date";
inline constexpr std::string_view kLogType = "type";
// The same text as kState, which is part of the player's address in the GETUSER answer.
inline constexpr std::string_view kLogState = "state";
inline constexpr std::string_view kLogAmount = "amount";
inline constexpr std::string_view kLogService = "service";
inline constexpr std::string_view kLogComment = "comment";

// The local account server.
inline constexpr double kLocalBalanceCap = 4673109.42;
// Written as a decimal fraction because limits are sums of money; the zero for a count, below, has
// no fraction.
inline constexpr std::string_view kLocalZeroLimit = "0.0";
inline constexpr std::string_view kLocalZeroCount = "0";
// Fixed text, not a counter: the id does not tell one local deposit from another.
inline constexpr std::string_view kDepositOrderId = "0";
// Fixed as well, but different from the deposit's id, so the two kinds of order can be told apart.
inline constexpr std::string_view kWithdrawOrderId = "42";
// The line break and leading spaces centre the two lines by hand: 3 spaces before 36 characters,
// then 6 before 34. New wording needs new spacing.
inline constexpr std::string_view kDeposited =
    "   The money was successfully deposited\n      to your local play-for-fun account";
// The second line has 4 leading spaces instead of 6, since "from" is two letters longer than "to".
inline constexpr std::string_view kWithdrawn =
    "   The money was successfully withdrawn\n    from your local play-for-fun account";
inline constexpr std::string_view kNotEnoughMoney =
    "You don't have enough money to take out that much";
// Repeats the figure of kLocalBalanceCap as plain text. If the cap changes, this sentence must be
// changed by hand.
inline constexpr std::string_view kOverTheCap =
    "Your play-for-fun balance cannot go above $4673109.42, so nothing was deposited";
// For a request without the tag; the next text is for a tag that is there but whose value cannot
// be had.
inline constexpr std::string_view kNoAmountTag = "Can't find amount tag";
inline constexpr std::string_view kNoAmountData = "Can't get amount data";
// Spells out kDeposit, kWithdraw and kEndModule, so it must follow any change to the commands
// accepted at that point.
inline constexpr std::string_view kExpectedCommand =
    "Expected DEPOSIT/WITHDRAW/ENDMODULE command at this point";

// Payment types the requests name.
inline constexpr std::string_view kCreditCardType = "creditcard";

// The client's answer checks.
inline constexpr std::string_view kUserNoAddress =
    "WAITGETUSERINFO: Unable to get the address info";
// The word before the colon names the waiting step, so one line of a log shows which answer
// failed.
inline constexpr std::string_view kUserNotOk = "WAITGETUSERINFO: Answer != ok";
// For an answer with another command's name, as against kUserNotOk, where the name is right and
// the result is not.
inline constexpr std::string_view kUserInvalid =
    "WAITGETUSERINFO: Invalid answerstring: wanted GETUSER";
inline constexpr std::string_view kCardsNotOk = "WAITGETVALIDCARDS: Answer != ok";
inline constexpr std::string_view kCardsInvalid =
    "WAITGETVALIDCARDS: Invalid answerstring: wanted GETVALIDCARDS";
// For an answer whose details are missing, a different failure from an answer that is not ok.
inline constexpr std::string_view kAccountNoInfo =
    "WAITGETACCOUNTINFO: Unable to get the account info";
inline constexpr std::string_view kAccountNotOk = "WAITGETACCOUNTINFO: Answer != ok";
inline constexpr std::string_view kAccountInvalid =
    "WAITGETACCOUNTINFO: Invalid answerstring: wanted GETACCOUNTINFO";
inline constexpr std::string_view kLimitsNoInfo =
    "WAITGETLIMITS: Unable to get the order type info";
inline constexpr std::string_view kLimitsNotOk = "WAITGETLIMITS: Answer != ok";
inline constexpr std::string_view kLimitsInvalid =
    "WAITGETLIMITS: Invalid answerstring: wanted GETORDERTYPEINFO";
inline constexpr std::string_view kCardInfoNoInfo =
    "WAITGETCCINFO: Unable to get the credit card info";
inline constexpr std::string_view kCardInfoInvalid =
    "WAITGETCCINFO: Invalid answerstring: wanted GETCREDITCARDINFO";
// Names both commands, unlike kWithdrawInvalid, which names WITHDRAW alone.
inline constexpr std::string_view kDepositInvalid =
    "WAITCCARDANSWERT: Invalid answerstring: wanted DEPOSIT/WITHDRAW";
inline constexpr std::string_view kDepositNoMessage = "WAITDEPOSITWANSWER: Can't find tag MESSAGE";
// The tag is present but yields no text; kDepositNoMessage is for the tag being absent. ORDERID
// has the same pair of texts below.
inline constexpr std::string_view kDepositEmptyMessage =
    "WAITDEPOSITWANSWER: Couldn't get the MESSAGE!";
inline constexpr std::string_view kDepositNoOrderId = "WAITDEPOSITWANSWER: Can't find tag ORDERID";
inline constexpr std::string_view kDepositBadOrderId =
    "WAITDEPOSITANSWER: Couldn't get the ORDERID!";
inline constexpr std::string_view kWithdrawInvalid =
    "WAITWITHDRAWANSWER: Invalid answerstring: wanted WITHDRAW";
inline constexpr std::string_view kWithdrawNoMessage = "WAITWITHDRAWANSWER: Can't find tag MESSAGE";
inline constexpr std::string_view kWithdrawEmptyMessage =
    "WAITWITHDRAWANSWER: Couldn't get the MESSAGE!";
inline constexpr std::string_view kWithdrawNoOrderId = "WAITWITHDRAWANSWER: Can't find tag ORDERID";
inline constexpr std::string_view kWithdrawBadOrderId =
    "WAITWITHDRAWANSWER: Couldn't get the ORDERID!";
inline constexpr std::string_view kSecCodeInvalid =
    "WAITREQSECCODE: Invalid answerstring: wanted REQUESTSECURITYCODE";
inline constexpr std::string_view kSecCodeNotOk = "WAITREQSECCODE: Answer != ok";
inline constexpr std::string_view kSecCodeNoMessage = "WAITREQSECODE: Can't find tag MESSAGE";
inline constexpr std::string_view kSecCodeEmptyMessage =
    "WAITREQSECCODE: Couldn't get the MESSAGE!";
inline constexpr std::string_view kLogInvalid =
    "WAITVIEWLOG: Invalid answerstring: wanted GETORDERLOG";
inline constexpr std::string_view kLogNotOk = "WAITVIEWLOG: Answer != ok";
inline constexpr std::string_view kEndInvalid =
    "WAITENDMODULEANSWER: Invalid answerstring: wanted ENDMODULE";
inline constexpr std::string_view kEndNotOk = "WAITENDMODULEANSWER: Answer != ok";
// Not an empty string, so a test for emptiness does not tell whether there was an error.
inline constexpr std::string_view kNoError = "No error";

// The information panel.
inline constexpr std::string_view kPleaseWait = "\n\n\n\n   PLEASE WAIT";
// The four line breaks put the words on the fifth line, and the spaces move them in from the left
// edge.
inline constexpr std::string_view kSendingDeposit = "\n\n\n\n   SENDING DEPOSIT REQUEST TO SERVER";
// Two leading spaces instead of three, because WITHDRAW is one letter longer than DEPOSIT; both
// lines so end at the same column.
inline constexpr std::string_view kSendingWithdraw = "\n\n\n\n  SENDING WITHDRAW REQUEST TO SERVER";
// The words of kDepositResultTitle, set two lines lower by the breaks. Exchanging the two
// constants would move the title.
inline constexpr std::string_view kOfflineResultTitle = "\n\nTRANSFER INFORMATION";
inline constexpr std::string_view kOfflineMessagePrefix = "\n\n";
inline constexpr std::string_view kDepositResultTitle = "TRANSFER INFORMATION";
inline constexpr std::string_view kWithdrawResultTitle = "TRANSACTION INFORMATION";
// A printf format, hence a plain C string. Its %s needs a null-terminated string, so a string_view
// cannot be passed directly; the id "42" gives "TransactionID# = 42." on the first of three lines.
inline constexpr const char* kTransactionLine =
    "TransactionID# = %s.\nPlease refer to this number if you contact\nthe casino about this "
    "transaction.";
inline constexpr std::string_view kRefusalTitle = "INFO";
inline constexpr std::string_view kUnknownError = "Unknow error";

// Boxes.
inline constexpr std::string_view kCashierCaption = "Cashier";
inline constexpr std::string_view kNoDepositDialog = "Unable to show the deposit dialog";
inline constexpr std::string_view kNoWithdrawDialog = "Unable to show the withdraw dialog";
inline constexpr std::string_view kMessageCaption = "Message";

// Money as the screen and the log show it.
inline constexpr const char* kBalanceFormat = "$%.2f";

// The temporary file of the module's run.
inline constexpr std::string_view kTempFileName = "qorvel.tmp";
// The name of an environment variable that holds a directory, not a path itself; it may be unset,
// as may TMP.
inline constexpr std::string_view kTempVariable = "TEMP";
inline constexpr std::string_view kTmpVariable = "TMP";

}  // namespace cash::txt
