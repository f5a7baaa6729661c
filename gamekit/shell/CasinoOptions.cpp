/*
 * Loads and saves the shared preferences as a raw copy of the struct's bytes.
 */
#include "gamekit/shell/CasinoOptions.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace gk {

CasinoOptions LoadCasinoOptions(plat::Files& files) {
    CasinoOptions options;
    if (auto bytes = files.Read(kCasinoOptionsPath)) {
        // A 4-byte file sets maximised and animations; the other three fields keep their defaults.
        std::memcpy(&options, bytes->data(), std::min(bytes->size(), sizeof options));
    }
    return options;
}

void SaveCasinoOptions(plat::Files& files, const CasinoOptions& options) {
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&options);
    files.Write(kCasinoOptionsPath, std::vector<std::uint8_t>(raw, raw + sizeof options));
}

}  // namespace gk
