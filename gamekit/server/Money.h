// The money operations the game servers use. The module's implementation is the local
// play-money balance; a casino server plugs in a database-backed one.
#pragma once

namespace gk {

class MoneyOps {
  public:
    virtual ~MoneyOps() = default;
    // 0 and the balance.
    virtual int dbGetMoney(int user, double* amount) = 0;
    // 0 and the amount added; DB_INVALID_DATA_ERR and no change for an amount that is no
    // money (see IsMoneyAmount) or a sum that is not finite.
    virtual int dbAddMoney(int user, double amount) = 0;
    // 0; DB_INVALID_DATA_ERR for an amount that is no money; DB_NOT_ENOUGH_MONEY_ERR when the
    // balance would drop below zero. No change unless 0.
    virtual int dbSubtractMoney(int user, double amount) = 0;
    // 0 and the limit; -1 for user 0 or a missing argument; DB_UNKNOWN_LIMIT for a name not
    // in the table (compared exactly, case included).
    virtual int GetBetLimit(int user, const char* name, double* value) = 0;
};

// An amount money operations take: finite and not below zero.
bool IsMoneyAmount(double amount);

// The built-in betting limits, in dollars.
int LookupBetLimit(int user, const char* name, double* value);

// One player's balance kept by the module (3000.0 until the main client says otherwise).
class LocalPlayMoney final : public MoneyOps {
  public:
    explicit LocalPlayMoney(double& balance) : balance_(balance) {}
    int dbGetMoney(int user, double* amount) override;
    int dbAddMoney(int user, double amount) override;
    int dbSubtractMoney(int user, double amount) override;
    int GetBetLimit(int user, const char* name, double* value) override {
        return LookupBetLimit(user, name, value);
    }

  private:
    double& balance_;
};

}  // namespace gk
