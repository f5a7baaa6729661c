// The ids of the cashier's dialogs and of their controls.
#pragma once

namespace cash::dlg {

inline constexpr int kAccountLogDialog = 106;
inline constexpr int kPaymentDialog = 107;
inline constexpr int kConfirmDialog = 108;

// Dialog 107.
inline constexpr int kTabs = 1024;
inline constexpr int kHelpButton = 9;

// The payment pages' controls, made and removed with their page.
enum PageControl : int {
    kAmount = 1100,
    kCardType,
    kCardNumber,
    kStartDate,
    kExpiryDate,
    kCardholder,
    kIssueNumber,
    kBankName,
    kBankPhone,
    kSecurityCode,
    kPin,
    kBanks,
    kBankCode,
    kSwift,
    kRouting,
    kAba,
    kAccountNumber,
    kAccountName,
    kBankAddress1,
    kBankAddress2,
    kBankAddress3,
    kBankZipCode,
    kBankTown,
    kBankState,
    kBankCountry,
    kRequestCode,
};

// Dialog 106.
inline constexpr int kLogList = 1042;
inline constexpr int kUserBox = 1045;
inline constexpr int kBalanceBox = 1046;

}  // namespace cash::dlg
