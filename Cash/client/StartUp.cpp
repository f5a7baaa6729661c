// The answers of the start-up list: the user, the accepted cards, the account figures, the
// limits of the payment pages and the card on file.
#include "Cash/client/CashierSession.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "Cash/protocol/Texts.h"
#include "gamekit/client/Exchange.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"

namespace cash {

using S = SessionState;

namespace {

// A value made only of blanks or punctuation counts as not given: "-" yields false, "Apt 4" true.
// The cast is needed because isalnum is undefined for negative char values.
bool HasLetterOrDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The limit tags of an order type and the limit each sets.
constexpr std::array<std::pair<std::string_view, double OrderTypeLimits::*>, 6> kLimitTags{{
    {txt::kDepositService, &OrderTypeLimits::depositService},
    {txt::kMinDeposit, &OrderTypeLimits::minDeposit},
    {txt::kMaxDepositLimit, &OrderTypeLimits::maxDeposit},
    {txt::kWithdrawService, &OrderTypeLimits::withdrawService},
    {txt::kMinWithdraw, &OrderTypeLimits::minWithdraw},
    {txt::kMaxWithdrawLimit, &OrderTypeLimits::maxWithdraw},
}};

// Every page takes the limits of the first page of its type: the withdrawal pages get what
// was given for the deposit pages of the same type.
void ShareLimitsByType(PageLimits& limits) {
    // ReadOrderTypeInfo finds only the first page of a type, so the later ones are filled here:
    // page 5 (bankdraft) copies page 1 and page 6 (wiretransfer) copies page 2. The break at the
    // lowest match keeps the source the page that was really filled.
    for (std::size_t page = 0; page < kPageCount; ++page) {
        for (std::size_t first = 0; first < page; ++first) {
            if (kPaymentPages[first].typeText == kPaymentPages[page].typeText) {
                limits[page] = limits[first];
                break;
            }
        }
    }
}

}  // namespace

void CashierSession::WaitAccountRecord() {
    // Enter keeps the buttons from being disabled again on every frame of the wait.
    if (Enter())
        screen_.EnableButtons({});
    // This tests whether a record has arrived, not the mode; the mode is read with *offline_
    // below.
    if (!offline_)
        return;
    // Offline nothing is asked: the limits stay zero and the balance is the record's.
    Go(*offline_ ? S::kMainScreen : S::kComposeGetUser);
}

void CashierSession::ReadUser() {
    if (!Check(txt::kGetUser, txt::kUserInvalid, txt::kUserNotOk))
        return;
    // The order serves twice: Value searches onward through the answer, and the assignments below
    // pick the values by these positions.
    const std::array<std::string_view, 9> tags{txt::kPin,      txt::kName,     txt::kAddress1,
                                               txt::kAddress2, txt::kAddress3, txt::kZipCode,
                                               txt::kTown,     txt::kState,    txt::kCountry};
    // The values are gathered first and stored only when all nine tags were found, so a failed
    // answer leaves user_ as it was. The views are used up before Release.
    std::array<std::string_view, 9> values;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const auto value = Value(tags[i], txt::kUserNoAddress);
        if (!value)
            return;
        values[i] = *value;
    }
    user_.pin = values[0];
    user_.name = values[1];
    user_.address1 = values[2];
    // The second and third address lines and the state may be missing in substance, so a value
    // without a letter or digit is stored as empty. The other fields are kept as they come.
    user_.address2 = HasLetterOrDigit(values[3]) ? values[3] : std::string_view();
    user_.address3 = HasLetterOrDigit(values[4]) ? values[4] : std::string_view();
    user_.zipCode = values[5];
    user_.town = values[6];
    user_.state = HasLetterOrDigit(values[7]) ? values[7] : std::string_view();
    user_.country = values[8];
    Release(S::kComposeGetValidCards);
}

void CashierSession::ReadValidCards() {
    if (!Check(txt::kGetValidCards, txt::kCardsInvalid, txt::kCardsNotOk))
        return;
    // The answer replaces the default of all cards: only the types it names are accepted, and an
    // ok answer that names none leaves every row false. Types not in the table are ignored.
    acceptedCards_.fill(false);
    while (Ep().FindNext(txt::kType) != 0) {
        const std::string_view type = *Ep().CurrentValueText();
        for (std::size_t row = 0; row < kCardTypeCount; ++row)
            if (gk::EqualsNoCase(type, kCardTypes[row].tagText))
                acceptedCards_[row] = true;
    }
    // ReadAccountInfo goes wherever returnState_ points, so it has to be set before that exchange;
    // at start-up the limits come next.
    returnState_ = S::kComposeGetOrderTypeInfo;
    Release(S::kComposeGetAccountInfo);
}

void CashierSession::ReadAccountInfo() {
    if (!Check(txt::kGetAccountInfo, txt::kAccountInvalid, txt::kAccountNotOk))
        return;
    gk::Exchange exchange(Ep());
    // The amounts go into a local copy, and figures_ is replaced only after all nine figures were
    // read, so an error cannot leave a mix of old and new.
    AccountFigures read;
    const std::array<std::pair<std::string_view, double*>, 8> amounts{{
        {txt::kAccountSum, &read.balance},
        {txt::kSecurityLimit, &read.securityLimit},
        {txt::kCurrentSecurityLimit, &read.currentSecurityLimit},
        {txt::kMaxDepositPer30Days, &read.maxDepositPer30Days},
        {txt::kMaxWithdrawPer30Days, &read.maxWithdrawPer30Days},
        {txt::kMaxDeposit, &read.maxDeposit},
        {txt::kMaxWithdraw, &read.maxWithdraw},
        {txt::kMax24HourCardDeposit, &read.max24HourCardDeposit},
    }};
    for (const auto& [tag, amount] : amounts) {
        if (!exchange.ReadMoney(tag, amount, txt::kAccountNoInfo, txt::kAccountNoInfo))
            return Fail(exchange.failure());
    }
    if (!exchange.ReadLong(txt::kMax24HourCardDepositCount, &read.max24HourCardDepositCount,
                           txt::kAccountNoInfo, txt::kAccountNoInfo))
        return Fail(exchange.failure());
    figures_ = read;
    Ep().ReleaseMessage();
    // The state kWaitForOk needs more than a Go: GoWaitForOk also enables the OK button, without
    // which the player could not continue. Release is not used because it would always call Go.
    returnState_ == S::kWaitForOk ? GoWaitForOk() : Go(returnState_);
}

