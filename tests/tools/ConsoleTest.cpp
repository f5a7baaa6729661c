// The protocol console as a process: scripted input in, answers out byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/gameserver/Console.h"

// The environment of this process, handed on to the console by posix_spawn below.
extern char** environ;

namespace {

using testing::HasSubstr;

// What one finished run left behind. The status stays -1 unless the process exited by itself, so a
// crash can't pass for an exit code.
struct ConsoleRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads in binary so that line ends are compared as written. A file that can't be opened gives an
// empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the console with `args`, `input` on its standard input.
ConsoleRun RunConsole(const std::string& args, const std::string& input) {
    // The process id keeps test processes that run side by side out of each other's files. Runs
    // within one process use the same directory one after another, each removing it at the end.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gameserver-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        // The enclosing block closes the stream, which flushes the input to disk before the
        // command starts reading it.
        std::ofstream in(dir / "in", std::ios::binary);
        in << input;
    }
    // The arguments are left unquoted so that the shell splits them into separate options, and an
    // empty string passes none at all. The paths are quoted because they may hold spaces.
    const std::string command = std::string("'") + GAMESERVER_PATH + "' " + args + " <'" +
                                (dir / "in").string() + "' >'" + (dir / "out").string() + "' 2>'" +
                                (dir / "err").string() + "'";
    const int raw = std::system(command.c_str());
    ConsoleRun run;
    // std::system gives a wait status, not the exit code itself, so the code has to be taken out
    // of it. Death by a signal becomes -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadAll(dir / "out");
    run.err = ReadAll(dir / "err");
    std::filesystem::remove_all(dir);
    return run;
}

