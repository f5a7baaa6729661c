/*
 * Composes the three information texts of each payment page: limits, time and service charge.
 * BuildPanelTexts walks the page table and the limits by the same index, taking the time text as
 * it stands, LimitsText for the limits and FillPlaceholders for the service text. Amounts come out
 * in whole dollars, and a value of 0 means that none is set.
 */
#include "Cash/dialogs/PageTexts.h"

#include <utility>

#include "Cash/dialogs/DialogTexts.h"
#include "Cash/dialogs/PaymentPageContent.h"
#include "gamekit/common/FormatV.h"

namespace cash::dlg {

namespace {

// A limit's sentence, or the sentence for no limit.
std::string Bound(double value, std::string set, std::string_view none) {
    return value == 0 ? std::string(none) : set;
}

}  // namespace

std::string LimitsText(int page, const OrderTypeLimits& limits) {
    switch (page) {
        case kPageBankDraft:
        case kPageWireTransferWithdraw:
            return Bound(limits.minWithdraw, gk::Format(txt::kMinimumAmount, limits.minWithdraw),
                         txt::kNoMinimum) +
                   Bound(limits.maxWithdraw, gk::Format(txt::kMaximumWithdraw, limits.maxWithdraw),
                         txt::kNoMaximum);
        case kPageSecurityCode:
            return std::string(txt::kNoLimits);
        default:
            return Bound(limits.minDeposit, gk::Format(txt::kMinimumAmount, limits.minDeposit),
                         txt::kNoMinimum) +
                   Bound(limits.maxDeposit, gk::Format(txt::kMaximumDeposit, limits.maxDeposit),
                         txt::kNoMaximum);
    }
}

std::string FillPlaceholders(std::string_view text, const OrderTypeLimits& limits) {
    const std::pair<std::string_view, double> names[] = {
        {"depss", limits.depositService}, {"mindep", limits.minDeposit},
        {"maxdep", limits.maxDeposit},    {"withss", limits.withdrawService},
        {"minwith", limits.minWithdraw},  {"maxwith", limits.maxWithdraw},
    };
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] != txt::kPlaceholderMark) {
            out += text[at++];
            continue;
        }
        // Without a closing mark the name stays empty, matches no placeholder, and the mark is
        // copied as an ordinary character.
        const std::size_t close = text.find(txt::kPlaceholderMark, at + 1);
        const std::string_view name = close == std::string_view::npos
                                          ? std::string_view()
                                          : text.substr(at + 1, close - at - 1);
        bool filled = false;
        for (const auto& [placeholder, value] : names) {
            if (name != placeholder)
                continue;
            // With a minDeposit of 20, the mark, "mindep" and the closing mark become "$20", and
            // reading goes on after the closing mark.
            out += value == 0 ? std::string(txt::kNoCharge) : gk::Format(txt::kChargeFormat, value);
            at = close + 1;
            filled = true;
            break;
        }
        // For an unknown name just the opening mark is copied. The next round starts right behind
        // it, so the closing mark can still open a placeholder of its own.
        if (!filled)
            out += text[at++];
    }
    return out;
}

std::array<PanelTexts, kPageCount> BuildPanelTexts(const PageLimits& limits, bool* tooLong) {
    std::array<PanelTexts, kPageCount> texts;
    for (std::size_t page = 0; page < kPageCount; ++page) {
        const PageContent& content = kPageContents[page];
        // The flag is raised here but not cleared, so the caller has to set it to false first;
        // null skips the check. The text is filled in either way.
        if (tooLong != nullptr && content.serviceText.size() > txt::kLongestServiceText)
            *tooLong = true;
        texts[page] = {LimitsText(static_cast<int>(page), limits[page]), content.timeText,
                       FillPlaceholders(content.serviceText, limits[page])};
    }
    return texts;
}

}  // namespace cash::dlg
