// The test table: the test game registered as a module of its own, with its server and a
// robot that wins $10 a round.
#include <memory>
#include <optional>
#include <string>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/module/ModuleInfo.h"
#include "tests/support/TestGame.h"
#include "tests/support/TestServer.h"

namespace {

// Supplies the one static module record for "TM", whose factories build the test game, its server
// and a robot. The robot works in the same process as the server: it puts a command on the client
// endpoint, steps the server on the other endpoint and reads the balance out of the answer.
// Opening, playing and closing all go through that one exchange, and a failed one leaves its text
// for the caller to fetch.
const gk::ModuleParams kTestTableParams = [] {
    gk::ModuleParams params = testing_support::TestParams("Test Table");
    params.gameId = "TM";
    return params;
}();

class WinningRobot final : public gk::RoundRobot {
  public:
    WinningRobot(gk::GameServer& server, gk::Endpoint& client, gk::Endpoint& serverEndpoint)
        : server_(server), client_(client), serverEndpoint_(serverEndpoint) {}

    std::optional<double> Open() override { return Exchange("CLIENTINIT"); }
    std::optional<gk::RoundResult> PlayRound() override {
        const auto balance = Exchange("WIN");
        if (!balance)
            return std::nullopt;
        // The 10 is a constant and is not worked out from the balance, so 50 rounds add up to 500
        // returned.
        return gk::RoundResult{0, 10, *balance};
    }
    bool Close() override { return Exchange("CLIENTEXIT").has_value(); }
    const std::string& LastError() const override { return error_; }

  private:
    // Sends the command, steps the server until it answers, and reads the balance.
    std::optional<double> Exchange(const std::string& command) {
        client_.BeginMessage();
        client_.SetCommand(command);
        if (client_.Send() != 1)
            return Fail(command + ": not sent");
        // The test comes before each step, so an answer already waiting costs no step. The bound
        // of 4 turns a silent server into an error instead of an endless loop.
        for (int step = 0; step < 4 && client_.HasMessage() != 1; ++step)
            server_.ServerStep(serverEndpoint_, 1);
        if (client_.HasMessage() != 1)
            return Fail(command + ": no answer");
        double balance = 0;
        client_.Rewind();
        const bool ok =
            client_.FindNext("MONEYAMOUNT") == 1 && gk::ReadMoneyValue(client_, &balance) != 0;
        // Done before either return below, so a message without a balance is released as well.
        client_.ReleaseMessage();
        return ok ? std::optional<double>(balance) : Fail(command + ": no balance");
    }
    // Returns the empty optional so that callers can fail in one statement. A later success does
    // not clear the text.
    std::optional<double> Fail(std::string text) {
        error_ = std::move(text);
        return std::nullopt;
    }

    // The robot only borrows the server and both endpoints, which must outlive it.
    gk::GameServer& server_;
    gk::Endpoint& client_;
    gk::Endpoint& serverEndpoint_;
    std::string error_;
};

}  // namespace

CASINO_MODULE(TM) {
    // Built on the first call and kept to the end of the program, so the returned reference stays
    // valid.
    static const gk::ModuleInfo info{
        .params = kTestTableParams,
        .code = "TM",
        .program = "casino-test-table",
        .blurb = "A table of the tests",
        .makeGame = [](plat::Platform&) -> std::unique_ptr<gk::Game> {
            return std::make_unique<testing_support::TestGame>();
        },
        .serverInit = [](std::string_view, gk::ServerEnv& env) -> std::unique_ptr<gk::GameServer> {
            return std::make_unique<testing_support::TestServer>(env);
        },
        .robot = [](gk::GameServer& server, gk::Endpoint& client, gk::Endpoint& serverEndpoint,
                    const gk::RobotSettings&) -> std::unique_ptr<gk::RoundRobot> {
            return std::make_unique<WinningRobot>(server, client, serverEndpoint);
        },
        .testOnly = true,
    };
    return info;
}
