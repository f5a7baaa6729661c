// casino-shot: plays a scripted session of a module headless and writes what the window
// shows as PNG files.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <type_traits>

#include "tools/shot/ShotSession.h"

namespace {

// The caller picks the stream: --help prints to stdout and ends with 0, a bad command line prints
// to stderr and ends with 2.
void Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: casino-shot --game CODE --data DIR --script FILE --out DIR [--seed N]\n"
                 "                   [--balance DOLLARS] [--verbose]\n"
                 "Script lines: click X Y | rclick X Y | key C | vkey escape|space|f1 |\n"
                 "  frames N | answer ok|cancel|yes|no | shot NAME | wait-state STATE [FRAMES]\n");
}

// The whole argument as a number; a typo must not quietly play another deal.
template <typename Number>
bool ParseNumber(const char* text, Number* out) {
    char* end = nullptr;
    // strtod reports overflow through errno but never resets it, so an old error would otherwise
    // reject a good number.
    errno = 0;
    const double value = std::strtod(text, &end);
    // An empty argument leaves end at text, "12x" leaves it at the x, and "1e999" sets errno.
    // "inf" and "nan" parse without error, so isfinite turns them away.
    if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value))
        return false;
    // The range is tested before the cast, because converting an out-of-range double to an integer
    // is undefined. For a 32-bit seed 4294967296 and 1.5 fail, while 1e3 passes as 1000.
    if constexpr (std::is_integral_v<Number>) {
        if (value < 0 || value > static_cast<double>(std::numeric_limits<Number>::max()) ||
            value != std::floor(value))
            return false;
    }
    *out = static_cast<Number>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    shot::SessionOptions options;
    std::string game, script, out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches no branch below and ends in the usage
        // text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--game" && hasValue) {
            game = argv[++i];
        } else if (arg == "--data" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--script" && hasValue) {
            script = argv[++i];
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            std::uint32_t seed = 0;
            if (!ParseNumber(argv[++i], &seed)) {
                std::fprintf(stderr, "casino-shot: --seed: not a whole number: %s\n", argv[i]);
                return 2;
            }
            options.seed = seed;
        } else if (arg == "--balance" && hasValue) {
            // ParseNumber refuses negatives only for integral types, so the sign is tested here
            // too.
            if (!ParseNumber(argv[++i], &options.balance) || options.balance < 0) {
                std::fprintf(stderr, "casino-shot: --balance: not an amount: %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--help") {
            Usage(stdout);
            return 0;
        } else {
            Usage(stderr);
            return 2;
        }
    }
    if (game.empty() || options.dataDir.empty() || script.empty() || out.empty()) {
        Usage(stderr);
        return 2;
    }
    options.game = game;
    // A value here means refusal and carries the reason. It still counts as a bad command line,
    // hence 2; failures from here on return 1.
    if (auto why = shot::CheckGame(options)) {
        std::fprintf(stderr, "casino-shot: --game: %s\n", why->c_str());
        return 2;
    }
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "casino-shot: cannot read %s\n", script.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    shot::Session session(options);
    if (!session.Start()) {
        std::fprintf(stderr, "casino-shot: the module did not start\n");
        return 1;
    }
    // An error ends the run before the box and state lines, so stdout carries them only for a
    // script that ran through.
    if (auto error = session.RunScript(in, out)) {
        std::fprintf(stderr, "casino-shot: %s (state %s)\n", error->c_str(),
                     session.game().ClientStateName().c_str());
        return 1;
    }
    for (const auto& box : session.platform().MessageBoxes())
        std::printf("box [%s] %s\n", box.caption.c_str(), box.text.c_str());
    std::printf("state %s\n", session.game().ClientStateName().c_str());
    return 0;
}
