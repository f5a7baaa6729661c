// The main client's side of the module protocol: answers bind, heartbeat and hand-back,
// delivers the account record on bind, relays offline play back into the same module
// (requests to its server side, answers to its client side), offers refused deliveries
// again later and fetches a module's balance on demand. Deliveries never wait for the
// module: one per module and kind is on its way at a time, the next follows when it is
// taken, so order holds and a busy module holds up nobody.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamekit/messaging/AccountRecord.h"
#include "gamekit/messaging/SavedGameFrame.h"
#include "platform/Platform.h"

namespace lobby {

class RelayCore {
  public:
    struct Callbacks {
        // The record a module gets when it binds.
        std::function<gk::AccountRecord(plat::HWND module)> accountFor;
        std::function<void(plat::HWND module)> onBound;
        // A balance the module reported (its answer to a balance request).
        std::function<void(plat::HWND module, const gk::AccountRecord&)> onBalance;
        // A message relayed: kind 1 (a request) or 2 (an answer) as the module sent it.
        std::function<void(plat::HWND module, std::uintptr_t kind, std::string_view text)>
            onRelayed;
        std::function<void(plat::HWND module)> onHandedBack;
        // The saved game a module's server side handed over before an answer; none kept
        // when empty.
        std::function<void(plat::HWND module, const gk::SavedGameFrame&)> onSavedGame;
        // The module's window went away; handedBack tells whether it said goodbye first.
        std::function<void(plat::HWND module, bool handedBack)> onGone;
    };

    // Deliveries waiting per module and side before the module is refused more.
    static constexpr std::size_t kMaxPending = 64;
    // How soon a refused delivery is offered again when no wake-up comes first: the
    // owner's loop calls Flush at this pace while HasPending.
    static constexpr std::uint32_t kRetryMs = 20;

    RelayCore(plat::Platform& platform, Callbacks callbacks);
    RelayCore(const RelayCore&) = delete;
    RelayCore& operator=(const RelayCore&) = delete;

    // Registers the agreed class and creates (and so publishes) the main client window.
    bool Open();
    plat::HWND window() const { return window_; }
    plat::LRESULT WindowProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam,
                             plat::LPARAM lParam);

    // Offers every waiting delivery that is not on its way, refused ones again; also
    // notices modules that went away.
    void Flush();
    // Something waits for a module, or is on its way to it.
    bool HasPending() const;
    // Asks the module for its record (single message 4); true when one arrived.
    bool RequestBalance(plat::HWND module);

    std::vector<plat::HWND> Modules() const;
    bool IsBound(plat::HWND module) const { return sessions_.count(module) != 0; }

  private:
    struct Delivery {
        std::uintptr_t kind = 0;
        std::vector<std::uint8_t> data;
    };
    struct Lane {
        std::deque<Delivery> queue;  // the front is the one offered
        bool inFlight = false;
        bool refused = false;   // the front was refused: it waits for Flush
        bool offering = false;  // Offer is sending from this lane
    };
    struct Session {
        Lane lanes[4];  // by kind; 3 (the record) goes before the others
        bool handedBack = false;
        std::uint64_t id = 0;  // tells a late result from one of an earlier bind
    };

    plat::HWND SenderOf(plat::WPARAM wParam);
    plat::LRESULT OnCopyData(plat::WPARAM wParam, const plat::COPYDATASTRUCT& cds);
    plat::LRESULT OnSingle(plat::WPARAM wParam, plat::LPARAM lParam);
    bool Enqueue(plat::HWND module, std::uintptr_t kind, const void* data, std::size_t size);
    Session* Find(plat::HWND module, std::uint64_t id);
    // Starts the lane's front on its way, and the ones after it as results come in.
    void Offer(plat::HWND module, std::uintptr_t kind);
    void OfferAll(plat::HWND module);
    void Delivered(plat::HWND module, std::uintptr_t kind, std::uint64_t id, plat::LRESULT taken);
    void ForgetGone();

    plat::Platform& platform_;
    Callbacks callbacks_;
    plat::HWND window_ = 0;
    plat::UINT singleId_ = 0;
    plat::UINT wakeId_ = 0;
    std::map<plat::HWND, Session> sessions_;
    bool flushing_ = false;
    bool balanceArrived_ = false;
    std::uint64_t nextSession_ = 1;
    // Results that arrive after this core is gone find it expired.
    std::shared_ptr<bool> lifetime_ = std::make_shared<bool>(true);
};

}  // namespace lobby
