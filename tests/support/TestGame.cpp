/*
 * Runs a scripted client against its own server, each advanced one step per call. ClientStep goes
 * from choosing a command through sending to waiting, with one command in flight at a time, and a
 * good answer lets it choose the next. sentCommand_ carries the command between steps, while
 * answers, amounts and log collect what a test can check. ServerInit must succeed before
 * ServerStep runs, since it builds the server that ServerStep uses.
 */
#include "tests/support/TestGame.h"

#include <cstdlib>

#include "bj/module/Registration.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MainClientLink.h"
#include "gamekit/shell/ModuleShell.h"

namespace testing_support {

gk::ModuleParams TestParams(std::string_view title) {
    gk::ModuleParams params = bj::kBlackJackParams;
    params.title = title;
    params.optionsFile = "Test.cfg";
    return params;
}

bool TestGame::ServerInit(gk::ModuleContext& ctx) {
    // The server is made once the client is bound and the account record has arrived.
    log.push_back(std::string("server init, bound ") +
                  (ctx.clientLink != nullptr && ctx.clientLink->state() == 1 ? "yes" : "no"));
    if (serverInitFails)
        return false;
    money_ = std::make_unique<gk::LocalPlayMoney>(ctx.balance);
    // The server keeps a reference to *env_, so env_ is built first; being declared before
    // server_, it is also destroyed after it.
    env_ = std::make_unique<gk::ServerEnv>(gk::ServerEnv{*money_, random_, {}, {}});
    server_ = std::make_unique<TestServer>(*env_);
    return true;
}

int TestGame::ButtonForChar(gk::ModuleContext&, char c) {
    auto it = keys.find(c);
    return it == keys.end() ? -1 : it->second;
}

void TestGame::SaveGameOptions(gk::ModuleContext& ctx) {
    log.push_back("save options");
    ctx.platform.files().Write(ctx.params.optionsFile, {1, 0, 1, 0});
}

int TestGame::ClientStep(gk::ModuleContext& ctx) {
    ++clientSteps;
    // The signed difference keeps this right when the 32-bit clock wraps: a deadline of 0xFFFFFFF0
    // seen at 0x10 gives 32, so it has passed.
    if (quitAtMs && static_cast<std::int32_t>(ctx.platform.timeGetTime() - *quitAtMs) >= 0)
        quitRequest = true;
    gk::Endpoint& ep = ctx.clientEndpoint;
    ep.RetryWake();
    switch (state_) {
        case kStart: {
            std::string next;
            // sentCommand_ is empty only until the first command is chosen; after that, queued
            // commands go before a quit request, so the script is played out first.
            if (sentCommand_.empty()) {
                next = "CLIENTINIT";
            } else if (!script.empty()) {
                next = script.front();
                script.pop_front();
            } else if (quitRequest) {
                next = "CLIENTEXIT";
            } else {
                return 0;
            }
            if (!ep.CanSend())
                return 0;
            ep.BeginMessage();
            ep.SetCommand(next);
            sentCommand_ = next;
            state_ = kSending;
            [[fallthrough]];
        }
        case kSending:
            // Until Send returns 1 the state stays, and the next step sends the same message again
            // without rebuilding it.
            if (ep.Send() == 1)
                state_ = kWaiting;
            return 0;
        case kWaiting: {
            if (!ep.HasMessage())
                return 0;
            ep.Rewind();
            std::string expected = sentCommand_ + "ANSWER";
            bool ok = ep.IsCommand(expected) == 1;
            ep.Rewind();
            ok = ok && ep.FindNext("answer") == 1 && *ep.CurrentValue() == "ok";
            if (!ok) {
                std::string message = "WAIT" + sentCommand_ + ": Answer != ok";
                gk::BeginFatalEnding(ctx, message);
                ep.ReleaseMessage();
                state_ = kEnding;
                return 0;
            }
            answers.push_back(expected);
            ep.Rewind();
            if (ep.FindNext("MONEYAMOUNT"))
                amounts.push_back(std::atof(ep.CurrentValue()->c_str()));
            ep.ReleaseMessage();
            // The answer to the exit command starts the ending; from then on each step returns
            // what EndingStep gives.
            if (sentCommand_ == "CLIENTEXIT") {
                gk::BeginNormalEnding(ctx);
                state_ = kEnding;
                return 0;
            }
            state_ = kStart;
            return 0;
        }
        case kIdle:
            return 0;
        case kEnding:
            return gk::EndingStep(ctx);
    }
    return 0;
}

int TestGame::ServerStep(gk::ModuleContext& ctx, int user) {
    ++serverSteps;
    return server_->ServerStep(ctx.serverEndpoint, user);
}

}  // namespace testing_support
