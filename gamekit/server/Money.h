// The money operations the game servers use. The module's implementation is the local
// play-money balance; a casino server plugs in a database-backed one.
#pragma once

namespace gk {

class MoneyOps {
  public:
    virtual ~MoneyOps() = default;
    // 0 and the balance.
    virtual int dbGetMoney(int user, double* amount) = 0;
    // 0 and the amount added.
    virtual int dbAddMoney(int user, double amount) = 0;
    // 0, or DB_NOT_ENOUGH_MONEY_ERR and no change when the balance would drop below zero.
    virtual int dbSubtractMoney(int user, double amount) = 0;
    // 0 and the limit; -1 for user 0 or a missing argument; DB_UNKNOWN_LIMIT for a name not
    // in the table (compared exactly, case included).
    virtual int GetBetLimit(int user, const char* name, double* value) = 0;
};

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
