/*
 * Maps a database result code to the name of its constant; the views refer to string literals and
 * stay valid for the whole run.
 */
#include "gamekit/server/DbCodes.h"

namespace gk {

std::string_view DbErrorText(int code) {
    switch (code) {
        case DB_INVALID_DATA_ERR:
            return "DB_INVALID_DATA_ERR";
        case DB_NOT_UNIQUE_ERR:
            return "DB_NOT_UNIQUE_ERR";
        case DB_CUSTOMER_NOT_FOUND_ERR:
            return "DB_CUSTOMER_NOT_FOUND_ERR";
        case DB_INVALID_CONTENT_ERR:
            return "DB_INVALID_CONTENT_ERR";
        case DB_NO_CREDITCARD_ERR:
            return "DB_NO_CREDITCARD_ERR";
        case DB_ACCOUNT_NOT_ZERO_ERR:
            return "DB_ACCOUNT_NOT_ZERO_ERR";
        case DB_INVALID_CARD_ERR:
            return "DB_INVALID_CARD_ERR";
        case DB_NOT_ENOUGH_MONEY_ERR:
            return "DB_NOT_ENOUGH_MONEY_ERR";
        // DB_OK, DB_UNKNOWN_LIMIT and DB_NOT_FOUND have no case and end here too, so test for
        // success before asking for a text.
        default:
            return "UNKNOWN DB ERROR";
    }
}

}  // namespace gk
