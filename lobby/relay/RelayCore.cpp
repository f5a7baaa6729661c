/*
 * Serves as the main client's window: module messages arrive in WindowProc, Enqueue puts what must
 * go back into the module's lane for that kind, and Offer sends it. Delivered receives each result
 * and either takes the message off the lane or marks the lane refused, and Flush clears that mark
 * to try again. A send can lead to module messages and results being handled before it returns, so
 * sessions are looked up again afterwards, by window and id. Open must come first, as it sets the
 * message ids and the window that sends.
 */
#include "lobby/relay/RelayCore.h"

#include <cstring>

#include "gamekit/messaging/MainClientLink.h"

namespace lobby {

RelayCore::RelayCore(plat::Platform& platform, Callbacks callbacks)
    : platform_(platform), callbacks_(std::move(callbacks)) {}

// The ids are registered before the window exists, so WindowProc knows them from its first message
// on. The class procedure captures this, so the object must outlast the window's use.
bool RelayCore::Open() {
    singleId_ = platform_.RegisterWindowMessage(gk::kSingleMessageName);
    wakeId_ = platform_.RegisterWindowMessage(gk::kWakeUpMessageName);
    platform_.RegisterWindowMessage(gk::kCommunicationMessageName);
    plat::WindowClass cls;
    cls.name = std::string(gk::kMainClientClass);
    cls.proc = [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
        return WindowProc(h, m, w, l);
    };
    if (!platform_.RegisterClass(cls))
        return false;
    plat::CreateWindowParams params;
    params.className = cls.name;
    params.title = cls.name;
    params.style = plat::WS_OVERLAPPEDWINDOW;
    params.width = 400;
    params.height = 300;
    window_ = platform_.CreateWindow(params);
    return window_ != 0;
}

// The sender the platform reports wins; the handle in wParam counts only when the platform reports
// none.
plat::HWND RelayCore::SenderOf(plat::WPARAM wParam) {
    plat::HWND sender = platform_.CurrentSender();
    return sender != 0 ? sender : static_cast<plat::HWND>(wParam);
}

plat::LRESULT RelayCore::WindowProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam,
                                    plat::LPARAM lParam) {
    if (msg == plat::WM_COPYDATA) {
        const auto* cds = reinterpret_cast<const plat::COPYDATASTRUCT*>(lParam);
        return cds == nullptr ? 0 : OnCopyData(wParam, *cds);
    }
    // An id is 0 until Open has set it, and without the second test a message numbered 0 would
    // match here.
    if (msg == singleId_ && singleId_ != 0)
        return OnSingle(wParam, lParam);
    if (msg == wakeId_ && wakeId_ != 0) {
        Flush();
        return 0;
    }
    if (msg == plat::WM_CLOSE)
        return 0;  // the main client lives as long as its owner says
    return platform_.DefWindowProc(hwnd, msg, wParam, lParam);
}

plat::LRESULT RelayCore::OnSingle(plat::WPARAM wParam, plat::LPARAM lParam) {
    if (wParam == gk::kSingleHeartbeat)
        return gk::kHeartbeatAnswer;
    if (wParam == gk::kSingleBind) {
        // A peer binds its own window only: naming another (ours, or another game's) would
        // take over that window's session.
        auto module = static_cast<plat::HWND>(lParam);
        if (module == 0 || module != platform_.CurrentSender() || !platform_.IsWindow(module))
            return 0;
        // Binding again drops the old lanes with whatever they held. The new id makes Delivered
        // ignore results still to come for the earlier bind.
        sessions_[module] = Session{};
        sessions_[module].id = nextSession_++;
        // Told first, so the record can be the one this module is to have.
        if (callbacks_.onBound)
            callbacks_.onBound(module);
        gk::AccountRecord record;
        if (callbacks_.accountFor)
            record = callbacks_.accountFor(module);
        Enqueue(module, gk::kKindAccount, &record, sizeof record);
        // Delivered once the bind has returned, from our own loop.
        platform_.PostMessage(window_, wakeId_, 0, 0);
        return 1;
    }
    // Handing back only sets a mark. The session stays and still relays until ForgetGone finds the
    // window gone, and the mark then tells onGone that this was a proper exit.
    if (wParam == gk::kSingleHandBack && lParam == gk::kHandBackLParam) {
        plat::HWND module = platform_.CurrentSender();
        auto it = sessions_.find(module);
        if (it != sessions_.end())
            it->second.handedBack = true;
        if (callbacks_.onHandedBack)
            callbacks_.onHandedBack(module);
        return 1;
    }
    return 0;
}

