/*
 * Answers one request at a time, working on the money of the environment it was given. A request
 * is taken only when the endpoint can send, because the reply is built before the request is
 * released. If the reply does not go out at once, sending_ makes later steps retry it before
 * anything else, so the answer to CLIENTEXIT leaves before a step reports the client gone.
 */
#include "tests/support/TestServer.h"

#include <cstdio>
#include <string>
#include <utility>

#include "gamekit/messaging/Endpoint.h"

namespace testing_support {

int TestServer::ServerStep(gk::Endpoint& ep, int user) {
    ep.RetryWake();
    if (sending_) {
        if (ep.Send() == 1)
            sending_ = false;
        return gk::kStepServing;
    }
    if (ended_)
        return gk::kStepClientLeft;
    if (!ep.CanSend() || !ep.HasMessage())
        return gk::kStepServing;
    ep.Rewind();
    std::string command;
    if (ep.FindNext("command"))
        command = *ep.CurrentValue();
    ep.BeginMessage();
    ep.SetCommand(command + "ANSWER");
    if (command == "FAILME") {
        ep.SetAnswer("fail");
        ep.SetErrorMsg("Invalid bet amount");
    } else {
        if (command == "WIN")
            env_.money.dbAddMoney(user, 10.0);
        if (command == "JACKPOT")
            env_.money.dbAddMoney(user, 1e308);
        if (command == "STAKE")
            reserved_ += 10.0;
        // The exchange empties the reserve, so a second LOSE takes 0: two STAKEs reserve 20, and
        // the first LOSE subtracts all 20.
        if (command == "LOSE")
            env_.money.dbSubtractMoney(user, std::exchange(reserved_, 0.0));
        double balance = 0;
        env_.money.dbGetMoney(user, &balance);
        ep.SetAnswer("ok");
        char amount[64];
        std::snprintf(amount, sizeof amount, "%lf", balance);
        ep.AddTag("MONEYAMOUNT", amount);
        if (command == "STAKE" || command == "LOSE") {
            std::snprintf(amount, sizeof amount, "%lf", balance - reserved_);
            ep.AddTag("MONEYLEFT", amount);
        }
    }
    ep.ReleaseMessage();
    if (command == "CLIENTEXIT")
        ended_ = true;
    sending_ = ep.Send() != 1;
    return gk::kStepServing;
}

}  // namespace testing_support