void CashierSession::ReadOrderTypeInfo() {
    if (!Check(txt::kGetOrderTypeInfo, txt::kLimitsInvalid, txt::kLimitsNotOk))
        return;
    // Starting from zeros means that a type the answer leaves out ends up as "not set" rather than
    // keeping its earlier limits.
    PageLimits limits{};
    // Points at the entry the following limit tags fill. It is null before the first type and
    // after an unknown one, and limit tags met then are skipped.
    OrderTypeLimits* selected = nullptr;
    // Check leaves the read position on the answer tag, so the walk first steps past it.
    for (Ep().NextTag(); Ep().HasCurrentTag() != 0; Ep().NextTag()) {
        const std::string_view name = *Ep().CurrentName();
        const std::string_view value = *Ep().CurrentValueText();
        if (gk::EqualsNoCase(name, txt::kType)) {
            // Takes the first page with this type text: "bankdraft" gives page 1 and never page 5.
            // The iterator's distance from the start is the page index, which also indexes limits.
            auto page = std::find_if(
                kPaymentPages.begin(), kPaymentPages.end(),
                [&](const PaymentPage& p) { return gk::EqualsNoCase(p.typeText, value); });
            selected =
                page == kPaymentPages.end() ? nullptr : &limits[page - kPaymentPages.begin()];
            continue;
        }
        if (selected == nullptr)
            continue;
        for (const auto& [tag, field] : kLimitTags) {
            if (!gk::EqualsNoCase(name, tag))
                continue;
            // One unreadable amount fails the whole answer; limits_ is still untouched at that
            // point.
            if (!gk::ParseMoney(value, &(selected->*field)))
                return Fail(txt::kLimitsNoInfo);
        }
    }
    ShareLimitsByType(limits);
    limits_ = limits;
    // The first card request ends at the main screen; later ones end at the dialog that Idle has
    // put in returnState_.
    returnState_ = S::kMainScreen;
    Release(S::kComposeGetCreditCardInfo);
}

void CashierSession::ReadCreditCardInfo() {
    // Check would make an answer other than ok fatal, but here it is an ordinary reply, so only
    // the command is verified.
    if (!CommandIs(txt::kGetCreditCardInfo))
        return Fail(txt::kCardInfoInvalid);
    if (Ep().IsAnswer(gk::msg::kOk) != 0) {
        ReadCardOnFile();
        // ReadCardOnFile returns nothing, so its failure shows only in the state. Without this
        // test Release would go to returnState_ and wipe out the fatal error.
        if (state_ == S::kFatalError)
            return;
    } else {
        // No card on file: no error.
        form_.cardholderName.Clear();
        form_.expiryDate.Clear();
        form_.cardType.Clear();
        form_.cardNumber.Clear();
        form_.cardOnFile = false;
    }
    Release(returnState_);
}

void CashierSession::ReadCardOnFile() {
    // Cleared first so that each early return below leaves no card on file; it becomes true only
    // when all four needed values are present and not empty.
    form_.cardOnFile = false;
    // Each field's width makes it a type of its own, so a plain pointer to member could not cover
    // them all; the small functions give them one signature.
    const std::array<std::pair<std::string_view, void (*)(OrderForm&, std::string_view)>, 4> needed{
        {
            {txt::kCardTypeTag, [](OrderForm& f, std::string_view v) { f.cardType = v; }},
            {txt::kNumberTag, [](OrderForm& f, std::string_view v) { f.cardNumber = v; }},
            {txt::kExpDateTag, [](OrderForm& f, std::string_view v) { f.expiryDate = v; }},
            {txt::kNameTag, [](OrderForm& f, std::string_view v) { f.cardholderName = v; }},
        }};
    for (const auto& [tag, store] : needed) {
        const auto value = Value(tag, txt::kCardInfoNoInfo);
        // A missing tag has already failed the session in Value, whereas an empty value below is a
        // normal outcome.
        if (!value)
            return;
        // An empty one means no card; what was copied before it stays.
        if (value->empty())
            return;
        store(form_, *value);
    }
    form_.cardOnFile = true;
    const std::array<std::pair<std::string_view, void (*)(OrderForm&, std::string_view)>, 4>
        optional{{
            {txt::kStartDate, [](OrderForm& f, std::string_view v) { f.startDate = v; }},
            {txt::kIssueNo, [](OrderForm& f, std::string_view v) { f.issueNumber = v; }},
            {txt::kBankName, [](OrderForm& f, std::string_view v) { f.bankName = v; }},
            {txt::kBankPhone, [](OrderForm& f, std::string_view v) { f.bankPhone = v; }},
        }};
    for (const auto& [tag, store] : optional) {
        // The first missing tag ends the reading: with a start date but no issue number, the bank
        // name and phone are not looked for and keep what the form held.
        if (Ep().FindNext(tag) == 0)
            break;
        store(form_, *Ep().CurrentValueText());
    }
}

}  // namespace cash
