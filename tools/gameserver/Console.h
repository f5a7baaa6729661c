// The protocol console: one game server on standard input and output. Each input line is
// one encoded message delivered to the server endpoint; each answer the server sends is
// written as one encoded line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tools {

// Exit statuses.
inline constexpr int kExitEndOfInput = 0;    // input ended while the server was serving
inline constexpr int kExitClientLeft = 1;    // the server ended: the client left
inline constexpr int kExitServerFailed = 2;  // the server failed after a "fail" answer
inline constexpr int kExitUsage = 3;         // bad command line
inline constexpr int kExitIo = 4;            // reading the input or writing the output failed

// Longest input line delivered; a longer one is reported and skipped whole.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

struct ConsoleOptions {
    std::string game;
    std::optional<std::uint32_t> seed;  // none: seeded as the module seeds it
    double balance = 3000.0;
    bool help = false;
};

// The options, or none with the reason in `error`.
std::optional<ConsoleOptions> ParseConsoleArgs(std::span<const std::string_view> args,
                                               std::string* error);

std::string ConsoleUsage();

// Runs the server until the input ends or the server stops; the exit status.
int RunConsole(const ConsoleOptions& options, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace tools
