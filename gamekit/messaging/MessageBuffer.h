// A byte buffer kept from one encoded message to the next, so that sending allocates only
// when a message is larger than any before it.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace gk {

class MessageBuffer {
  public:
    // At least `size` bytes, their content undefined; nullptr when that memory cannot be
    // obtained (the buffer is then unchanged).
    char* Room(std::size_t size) noexcept {
        if (size > capacity_) {
            std::unique_ptr<char[]> grown(new (std::nothrow) char[size]);
            if (grown == nullptr)
                return nullptr;
            bytes_ = std::move(grown);
            capacity_ = size;
        }
        return bytes_.get();
    }
    std::size_t capacity() const noexcept { return capacity_; }

  private:
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
};

}  // namespace gk
