// A text field of fixed width as the cashier's forms keep them: what is put in is cut to
// fit the width less its terminator.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace cash {

template <std::size_t Width>
class FixedText {
  public:
    static constexpr std::size_t kWidth = Width;
    static constexpr std::size_t kMaxLength = Width - 1;

    FixedText() = default;
    FixedText(std::string_view text) { Assign(text); }  // NOLINT: a field is set from text

    void Assign(std::string_view text) {
        length_ = std::min(text.size(), kMaxLength);
        std::copy_n(text.data(), length_, text_);
        std::fill(text_ + length_, text_ + Width, '\0');
    }
    FixedText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    void Clear() { Assign({}); }
    std::string_view view() const { return {text_, length_}; }
    const char* c_str() const { return text_; }
    bool empty() const { return length_ == 0; }
    bool operator==(std::string_view text) const { return view() == text; }

  private:
    char text_[Width] = {};
    std::size_t length_ = 0;
};

}  // namespace cash
