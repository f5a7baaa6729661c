// The comma-separated number lists of this game's card messages ("FIRSTCARDS",
// "SECONDCARDS"): integers as "%i" writes them and an amount as "%lf" does, read back as
// sscanf with "%i,%i,...,%lf" reads them.
#pragma once

#include <cstddef>
#include <string_view>

#include "gamekit/messaging/NumberText.h"

namespace cs {

class NumberList {
  public:
    // Room for the longest "%lf" after a few integers, so nothing the servers write is cut.
    static constexpr std::size_t kCapacity = 512;

    NumberList& Int(long n) { return Put(gk::FormatLong(end_, Limit(), n)); }
    NumberList& Money(double amount) { return Put(gk::FormatMoney(end_, Limit(), amount)); }
    NumberList& Char(char c) {
        if (end_ < Limit())
            *end_++ = c;
        return *this;
    }
    std::string_view view() const { return {buffer_, static_cast<std::size_t>(end_ - buffer_)}; }

  private:
    char* Limit() { return buffer_ + kCapacity; }
    NumberList& Put(char* end) {
        if (end != nullptr)
            end_ = end;
        return *this;
    }
    char buffer_[kCapacity];
    char* end_ = buffer_;
};

// sscanf(text, "%i,%i,...,%i", ...) == count for `count` integers, followed by ",%lf" into
// `amount` when it is given: true when every item was converted.
bool ScanNumberList(const char* text, int* numbers, int count, double* amount = nullptr);

}  // namespace cs
