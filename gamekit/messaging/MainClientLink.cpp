/*
 * Carries texts, account records and saved games to the main client's window as copy-data
 * messages, and turns raw received bytes into a checked record or a text view. Register must
 * succeed first, then Connect or Adopt binds the window; until then the sends and Activate return
 * 0. Each accepted send or hand-back is followed by a posted wake-up, whose failure is remembered
 * for RetryWake.
 */
#include "gamekit/messaging/MainClientLink.h"

#include <cmath>
#include <cstring>

namespace gk {

std::optional<AccountRecord> ParseAccountRecord(const void* data, std::size_t size) {
    AccountRecord record;
    if (data == nullptr || size < sizeof(AccountRecord))
        return std::nullopt;
    // Copying avoids any alignment demand on the incoming bytes; bytes beyond the record's size
    // are ignored.
    std::memcpy(&record, data, sizeof record);
    if (!std::isfinite(record.balance))
        return std::nullopt;
    // The text fields may arrive unterminated, so the last byte of each is overwritten to bound
    // later string reads.
    record.user[sizeof record.user - 1] = '\0';
    record.mode[sizeof record.mode - 1] = '\0';
    return record;
}

std::string_view ReceivedText(const void* data, std::size_t size) {
    if (data == nullptr)
        return {};
    const char* text = static_cast<const char*>(data);
    // Senders count the terminator in the size, so "ok" arrives as 3 bytes and yields a view of 2.
    // Without a zero the whole size is used. The view borrows the caller's bytes.
    const void* end = std::memchr(text, '\0', size);
    return {text,
            end == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(end) - text)};
}

MainClientLink::MainClientLink(plat::Platform& platform, std::string mainClientClass)
    : platform_(platform), mainClientClass_(std::move(mainClientClass)) {}

int MainClientLink::Register(int side) {
    side_ = side;
    struct Step {
        std::string_view name;
        plat::UINT* id;
        const char* failure;
    };
    const Step steps[] = {
        {kSingleMessageName, &singleId_, "Cannot register VXD internal single message id!"},
        {kCommunicationMessageName, &communicationId_, "Cannot register VXD internal message id!"},
        {kWakeUpMessageName, &wakeId_, "Cannot register VXD internal heartbeat message id!"},
    };
    for (const Step& step : steps) {
        *step.id = platform_.RegisterWindowMessage(step.name);
        if (*step.id == 0) {
            platform_.MessageBox(0, step.failure, "Fatal error", plat::MB_OK);
            return 0;
        }
    }
    // Registering again renews the ids and side but leaves a bound link bound.
    if (state_ == kNew)
        state_ = kRegistered;
    return 1;
}

int MainClientLink::Bind(plat::HWND mainWindow) {
    if (state_ != kRegistered)
        return 0;
    mainWindow_ = mainWindow;
    state_ = kBound;
    return 1;
}

std::optional<std::string> MainClientLink::Connect(plat::HWND ownWindow) {
    plat::HWND found = platform_.FindWindow(mainClientClass_);
    if (found == 0)
        return std::string("Cannot find local Main Client!");
    if (!Bind(found))
        return std::string("Can't set main client's window handle in local client");
    ownWindow_ = ownWindow;
    // The main client learns our window handle from this message; a zero result counts as no
    // answer.
    if (platform_.SendMessage(mainWindow_, singleId_, kSingleBind,
                              static_cast<plat::LPARAM>(ownWindow_)) == 0)
        return std::string("Can't communicate with main client");
    return std::nullopt;
}

int MainClientLink::Adopt(plat::HWND mainWindow, plat::HWND ownWindow) {
    if (mainWindow_ != 0)
        return 0;
    Bind(mainWindow);
    ownWindow_ = ownWindow;
    return 1;
}

void MainClientLink::PostWake() {
    wakePending_ = !platform_.PostMessage(mainWindow_, wakeId_, 0, 0);
}

int MainClientLink::SendCopyData(plat::WPARAM sender, std::uintptr_t kind, const void* data,
                                 std::uint32_t size) {
    if (state_ != kBound)
        return 0;
    // SendMessage returns only after the receiver has handled the message, so this local struct
    // and the caller's data need to live no longer than the call.
    plat::COPYDATASTRUCT cds{kind, size, data};
    if (platform_.SendMessage(mainWindow_, plat::WM_COPYDATA, sender,
                              reinterpret_cast<plat::LPARAM>(&cds)) == 0)
        return 0;
    // The data is already accepted, so a failed post still returns 1 and only sets wakePending_;
    // reporting 0 would make the endpoint send the message twice.
    PostWake();
    return 1;
}

int MainClientLink::SendText(const char* data, std::uint32_t size) {
    return SendCopyData(ownWindow_, static_cast<std::uintptr_t>(side_), data, size);
}

int MainClientLink::SendAccountRecord(const AccountRecord& record) {
    return SendCopyData(0, kKindAccount, &record, sizeof record);
}

int MainClientLink::SendSavedGame(const void* data, std::uint32_t size) {
    return SendCopyData(ownWindow_, kKindSavedGame, data, size);
}

int MainClientLink::Activate() {
    if (state_ != kBound)
        return 0;
    platform_.SetFocus(mainWindow_);
    if (platform_.SendMessage(mainWindow_, singleId_, kSingleHandBack, kHandBackLParam) == 0)
        return 0;
    PostWake();
    return 1;
}

void MainClientLink::RetryWake() {
    if (wakePending_ && state_ == kBound)
        PostWake();
}

}  // namespace gk
