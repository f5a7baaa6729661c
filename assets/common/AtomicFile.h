// Generated files appear whole or not at all: a build stopped half-way never leaves a
// truncated sheet or sample for the next step to trip over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// Writes to a temporary beside the path and renames it over. Throws std::runtime_error.
void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace assets
