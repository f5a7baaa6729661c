// The request-and-answer helper the client is written against. Until gamekit's exchange
// (gamekit/client/Exchange.h) is in this tree, the few operations the client uses stand
// here with the same names and meaning; once it is, this header only names gamekit's.
#pragma once

#include <string>
#include <string_view>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"

namespace vp {

struct Expected {
    std::string_view name;
    std::string_view wrongName;
    std::string_view notOk;
};

class Exchange {
  public:
    explicit Exchange(gk::Endpoint& endpoint) : ep_(endpoint) {}
    gk::Endpoint& endpoint() { return ep_; }
    const std::string& failure() const { return failure_; }

    bool Begin(std::string_view command) {
        if (ep_.CanSend() == 0 || ep_.BeginMessage() == 0)
            return false;
        ep_.SetCommand(command);
        return true;
    }
    bool Send() { return ep_.Send() == 1; }
    bool Arrived() { return ep_.HasMessage() != 0; }
    bool Check(const Expected& e) {
        ep_.Rewind();
        if (ep_.IsCommand(e.name) == 0)
            return Fail(e.wrongName);
        return ep_.IsAnswer(gk::msg::kOk) != 0 || Fail(e.notOk);
    }
    bool Find(std::string_view tag, std::string_view noTag) {
        return ep_.FindNext(tag) != 0 || Fail(noTag);
    }
    bool ReadMoney(std::string_view tag, double* amount, std::string_view noTag,
                   std::string_view noData) {
        return Find(tag, noTag) && (gk::ReadMoneyValue(ep_, amount) || Fail(noData));
    }
    bool Done() {
        if (ep_.recvAllocated() == gk::Endpoint::kRecvHolding)
            ep_.ReleaseMessage();
        return true;
    }
    bool Fail(std::string_view text) {
        failure_.assign(text);
        return false;
    }

  private:
    gk::Endpoint& ep_;
    std::string failure_;
};

}  // namespace vp
