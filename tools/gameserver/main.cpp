// gameserver --game BJ|CS|VP [--seed N] [--balance X]
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/gameserver/Console.h"

int main(int argc, char** argv) {
    // Leaves out the program name; the views point into argv, which lasts until main returns.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string error;
    const auto options = tools::ParseConsoleArgs(args, &error);
    if (!options) {
        std::fprintf(stderr, "gameserver: %s\n%s", error.c_str(), tools::ConsoleUsage().c_str());
        return tools::kExitUsage;
    }
    // Asked-for help goes to standard output with status 0; a bad command line puts the usage on
    // standard error.
    if (options->help) {
        std::fputs(tools::ConsoleUsage().c_str(), stdout);
        return 0;
    }
    return tools::RunConsole(*options, stdin, stdout, stderr);
}
