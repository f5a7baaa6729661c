// The module-wide last graphics error: every failing operation stores its text here, and
// success leaves it alone, so start-up can show what went wrong last.
#pragma once

#include <string>
#include <string_view>

namespace gk {

class LastError {
  public:
    void Set(std::string_view text) { text_ = text; }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace gk
