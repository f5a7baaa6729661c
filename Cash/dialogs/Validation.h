// What Ok makes of the order typed: the amount's normal form, and the checks an order must
// pass online before it is sent, in their order.
#pragma once

#include <string>
#include <string_view>

#include "Cash/client/CashierView.h"
#include "Cash/client/OrderForm.h"
#include "Cash/client/PaymentTables.h"

namespace cash::dlg {

// The credit-card amount as it is kept: cut at the first comma and the first point of its
// first 19 characters, "0" when nothing is left.
std::string NormaliseAmount(std::string_view typed);

// The form's amount read as "%lf" reads it; 0 when it does not parse.
double AmountOf(const OrderForm& form);

enum class Verdict { kValid, kNothingToSend, kRefused };

struct Validation {
    Verdict verdict = Verdict::kValid;
    std::string text;          // a refusal's box
    std::string_view caption;  // and its title
};

// The checks of an online order on the page the form names, first failure first.
Validation ValidateOrder(const OrderForm& form, const AccountFigures& figures,
                         const PageLimits& limits);

}  // namespace cash::dlg