// The console on pipes, as a person or a program talking to it line by line.
class PipedConsole {
  public:
    explicit PipedConsole(std::vector<std::string> args) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child reads the first pipe as its standard input and writes the second as its
        // standard output. Its standard error stays that of the test.
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The child must not keep the test's ends: with its own copy of in[1] open, it would not
        // see the end of its input after CloseInput().
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), GAMESERVER_PATH);
        // The pointers lead into the strings of args, so the program name has to be inserted
        // before they are taken. The closing null marks the end of the list for posix_spawn.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // The child's ends have just been closed on this side. If out[1] were still open here,
        // ReadLine() would wait for its timeout instead of seeing the end when the console exits.
        toConsole_ = in[1];
        fromConsole_ = out[0];
    }
    ~PipedConsole() {
        CloseInput();
        ::close(fromConsole_);
        // Wait() sets pid_ to -1 once it has collected the child, and a failed start leaves -1
        // too. The test matters because kill with -1 would signal every process it may reach. A
        // child still running, say after a failed assertion, is killed and then collected so that
        // no zombie is left.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A write that takes only part of the text counts as a failure and is not continued.
    bool Write(const std::string& text) {
        return ::write(toConsole_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // The next line it writes, or "" when none comes within the time.
    std::string ReadLine(int timeoutMs) {
        // One read may bring part of a line or several lines. Whatever follows the first newline
        // stays in pending_ for the next call, which then may return without touching the pipe.
        // The timeout applies to each wait, so a line that arrives in pieces can take longer in
        // all.
        for (;;) {
            if (auto nl = pending_.find('\n'); nl != std::string::npos) {
                std::string line = pending_.substr(0, nl);
                pending_.erase(0, nl + 1);
                return line;
            }
            pollfd entry{fromConsole_, POLLIN, 0};
            char bytes[4096];
            ssize_t n = 0;
            // End of output and read errors also give "", as does an empty line, so a caller can't
            // tell these apart from a timeout. An unfinished line stays in pending_.
            if (::poll(&entry, 1, timeoutMs) != 1 ||
                (n = ::read(fromConsole_, bytes, sizeof bytes)) <= 0)
                return "";
            pending_.append(bytes, static_cast<std::size_t>(n));
        }
    }
    // May be called more than once, as the destructor calls it again after a test has. Setting -1
    // keeps the second call from closing a descriptor number that has been reused since.
    void CloseInput() {
        if (toConsole_ >= 0)
            ::close(toConsole_);
        toConsole_ = -1;
    }
    // Blocks without a time limit, so call it when the console is due to end, as after
    // CloseInput().
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int toConsole_ = -1, fromConsole_ = -1;
    std::string pending_;
};

// Each answer is read before the next line is sent. A console that held its output back until the
// end of input would make ReadLine() time out with "" and fail the match.
TEST(Console, AnswersEachLineAsSoonAsItIsRead) {
    PipedConsole console({"--game", "BJ", "--seed", "0"});
    ASSERT_TRUE(console.Write("command=CLIENTINIT\n"));
    EXPECT_THAT(console.ReadLine(5000), testing::StartsWith("command=CLIENTINITANSWER&answer=ok"));
    ASSERT_TRUE(console.Write("command=BEGINPLAY\n"));
    EXPECT_THAT(console.ReadLine(5000), testing::StartsWith("command=BEGINPLAYANSWER&answer=ok"));
    console.CloseInput();
    EXPECT_EQ(console.Wait(), tools::kExitEndOfInput);
}

TEST(Console, HelpAndBadCommandLines) {
    const ConsoleRun help = RunConsole("--help", "");
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("Exit status"));
    // No game, an unknown game, seeds just outside 32 bits on both sides (4294967296 is 2^32), a
    // negative balance, one that is not a number, and an unknown option. Each must be refused
    // before anything reaches standard output.
    for (const char* args :
         {"", "--game XX", "--game BJ --seed -1", "--game BJ --seed 4294967296",
          "--game BJ --balance -5", "--game BJ --balance nan", "--game BJ --x"}) {
        const ConsoleRun bad = RunConsole(args, "");
        EXPECT_EQ(bad.status, tools::kExitUsage) << args;
        EXPECT_EQ(bad.out, "") << args;
        EXPECT_THAT(bad.err, HasSubstr("gameserver: ")) << args;
    }
}

// Seed 0 deals the king of clubs, the six of hearts, then the two of spades to the dealer;
// the player stands on 16 and the dealer draws two queens and busts.
TEST(Console, BlackJackSeededRoundByteForByte) {
    // One whole round with insurance declined, then an empty second round whose BEGINPLAY answer
    // shows that the balance carried over.
    const std::string input =
        "command=CLIENTINIT\n"
        "command=BEGINPLAY\n"
        "command=FIRSTDEAL&BET=10\n"
        "command=PLAYERSTAND\n"
        "command=INSURANCE&INSURANCE1=&INSURANCEFLAG=no&INSURANCE2=&INSURANCEFLAG=no\n"
        "command=WANTDEALERCARDS\n"
        "command=ENDPLAY\n"
        "command=BEGINPLAY\n"
        "command=ENDPLAY\n"
        "command=CLIENTEXIT\n"
        "command=CLIENTINIT\n";  // never read: the server has ended
    const ConsoleRun run = RunConsole("--game BJ --seed 0", input);
    EXPECT_EQ(run.status, tools::kExitClientLeft);
    // The bet leaves the balance at once, 3000 - 10 = 2990, and the win brings back stake and
    // winnings, 2990 + 20 = 3010. The dealer's count is 2 + 10 + 10 = 22 against 16.
    EXPECT_EQ(run.out,
              "command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=3000.000000&MINBET=5.000000&"
              "MAXBET=500.000000\n"
              "command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=3000.000000\n"
              "command=FIRSTDEALANSWER&answer=ok&PLAYERCARD=&TYPE=CLUB&VALUE=13&PLAYERCARD=&"
              "TYPE=HEART&VALUE=6&DEALERCARD=&TYPE=SPADE&VALUE=2&MONEYLEFT=2990.000000\n"
              "command=PLAYERSTANDANSWER&answer=ok\n"
              "command=INSURANCEANSWER&answer=ok&MONEYLEFT=2990.000000\n"
              "command=WANTDEALERCARDSANSWER&answer=ok&NUMCARDDEALER=2&DEALERCARD=&TYPE=CLUB&"
              "VALUE=12&DEALERCARD=&TYPE=HEART&VALUE=12&MONEYLEFT=3010.000000&WINFLAG1=WIN&"
              "WINFLAG2=NOPLAY&WININS1FLAG=NOPLAY&WININS2FLAG=NOPLAY\n"
              "command=ENDPLAYANSWER&answer=ok\n"
              "command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=3010.000000\n"
              "command=ENDPLAYANSWER&answer=ok\n"
              "command=CLIENTEXITANSWER&answer=ok\n");
    EXPECT_EQ(run.err, "");
}

TEST(Console, StartingBalanceAndFailureStatus) {
    // The balance has a fraction, to show that it isn't cut to whole units. FIRSTDEAL then arrives
    // where BEGINPLAY is due, which ends the server, so the BEGINPLAY after it gets no answer.
    const ConsoleRun run =
        RunConsole("--game BJ --seed 0 --balance 12.5",
                   "command=CLIENTINIT\ncommand=FIRSTDEAL&BET=10\ncommand=BEGINPLAY\n");
    EXPECT_EQ(run.status, tools::kExitServerFailed);
    // The failure is expected on the same line as the opening of the BEGINPLAY answer, which is
    // already out when the wrong command is met.
    EXPECT_EQ(run.out,
              "command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=12.500000&MINBET=5.000000&"
              "MAXBET=500.000000\n"
              "command=BEGINPLAYANSWER&command=FIRSTDEALanswer&answer=fail&"
              "errormsg=Got+FIRSTDEAL+wanted+BEGINPLAY\n");
}

// Whatever a line holds, the server gets it as a message (or the line is refused whole) and
// the console goes on.
TEST(Console, HostileLinesAreMessagesOrRefused) {
    const std::string ok =
        "command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=3000.000000&MINBET=5.000000&"
        "MAXBET=500.000000\n";
    struct Case {
        const char* what;
        std::string input;
        int status;
        std::string out;
        // Text that standard error must contain. An empty string is found in anything, so those
        // cases leave standard error unchecked.
        const char* err;
    };
    // The first line is a single byte over the limit, and the command after it must still be
    // answered. The NUL case passes its length, 18 + 1 + 7 + 1 = 27 bytes, because a string built
    // from the bare literal would stop at the NUL. The heartbeat case ends without a newline, so
    // it also checks that a last unfinished line is read. In the escape case %zz is expected to
    // come out as S, and the lone % at the end stays and is written back as %25.
    const Case cases[] = {
        {"a line over the limit is skipped",
         std::string(tools::kMaxLineBytes + 1, 'x') + "\n" + "command=CLIENTINIT\n",
         tools::kExitEndOfInput, ok, "line 1 is longer than"},
        {"a NUL ends the message", std::string("command=CLIENTINIT\0garbage\n", 27),
         tools::kExitEndOfInput, ok, ""},
        {"a heartbeat is dropped unanswered", "command=heartbeat\ncommand=CLIENTINIT",
         tools::kExitEndOfInput, ok, ""},
        {"bad escapes decode as the format says", "command=CLIENT%zzINIT%\n",
         tools::kExitServerFailed,
         "command=CLIENTINITANSWER&command=CLIENTSINIT%25answer&answer=fail&"
         "errormsg=Got+CLIENTSINIT%25+wanted+CLIENTINIT\n",
         ""},
        {"an empty line is an empty message", "\n", tools::kExitServerFailed,
         "command=CLIENTINITANSWER&command=unknowncommand&answer=fail&"
         "errormsg=Got+unknowncommand+wanted+CLIENTINIT\n",
         ""},
    };
    for (const Case& c : cases) {
        const ConsoleRun run = RunConsole("--game BJ --seed 0", c.input);
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(run.out, c.out) << c.what;
        EXPECT_THAT(run.err, HasSubstr(c.err)) << c.what;
    }
}

// The same shuffle: the king of clubs, six of hearts, two of spades, queens of clubs and
// hearts; holding the king draws the ace of diamonds, seven of spades, ten of hearts and
// ace of clubs, a pair of aces that pays the five coins back.
TEST(Console, VideoPokerSeededRoundByteForByte) {
    // Only HOLD1 is yes, so the first card keeps its place and the other four are replaced where
    // they lie. NO in capitals has to count as not held too.
    const ConsoleRun run =
        RunConsole("--game VP --seed 0",
                   "command=CLIENTINIT\ncommand=BEGINPLAY\ncommand=FIRSTDEAL&BET=5&COINVALUE=1\n"
                   "command=FINALDEAL&HOLD1=yes&HOLD2=no&HOLD3=NO&HOLD4=no&HOLD5=no\n"
                   "command=ENDPLAY\ncommand=BEGINPLAY\ncommand=ENDPLAY\ncommand=CLIENTEXIT\n");
    EXPECT_EQ(run.status, tools::kExitClientLeft);
    // Five coins of value 1 are staked and five won, 3000 - 5 + 5, so the balance ends where it
    // began.
    EXPECT_EQ(run.out,
              "command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=3000.000000\n"
              "command=BEGINPLAYANSWER&answer=ok\n"
              "command=FIRSTDEALANSWER&answer=ok&WONNR=1&CARD1=&TYPE=CLUB&VALUE=13&CARD2=&"
              "TYPE=HEART&VALUE=6&CARD3=&TYPE=SPADE&VALUE=2&CARD4=&TYPE=CLUB&VALUE=12&CARD5=&"
              "TYPE=HEART&VALUE=12\n"
              "command=FINALDEALANSWER&answer=ok&CARD1=&TYPE=CLUB&VALUE=13&CARD2=&"
              "TYPE=DIAMOND&VALUE=1&CARD3=&TYPE=SPADE&VALUE=7&CARD4=&TYPE=HEART&VALUE=10&"
              "CARD5=&TYPE=CLUB&VALUE=1&WONNR=1&MONEYWON=5.000000&MONEYLEFT=3000.000000\n"
              "command=ENDPLAYANSWER&answer=ok\n"
              "command=BEGINPLAYANSWER&answer=ok\n"
              "command=ENDPLAYANSWER&answer=ok\n"
              "command=CLIENTEXITANSWER&answer=ok\n");
}

// Seed 0 draws the numbers 38, 23, 22, 45, 15 (ace, queen, jack, eight, four) for the
// player, 50 (king) open for the dealer and then 36, 29, 20, 21: no ace, so the dealer does
// not qualify and the ante is paid even money.
TEST(Console, CaribbeanStudSeededRoundByteForByte) {
    // A number is suit times 13 plus the value counted from two as 0: 38 = 2 * 13 + 12 is an ace,
    // 50 = 3 * 13 + 11 a king. The ante takes the balance to 2990, and since only the ante wins,
    // the round ends at 3010, ten above the start.
    const ConsoleRun run =
        RunConsole("--game CS --seed 0",
                   "command=CLIENTINIT\ncommand=BEGINPLAY\ncommand=FIRSTDEAL&ANTE=10\n"
                   "command=PLAYERBET\ncommand=ENDPLAY\n");
    // The script stops without CLIENTEXIT, so the status is that of input running out and not of a
    // client leaving.
    EXPECT_EQ(run.status, tools::kExitEndOfInput);
    EXPECT_EQ(run.out,
              "command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=3000.000000&MINBET=5.000000&"
              "MAXBET=500.000000\n"
              "command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=3000.000000\n"
              "command=FIRSTDEALANSWER&answer=ok&FIRSTCARDS=38,23,22,45,15,50&"
              "MONEYLEFT=2990.000000\n"
              "command=PLAYERBETANSWER&answer=ok&SECONDCARDS=36,29,20,21,2,3010.000000\n"
              "command=ENDPLAYANSWER&answer=ok\n");
}

}  // namespace