plat::LRESULT RelayCore::OnCopyData(plat::WPARAM wParam, const plat::COPYDATASTRUCT& cds) {
    plat::HWND module = SenderOf(wParam);
    if (sessions_.count(module) == 0)
        return 0;  // not bound: nobody to relay for
    switch (cds.dwData) {
        case gk::kKindClient:
        case gk::kKindServer: {
            std::string_view text = gk::ReceivedText(cds.lpData, cds.cbData);
            // Offline: a request goes to the module's own server, an answer back to its client.
            std::uintptr_t to = cds.dwData == gk::kKindClient ? gk::kKindServer : gk::kKindClient;
            // An own copy with a closing NUL that is counted in the size: a text of 3 bytes is
            // queued as 4.
            std::string framed(text);
            framed.push_back('\0');
            // A full lane answers 0, so the module learns that its message was not taken, and
            // onRelayed is not told of it.
            if (!Enqueue(module, to, framed.data(), framed.size()))
                return 0;
            // Reported before the delivery starts, because the module may answer during the send
            // and that answer would otherwise be reported ahead of its request.
            if (callbacks_.onRelayed)
                callbacks_.onRelayed(module, cds.dwData, text);
            // Started from inside this handler, the delivery leaves with our answer to it.
            Offer(module, to);
            return 1;
        }
        case gk::kKindAccount: {
            auto record = gk::ParseAccountRecord(cds.lpData, cds.cbData);
            if (!record)
                return 0;
            // RequestBalance reads this flag after its send returns. A record that comes unasked
            // is passed to onBalance as well.
            balanceArrived_ = true;
            if (callbacks_.onBalance)
                callbacks_.onBalance(module, *record);
            return 1;
        }
        case gk::kKindSavedGame: {
            if (!callbacks_.onSavedGame)
                return 0;
            auto frame = gk::DecodeSavedGameFrame(cds.lpData, cds.cbData);
            if (!frame)
                return 0;
            callbacks_.onSavedGame(module, *frame);
            return 1;
        }
        default:
            return 0;
    }
}

// Only queues; the caller must see to an Offer or a wake-up. The bytes are copied, so the caller's
// buffer may go at once. The kind is the index into the four lanes, hence the limit of 3. The
// front stays queued while on its way and so counts towards kMaxPending: with 64 queued, the next
// is refused.
bool RelayCore::Enqueue(plat::HWND module, std::uintptr_t kind, const void* data,
                        std::size_t size) {
    auto it = sessions_.find(module);
    if (it == sessions_.end() || kind > 3)
        return false;
    auto& queue = it->second.lanes[kind].queue;
    if (queue.size() >= kMaxPending)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    queue.push_back({kind, std::vector<std::uint8_t>(bytes, bytes + size)});
    return true;
}

// Both must match: after a window has bound as session 1 and again as session 2, a result for 1
// finds nothing.
RelayCore::Session* RelayCore::Find(plat::HWND module, std::uint64_t id) {
    auto it = sessions_.find(module);
    return it == sessions_.end() || it->second.id != id ? nullptr : &it->second;
}

