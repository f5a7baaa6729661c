// casino-shot: plays a scripted Black Jack session headless and writes what the window
// shows as PNG files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "ShotSession.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: casino-shot --game BJ --data DIR --script FILE --out DIR [--seed N]\n"
                 "                   [--balance DOLLARS] [--verbose]\n"
                 "Script lines: click X Y | rclick X Y | key C | vkey escape|space|f1 |\n"
                 "  frames N | answer ok|cancel|yes|no | shot NAME | wait-state STATE [FRAMES]\n");
}

}  // namespace

int main(int argc, char** argv) {
    shot::SessionOptions options;
    std::string game, script, out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
            options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--balance" && hasValue) {
            options.balance = std::strtod(argv[++i], nullptr);
        } else {
            Usage();
            return 2;
        }
    }
    if (game != "BJ" || options.dataDir.empty() || script.empty() || out.empty()) {
        Usage();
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
    if (auto error = session.RunScript(in, out)) {
        std::fprintf(stderr, "casino-shot: %s (state %s)\n", error->c_str(),
                     bj::ClientStateName(session.state()));
        return 1;
    }
    for (const auto& box : session.platform().MessageBoxes())
        std::printf("box [%s] %s\n", box.caption.c_str(), box.text.c_str());
    std::printf("state %s\n", bj::ClientStateName(session.state()));
    return 0;
}
