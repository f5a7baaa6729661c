// The transport of one endpoint: copy-data messages to the main client's window, each
// followed by a posted wake-up, plus the bind, hand-back and account-record messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gamekit/messaging/AccountRecord.h"
#include "gamekit/messaging/EndpointTransport.h"
#include "platform/Platform.h"

namespace gk {

inline constexpr std::string_view kSingleMessageName = "-=! single message idstring !=-";
inline constexpr std::string_view kCommunicationMessageName = "-=! communication idstring !=-";
inline constexpr std::string_view kWakeUpMessageName = "-=! wake up main client idstring !=-";

// The window class by which modules find the main client; agreed with the lobby.
inline constexpr std::string_view kMainClientClass = "Casino Main Client";

// Codes of the single message.
inline constexpr plat::WPARAM kSingleBind = 3;
inline constexpr plat::WPARAM kSingleHeartbeat = 5;
inline constexpr plat::WPARAM kSingleBalanceRequest = 4;
inline constexpr plat::WPARAM kSingleHandBack = 0;
inline constexpr plat::LPARAM kHandBackLParam = 5;
inline constexpr plat::LRESULT kHeartbeatAnswer = -3;

// Copy-data kinds.
inline constexpr std::uintptr_t kKindClient = 1;
inline constexpr std::uintptr_t kKindServer = 2;
inline constexpr std::uintptr_t kKindAccount = 3;
// A module's saved game (SavedGameFrame), from its server side.
inline constexpr std::uintptr_t kKindSavedGame = 5;

class MainClientLink final : public EndpointTransport {
  public:
    enum State { kNew = -1, kRegistered = 0, kBound = 1 };

    explicit MainClientLink(plat::Platform& platform,
                            std::string mainClientClass = std::string(kMainClientClass));

    int Register(int side);
    // None on success, else the failure text.
    std::optional<std::string> Connect(plat::HWND ownWindow);
    int Adopt(plat::HWND mainWindow, plat::HWND ownWindow);
    int SendAccountRecord(const AccountRecord& record);
    // A saved-game frame; 1 when the main client took it.
    int SendSavedGame(const void* data, std::uint32_t size);

    int SendText(const char* data, std::uint32_t size) override;
    int Activate() override;
    void RetryWake() override;
    int WakeDelivered() override { return wakePending_ ? 0 : 1; }
    void Reserved(int) override {}

    int state() const { return state_; }
    int side() const { return side_; }
    plat::HWND mainWindow() const { return mainWindow_; }
    plat::HWND ownWindow() const { return ownWindow_; }
    plat::UINT singleMessageId() const { return singleId_; }
    plat::UINT wakeUpMessageId() const { return wakeId_; }

  private:
    int Bind(plat::HWND mainWindow);
    int SendCopyData(plat::WPARAM sender, std::uintptr_t kind, const void* data,
                     std::uint32_t size);
    void PostWake();

    plat::Platform& platform_;
    std::string mainClientClass_;
    int state_ = kNew;
    plat::HWND mainWindow_ = 0;
    plat::HWND ownWindow_ = 0;
    plat::UINT communicationId_ = 0;
    plat::UINT singleId_ = 0;
    plat::UINT wakeId_ = 0;
    bool wakePending_ = false;
    int side_ = 0;
};

}  // namespace gk
