// A robot player: plays whole rounds of a game through its real messages, for the
// simulator and the benchmarks.
#pragma once

#include <optional>
#include <string>

namespace gk {

struct RobotSettings {
    double bet = 10;  // Black Jack bet, Caribbean Stud ante
    int coins = 5;    // Video Poker
    double coinValue = 1;
};

struct RoundResult {
    double staked = 0;
    double returned = 0;
    double balance = 0;  // after the round, as the server reported it
};

class RoundRobot {
  public:
    virtual ~RoundRobot() = default;
    // Opens the table: the balance, or none (see LastError).
    virtual std::optional<double> Open() = 0;
    virtual std::optional<RoundResult> PlayRound() = 0;
    // Leaves the table the way a player does.
    virtual bool Close() = 0;
    virtual const std::string& LastError() const = 0;
};

}  // namespace gk
