// The payment pages of the payment dialog, the limits each has, and the card types.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace cash {

// A page's identity is its index.
enum PageIndex : int {
    kPageCreditCard = 0,
    kPageBankDraftCheck = 1,
    kPageWireTransferDeposit = 2,
    kPageWuQuickPay = 3,
    kPageWuMoneyTransfer = 4,
    kPageBankDraft = 5,
    kPageWireTransferWithdraw = 6,
    kPageSecurityCode = 7,
};
inline constexpr std::size_t kPageCount = 8;

enum class PageMode { kDeposit, kWithdrawal, kBoth };
// What Ok on the page leads to.
enum class PageOrder { kNothing, kDeposit, kWithdraw };

struct PaymentPage {
    std::string_view tabText;  // also the page's title
    std::string_view typeText;
    PageMode mode;
    PageOrder ok;
};

inline constexpr std::array<PaymentPage, kPageCount> kPaymentPages{{
    {"CreditCard", "creditcard", PageMode::kDeposit, PageOrder::kDeposit},
    {"Bank Draft/Check", "bankdraft", PageMode::kDeposit, PageOrder::kNothing},
    {"Wire Transfer", "wiretransfer", PageMode::kDeposit, PageOrder::kNothing},
    {"Western Union Quick Pay", "WUQuickpay", PageMode::kDeposit, PageOrder::kNothing},
    {"Western Union Money Transfer", "WUMoneyTransfer", PageMode::kDeposit, PageOrder::kNothing},
    {"Bank Draft", "bankdraft", PageMode::kWithdrawal, PageOrder::kWithdraw},
    {"Wire Transfer", "wiretransfer", PageMode::kWithdrawal, PageOrder::kWithdraw},
    {"Security Code", "security", PageMode::kBoth, PageOrder::kNothing},
}};

// A page's limits; zero means not set, for every one of them.
struct OrderTypeLimits {
    double depositService = 0;
    double minDeposit = 0;
    double maxDeposit = 0;
    double withdrawService = 0;
    double minWithdraw = 0;
    double maxWithdraw = 0;
    bool operator==(const OrderTypeLimits&) const = default;
};
using PageLimits = std::array<OrderTypeLimits, kPageCount>;

struct CardType {
    std::string_view listText;
    std::string_view tagText;
    char firstDigit;
    int bitmapId;  // 28 by 17 pixels
};
inline constexpr std::size_t kCardTypeCount = 4;
inline constexpr std::array<CardType, kCardTypeCount> kCardTypes{{
    {"VISA", "VISA", '4', 145},
    {"MasterCard", "MasterCard", '5', 146},
    {"American Express", "AmericanExpress", '3', 147},
    {"JCB", "JCB", '3', 149},
}};
// Which card types the casino accepts, by row; all of them until it says.
using AcceptedCards = std::array<bool, kCardTypeCount>;
inline constexpr AcceptedCards kAllCardsAccepted{true, true, true, true};

}  // namespace cash
