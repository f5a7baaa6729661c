// The texts of the information panel for each payment page, rebuilt from the pages' limits:
// the limits text, the time text and the service charge with its placeholders filled in.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Cash/client/PaymentTables.h"

namespace cash::dlg {

struct PanelTexts {
    std::string limits;
    std::string_view time;
    std::string service;
};

// The limits text of a page.
std::string LimitsText(int page, const OrderTypeLimits& limits);
// Each placeholder (a limit's name between two currency signs) replaced by the limit as
// "$%.0f", or "None" when it is zero; any other currency sign is kept.
std::string FillPlaceholders(std::string_view text, const OrderTypeLimits& limits);

// The texts of every page. tooLong hears of a service text longer than the panel takes
// (it is still filled in).
std::array<PanelTexts, kPageCount> BuildPanelTexts(const PageLimits& limits,
                                                   bool* tooLong = nullptr);

}  // namespace cash::dlg
