/*
 * Fetches a table's two bet limits and tests amounts from a saved record against them.
 */
#include "gamekit/server/RecordCheck.h"

#include "gamekit/server/DbCodes.h"

namespace gk {

int ReadTableLimits(MoneyOps& money, int user, const char* minName, const char* maxName,
                    TableLimits* limits) {
    int rc = money.GetBetLimit(user, minName, &limits->min);
    if (rc == DB_OK)
        rc = money.GetBetLimit(user, maxName, &limits->max);
    return rc;
}

bool AreKeptLimits(double min, double max, const TableLimits& table) {
    // The comparison is exact and pairwise: for a table of 5 to 100, a record holding 0 and 100
    // fails.
    return (min == 0 && max == 0) || (min == table.min && max == table.max);
}

bool IsZeroOrWithin(double amount, const TableLimits& limits) {
    return amount == 0 || (limits.min <= amount && amount <= limits.max);
}

}  // namespace gk