// Sends from the front until the lane is empty, refused or waiting for a result. If the result
// comes during the send, Delivered has cleared inFlight and the loop takes the next message; if it
// comes later, the loop ends here and Delivered starts the lane again.
void RelayCore::Offer(plat::HWND module, std::uintptr_t kind) {
    auto it = sessions_.find(module);
    if (it == sessions_.end())
        return;
    const std::uint64_t id = it->second.id;
    Session* session = &it->second;
    Lane* lane = &session->lanes[kind];
    // A nested call leaves the work to the loop already running for this lane; a second loop would
    // let sends pile up inside each other.
    if (lane->offering)
        return;
    lane->offering = true;
    // The module answers a request from the record's balance: nothing else overtakes it.
    while (!lane->queue.empty() && !lane->inFlight && !lane->refused &&
           (kind == gk::kKindAccount || session->lanes[gk::kKindAccount].queue.empty())) {
        lane->inFlight = true;
        // A copy, because a result during the send pops the front, and a new bind destroys the
        // whole queue, while cds still points at these bytes.
        Delivery delivery = lane->queue.front();
        plat::COPYDATASTRUCT cds{delivery.kind, static_cast<std::uint32_t>(delivery.data.size()),
                                 delivery.data.data()};
        std::weak_ptr<bool> alive = lifetime_;
        const bool sent = platform_.SendMessageCallback(
            module, plat::WM_COPYDATA, window_, reinterpret_cast<plat::LPARAM>(&cds),
            [this, alive, module, kind, id](plat::LRESULT taken) {
                if (!alive.expired())
                    Delivered(module, kind, id, taken);
            });
        // Its result may have come already, and with it anything the module did meanwhile.
        session = Find(module, id);
        if (session == nullptr)
            return;
        lane = &session->lanes[kind];
        // A send that did not start is treated as a refusal: the message stays in front until
        // Flush tries again.
        if (!sent) {
            lane->inFlight = false;
            lane->refused = true;
        }
    }
    lane->offering = false;
}

// The record goes first because the other lanes do not start while one is queued.
void RelayCore::OfferAll(plat::HWND module) {
    for (std::uintptr_t kind : {gk::kKindAccount, gk::kKindServer, gk::kKindClient})
        Offer(module, kind);
}

void RelayCore::Delivered(plat::HWND module, std::uintptr_t kind, std::uint64_t id,
                          plat::LRESULT taken) {
    Session* session = Find(module, id);
    if (session == nullptr)
        return;  // gone, or bound again since
    Lane& lane = session->lanes[kind];
    lane.inFlight = false;
    // The message is not popped, so it keeps its place and nothing behind it in the lane overtakes
    // it.
    if (taken == 0) {
        lane.refused = true;  // that side still holds a message: offer it again later
        return;
    }
    lane.queue.pop_front();
    // While Offer is still sending from this lane, its own loop goes on with the next message.
    if (!lane.offering)
        OfferAll(module);  // the next of this kind, and what waited for the record
}

void RelayCore::ForgetGone() {
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (platform_.IsWindow(it->first)) {
            ++it;
            continue;
        }
        plat::HWND module = it->first;
        bool handedBack = it->second.handedBack;
        // Erased before the callback runs, so IsBound is already false for this module there. Its
        // undelivered messages go with it.
        it = sessions_.erase(it);
        if (callbacks_.onGone)
            callbacks_.onGone(module, handedBack);
    }
}

void RelayCore::Flush() {
    if (flushing_)
        return;  // a nested wake-up: the outer flush goes on
    flushing_ = true;
    ForgetGone();
    // Walks a copy of the handles, because a send can lead to a bind that changes the map; each
    // session is therefore looked up afresh.
    for (plat::HWND module : Modules()) {
        auto it = sessions_.find(module);
        if (it == sessions_.end())
            continue;
        // Within a session, only this clears a refusal.
        for (Lane& lane : it->second.lanes) lane.refused = false;
        OfferAll(module);
    }
    flushing_ = false;
}

bool RelayCore::HasPending() const {
    for (const auto& [module, session] : sessions_)
        for (const Lane& lane : session.lanes)
            if (!lane.queue.empty())
                return true;
    return false;
}

// The module's record comes back as a separate WM_COPYDATA that OnCopyData handles while
// SendMessage is still waiting. A record that comes only after the send has returned gives false
// here but still reaches onBalance.
bool RelayCore::RequestBalance(plat::HWND module) {
    if (sessions_.count(module) == 0)
        return false;
    balanceArrived_ = false;
    platform_.SendMessage(module, singleId_, gk::kSingleBalanceRequest, 0);
    return balanceArrived_;
}

std::vector<plat::HWND> RelayCore::Modules() const {
    std::vector<plat::HWND> modules;
    for (const auto& [module, session] : sessions_) modules.push_back(module);
    return modules;
}

}  // namespace lobby
