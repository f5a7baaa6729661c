/*
 * Keeps a play-money balance and answers queries for fixed betting limits. Arguments are checked
 * first and results stored last, so a refused call changes neither the balance nor the caller's
 * output. The balance is a reference to a double held elsewhere, which must outlive the object and
 * shows each change at once.
 */
#include "gamekit/server/Money.h"

#include <cmath>
#include <cstring>

#include "gamekit/server/DbCodes.h"

namespace gk {

namespace {

struct BetLimit {
    const char* name;
    double value;
};

constexpr BetLimit kBetLimits[] = {
    {"minBetBlackJack", 5},       {"maxBetBlackJack", 500},   {"minTableRoulette", 5},
    {"maxTableRoulette", 500},    {"minNrRoulette", 1},       {"maxNrRoulette", 100},
    {"minExternRoulette", 5},     {"maxExternRoulette", 500}, {"minBetCaribbeanStud", 5},
    {"maxBetCaribbeanStud", 500}, {"minBetPaiGowPoker", 5},   {"maxBetPaiGowPoker", 500},
};

}  // namespace

int LookupBetLimit(int user, const char* name, double* value) {
    if (user == 0 || name == nullptr || value == nullptr)
        return DB_INVALID_DATA_ERR;
    for (const BetLimit& limit : kBetLimits) {
        if (std::strcmp(limit.name, name) == 0) {
            *value = limit.value;
            return DB_OK;
        }
    }
    return DB_UNKNOWN_LIMIT;
}

int LocalPlayMoney::dbGetMoney(int, double* amount) {
    if (amount == nullptr)
        return DB_INVALID_DATA_ERR;
    *amount = balance_;
    return DB_OK;
}

bool IsMoneyAmount(double amount) {
    return std::isfinite(amount) && amount >= 0;
}

int LocalPlayMoney::dbAddMoney(int, double amount) {
    if (!IsMoneyAmount(amount))
        return DB_INVALID_DATA_ERR;
    // Two finite amounts can still add up to infinity, so the sum is tested before it is stored.
    const double sum = balance_ + amount;
    if (!std::isfinite(sum))
        return DB_INVALID_DATA_ERR;  // a balance no store could keep
    balance_ = sum;
    return DB_OK;
}

int LocalPlayMoney::dbSubtractMoney(int, double amount) {
    if (!IsMoneyAmount(amount))
        return DB_INVALID_DATA_ERR;  // a negative one would credit
    double left = balance_ - amount;
    // A comparison with NaN is false, so the negated form refuses NaN where left < 0 would accept
    // it.
    if (!(left >= 0))
        return DB_NOT_ENOUGH_MONEY_ERR;  // negative, or not a number
    balance_ = left;
    return DB_OK;
}

}  // namespace gk
