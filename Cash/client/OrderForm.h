// What the player enters in the payment dialog, and the card on file: one form for the
// module's run, never cleared as a whole, so its fields last from one dialog to the next.
// It holds the card number and the security code: nothing writes it anywhere.
#pragma once

#include "Cash/client/FixedText.h"
#include "Cash/client/PaymentTables.h"

namespace cash {

struct OrderForm {
    int page = kPageCreditCard;
    FixedText<21> amount;
    bool cardOnFile = false;
    FixedText<31> cardholderName;
    FixedText<21> cardType;
    FixedText<31> cardNumber;
    FixedText<9> expiryDate;
    FixedText<8> securityCode;
    FixedText<9> startDate;
    FixedText<3> issueNumber;
    FixedText<25> bankPhone;
    bool securityCodeRequest = false;
    FixedText<27> swift;
    FixedText<21> routing;
    FixedText<21> aba;
    FixedText<26> accountNumber;
    FixedText<31> accountName;
    FixedText<31> bankName;
    FixedText<31> bankAddress1;
    FixedText<31> bankAddress2;
    FixedText<31> bankAddress3;
    FixedText<11> bankZipCode;
    FixedText<21> bankTown;
    FixedText<3> bankState;
    FixedText<21> bankCountry;
};

// The player's details from the casino.
struct UserInfo {
    FixedText<10> pin;  // 9 characters at most
    FixedText<31> name;
    FixedText<31> address1;
    FixedText<31> address2;
    FixedText<31> address3;
    FixedText<11> zipCode;
    FixedText<21> town;
    FixedText<3> state;
    FixedText<21> country;
};

}  // namespace cash
