/*
 * Turns a typed order into a verdict: valid, nothing to send, or refused with a text and caption
 * to show. ValidateOrder reads the amount, makes sure the page number is usable and hands over to
 * the checks of that page. The helpers that return an optional leave it empty when their check
 * passes, so a caller returns the first refusal it gets and otherwise goes on. Nothing here keeps
 * state or changes the form.
 */
#include "Cash/dialogs/Validation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "Cash/dialogs/DialogTexts.h"
#include "gamekit/common/FormatV.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/messaging/TagList.h"

namespace cash::dlg {

namespace {

constexpr std::size_t kAmountRead = 19;
constexpr std::size_t kSecurityCodeLength = 7;
constexpr std::size_t kExpiryDateLength = 4;
constexpr std::size_t kShortestCardholder = 3;
constexpr std::size_t kShortestCardNumber = 10;
constexpr std::size_t kCardDigitsExamined = 30;
constexpr std::size_t kBankCodeDigits = 9;

// An empty text passes, since all_of is true for no characters, so a caller that needs digits must
// test the length or emptiness as well.
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The result owns the text but holds the caption as a view, so the caption's characters must
// outlive the result.
Validation Refuse(std::string text, std::string_view caption) {
    return {Verdict::kRefused, std::move(text), caption};
}

Validation Valid() {
    return {};
}

// Indexes the table without a range check; ValidateOrder has already turned away page numbers
// outside it.
std::string TabText(int page) {
    return std::string(kPaymentPages[static_cast<std::size_t>(page)].tabText);
}

std::optional<Validation> CheckDepositLimits(int page, double amount, const OrderTypeLimits& l) {
    if (amount < l.minDeposit)
        return Refuse(gk::Format(txt::kMinDeposit, TabText(page).c_str(), l.minDeposit),
                      txt::kMinimumCaption);
    // A maximum of 0 means no upper limit. Both bounds are themselves allowed: with 20 and 500, 19
    // and 501 are refused while 20 and 500 pass.
    if (l.maxDeposit != 0 && amount > l.maxDeposit)
        return Refuse(gk::Format(txt::kMaxDeposit, TabText(page).c_str(), l.maxDeposit),
                      txt::kMaximumCaption);
    return std::nullopt;
}

std::optional<Validation> CheckWithdrawLimits(int page, double amount, const OrderTypeLimits& l,
                                              double balance) {
    if (amount < l.minWithdraw)
        return Refuse(gk::Format(txt::kMinWithdraw, TabText(page).c_str(), l.minWithdraw),
                      txt::kMinimumCaption);
    if (l.maxWithdraw != 0 && amount > l.maxWithdraw)
        return Refuse(gk::Format(txt::kMaxWithdraw, TabText(page).c_str(), l.maxWithdraw),
                      txt::kMaximumCaption);
    // Comes after the limits, so an amount over both the maximum and the balance is refused for
    // the maximum. Withdrawing the whole balance passes.
    if (balance < amount)
        return Refuse(std::string(txt::kNotEnoughMoney), txt::kErrorCaption);
    return std::nullopt;
}

std::optional<Validation> CheckSecurityCode(const OrderForm& form, double amount,
                                            double securityLimit) {
    // The limit itself needs no code: with a limit of 100, an amount of 100 passes without one and
    // 101 does not.
    if (amount <= securityLimit)
        return std::nullopt;
    if (form.securityCode.empty())
        return Refuse(gk::Format(txt::kNeedSecurityCode, securityLimit), txt::kMaximumCaption);
    if (form.securityCode.view().size() != kSecurityCodeLength)
        return Refuse(std::string(txt::kBadSecurityCode), txt::kBadSecurityCodeCaption);
    return std::nullopt;
}

Validation CheckCard(const OrderForm& form) {
    if (form.expiryDate.view().size() != kExpiryDateLength)
        return Refuse(std::string(txt::kNoExpiryDate), txt::kNoExpiryDateCaption);
    if (form.cardholderName.view().size() < kShortestCardholder)
        return Refuse(std::string(txt::kNoCardholder), txt::kNoCardholderCaption);
    const std::string_view number = form.cardNumber.view();
    // This check also guarantees that number.front() below has a character to read.
    if (number.size() < kShortestCardNumber)
        return Refuse(std::string(txt::kNoCardNumber), txt::kNoCardNumberCaption);
    if (!AllDigits(number.substr(0, kCardDigitsExamined)))
        return Refuse(std::string(txt::kCardNumberNotDigits), txt::kCardNumberNotDigitsCaption);
    // Only the row named by the form's card type counts: its first digit must match the number's,
    // and the search ends there.
    for (const CardType& type : kCardTypes) {
        if (!gk::EqualsNoCase(type.tagText, form.cardType.view()))
            continue;
        if (number.front() != type.firstDigit)
            return Refuse(std::string(txt::kCardNumberWrongType), txt::kCardNumberWrongTypeCaption);
        break;
    }
    return Valid();
}

Validation CheckCreditCard(const OrderForm& form, double amount, const AccountFigures& figures,
                           const OrderTypeLimits& limits) {
    if (auto refused = CheckDepositLimits(form.page, amount, limits))
        return *refused;
    if (auto refused = CheckSecurityCode(form, amount, figures.securityLimit))
        return *refused;
    // A card on file skips only the card's own details; the limits and the security code have been
    // checked either way.
    return form.cardOnFile ? Valid() : CheckCard(form);
}

// Exactly one of the three codes is held (the page keeps only the chosen one).
std::optional<Validation> CheckBankCode(const OrderForm& form) {
    if (!form.swift.empty())
        return std::nullopt;
    // Length and content both count: 12345678 fails for having eight digits, 12345678X for its
    // last character.
    const auto nineDigits = [](std::string_view code) {
        return code.size() == kBankCodeDigits && AllDigits(code);
    };
    if (!form.routing.empty()) {
        if (nineDigits(form.routing.view()))
            return std::nullopt;
        return Refuse(std::string(txt::kBadRouting), txt::kErrorCaption);
    }
    if (!form.aba.empty()) {
        if (nineDigits(form.aba.view()))
            return std::nullopt;
        return Refuse(std::string(txt::kBadAba), txt::kErrorCaption);
    }
    return Refuse(std::string(txt::kNoBankCode), txt::kErrorCaption);
}

Validation CheckWireTransfer(const OrderForm& form) {
    if (auto refused = CheckBankCode(form))
        return *refused;
    if (!AllDigits(form.accountNumber.view()))
        return Refuse(std::string(txt::kBadAccountNumber), txt::kErrorCaption);
    // An empty number gets this far because AllDigits lets it through, and so receives its own
    // message.
    if (form.accountNumber.empty())
        return Refuse(std::string(txt::kNoAccountNumber), txt::kErrorCaption);
    if (form.bankName.empty() || form.bankAddress1.empty() || form.bankTown.empty() ||
        form.bankCountry.empty())
        return Refuse(std::string(txt::kNoBankAddress), txt::kErrorCaption);
    return Valid();
}

}  // namespace

std::string NormaliseAmount(std::string_view typed) {
    std::string_view kept = typed.substr(0, std::min(typed.size(), kAmountRead));
    // Without a comma find gives npos, which min turns into the whole length; the point is treated
    // alike. So "250.75" becomes "250", "1,500" becomes "1", and ".5" leaves nothing and becomes
    // "0".
    kept = kept.substr(0, std::min(kept.find(','), kept.size()));
    kept = kept.substr(0, std::min(kept.find('.'), kept.size()));
    return kept.empty() ? std::string("0") : std::string(kept);
}

double AmountOf(const OrderForm& form) {
    double amount = 0;
    // "1e400", "inf" and "nan" read as numbers but are no amount: like "abc", nothing to send
    // (the account server would refuse them and fail).
    return gk::ParseMoney(form.amount.view(), &amount) && std::isfinite(amount) ? amount : 0;
}

Validation ValidateOrder(const OrderForm& form, const AccountFigures& figures,
                         const PageLimits& limits) {
    const double amount = AmountOf(form);
    // Has to come before the page is used as an index into the limits. An amount that does not
    // parse arrives as 0 and ends here, without a refusal text.
    if (amount == 0 || form.page < 0 || static_cast<std::size_t>(form.page) >= kPageCount)
        return {Verdict::kNothingToSend, {}, {}};
    const OrderTypeLimits& pageLimits = limits[static_cast<std::size_t>(form.page)];
    switch (form.page) {
        case kPageCreditCard:
            return CheckCreditCard(form, amount, figures, pageLimits);
        case kPageBankDraft:
        case kPageWireTransferWithdraw:
            if (auto refused = CheckWithdrawLimits(form.page, amount, pageLimits, figures.balance))
                return *refused;
            return form.page == kPageBankDraft ? Valid() : CheckWireTransfer(form);
        default:
            return {Verdict::kNothingToSend, {}, {}};
    }
}

}  // namespace cash::dlg
