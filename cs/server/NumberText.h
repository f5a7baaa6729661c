// Numbers in message values without the printf and scanf machinery, giving what they give:
// written as "%i" / "%ld" and "%f" / "%lf" (six decimals) print them, read as "%i" and
// "%lf" scan them. The plain decimal forms the servers write take a fast path; anything
// else is handed to sscanf itself.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cs {

class NumberText {
  public:
    // Room for the longest "%f" of a double (309 digits before the point) after a few
    // integers, so nothing the servers write is ever cut.
    static constexpr std::size_t kCapacity = 512;

    NumberText& Int(std::int64_t n) { return Put(std::to_chars(end_, Limit(), n)); }
    NumberText& Fixed6(double amount) {
        return Put(std::to_chars(end_, Limit(), amount, std::chars_format::fixed, 6));
    }
    NumberText& Char(char c) {
        if (end_ < Limit())
            *end_++ = c;
        return *this;
    }
    std::string_view view() const { return {buffer_, static_cast<std::size_t>(end_ - buffer_)}; }

  private:
    char* Limit() { return buffer_ + kCapacity; }
    NumberText& Put(std::to_chars_result r) {
        if (r.ec == std::errc())
            end_ = r.ptr;
        return *this;
    }
    char buffer_[kCapacity];
    char* end_ = buffer_;
};

// sscanf(text, "%lf", amount) == 1.
bool ScanAmount(const char* text, double* amount);

// sscanf(text, "%i,%i,...,%i", ...) == count for `count` integers, followed by ",%lf" into
// `amount` when it is given: true when every item was converted.
bool ScanNumberList(const char* text, int* numbers, int count, double* amount = nullptr);

}  // namespace cs
