// The backend-independent half of a window system: window table, message queue,
// registered messages, accelerators, dialog control states, and the windows of other
// processes reached through a Transport. Backends add time, waiting, boxes and pictures.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/Transport.h"
#include "platform/core/DialogControls.h"

namespace plat {

// Class names ignore case: a window is published to other processes under this form.
std::string PublishedClassName(std::string_view className);

class WindowSystem : public Platform, private TransportHandler {
  public:
    // transport may be null: then no window of another process is reachable.
    explicit WindowSystem(Transport* transport);
    ~WindowSystem() override;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    bool RegisterClass(const WindowClass& cls) override;
    HWND CreateWindow(const CreateWindowParams& params) override;
    bool DestroyWindow(HWND hwnd) override;
    HWND FindWindow(std::string_view className) override;
    bool IsWindow(HWND hwnd) override;
    bool ShowWindow(HWND hwnd, int showCmd) override;
    bool UpdateWindow(HWND hwnd) override;
    bool IsIconic(HWND hwnd) override;
    bool IsZoomed(HWND hwnd) override;
    bool IsWindowVisible(HWND hwnd) override;
    bool SetForegroundWindow(HWND hwnd) override;
    HWND SetFocus(HWND hwnd) override;
    bool SetWindowText(HWND hwnd, std::string_view text) override;
    std::string GetWindowText(HWND hwnd) override;
    bool GetClientRect(HWND hwnd, RECT* rect) override;
    bool GetWindowRect(HWND hwnd, RECT* rect) override;
    bool MoveWindow(HWND hwnd, int x, int y, int width, int height) override;
    bool GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) override;
    bool InvalidateRect(HWND hwnd, const RECT* rect) override;

    bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool SendMessageCallback(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                             std::function<void(LRESULT)> done) override;
    HWND CurrentSender() override;
    std::optional<std::int64_t> ProcessOfWindow(HWND hwnd) override;
    bool PeekMessage(MSG* msg, bool remove) override;
    bool WaitMessage(std::optional<std::uint32_t> timeoutMs) override;
    void PostQuitMessage(int exitCode) override;
    bool TranslateMessage(const MSG& msg) override;
    LRESULT DispatchMessage(const MSG& msg) override;
    LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    UINT RegisterWindowMessage(std::string_view name) override;

    HACCEL LoadAccelerators(int resourceId) override;
    void DefineAccelerators(int resourceId, std::vector<Accelerator> table) override;
    bool DestroyAcceleratorTable(HACCEL table) override;
    bool TranslateAccelerator(HWND hwnd, HACCEL table, const MSG& msg) override;
    HCURSOR LoadCursor(int id) override;
    HCURSOR SetCursor(HCURSOR cursor) override;

    bool EndDialog(HWND dialog, LRESULT result) override;
    bool CheckDlgButton(HWND dialog, int controlId, int state) override;
    int IsDlgButtonChecked(HWND dialog, int controlId) override;

    bool CreateDlgItem(HWND dialog, const DialogControl& control) override;
    bool DestroyDlgItem(HWND dialog, int controlId) override;
    bool SetDlgItemText(HWND dialog, int controlId, std::string_view text) override;
    std::string GetDlgItemText(HWND dialog, int controlId) override;
    bool EnableDlgItem(HWND dialog, int controlId, bool enable) override;
    bool IsDlgItemEnabled(HWND dialog, int controlId) override;
    bool SetDlgItemFont(HWND dialog, int controlId, const CellFont& font) override;
    bool SetDlgItemFocus(HWND dialog, int controlId) override;
    bool GetDlgItemRect(HWND dialog, int controlId, RECT* rect) override;
    int ComboBoxAddString(HWND dialog, int controlId, std::string_view text,
                          const DialogPicture* picture) override;
    bool ComboBoxResetContent(HWND dialog, int controlId) override;
    int ComboBoxGetCount(HWND dialog, int controlId) override;
    std::string ComboBoxGetItemText(HWND dialog, int controlId, int index) override;
    int ComboBoxGetCurSel(HWND dialog, int controlId) override;
    bool ComboBoxSetCurSel(HWND dialog, int controlId, int index) override;
    int TabCtrlInsertItem(HWND dialog, int controlId, int index, std::string_view text) override;
    int TabCtrlGetItemCount(HWND dialog, int controlId) override;
    int TabCtrlGetCurSel(HWND dialog, int controlId) override;
    bool TabCtrlSetCurSel(HWND dialog, int controlId, int index) override;
    bool TabCtrlGetPageRect(HWND dialog, int controlId, RECT* rect) override;
    int ListViewInsertColumn(HWND dialog, int controlId, int column, std::string_view header,
                             int width) override;
    int ListViewInsertItem(HWND dialog, int controlId, int row, std::string_view text) override;
    bool ListViewSetItemText(HWND dialog, int controlId, int row, int column,
                             std::string_view text) override;
    std::string ListViewGetItemText(HWND dialog, int controlId, int row, int column) override;
    int ListViewGetItemCount(HWND dialog, int controlId) override;
    bool ListViewDeleteAllItems(HWND dialog, int controlId) override;
    int ListViewGetSelection(HWND dialog, int controlId) override;
    // No surface here: painting fails, measuring uses a plain fixed advance per character.
    bool FillRect(HWND dialog, const RECT& rect, Rgb colour) override;
    bool DrawPicture(HWND dialog, const DialogPicture& picture, const RECT& dst) override;
    int DrawText(HWND dialog, std::string_view text, RECT* rect, UINT format, const CellFont& font,
                 Rgb colour) override;

    bool SetPalette(HWND hwnd, const PaletteEntries& palette) override;
    bool PresentRect(HWND hwnd, const IndexedPicture& picture, const RECT& src, int dstX,
                     int dstY) override;

    // How long SendMessage waits for a window of another process before giving up.
    void SetCrossProcessTimeout(std::uint32_t ms) { sendTimeoutMs_ = ms; }
    HCURSOR CurrentCursor() const { return cursor_; }
    HWND GetFocus() const { return focus_; }
    bool IsRemote(HWND hwnd) const;
    // Windows of other processes reachable now; closed connections are forgotten.
    std::size_t RemoteCount() const { return remotes_.size(); }

  protected:
    struct Window {
        HWND id = 0;
        std::string className;
        std::string title;
        UINT style = 0;
        RECT normalRect;  // outer rectangle when shown normal
        int showState = SW_HIDE;
        bool visible = false;
        bool minimized = false;
        bool maximized = false;
        WindowProc proc;
        bool isDialog = false;
        HWND parent = 0;        // a child window's
        ControlTable controls;  // a dialog's, in pixels
        std::optional<LRESULT> dialogResult;
        PaletteEntries palette{};
        std::vector<std::uint8_t> picture;  // client area, 8 bits per pixel
        int pictureWidth = 0, pictureHeight = 0;
        int foregroundCount = 0;
        std::set<WPARAM> keysDown;  // pressed while this window had them
    };

    // Waits for something from outside (peers, input) for up to timeoutMs.
    virtual void WaitForEvents(std::optional<std::uint32_t> timeoutMs) = 0;

    Window* Local(HWND hwnd);
    const Window* Local(HWND hwnd) const;
    // A box or dialog takes the keyboard: the keys down now are let go there, so their
    // releases must not reach the windows behind it afterwards.
    void KeyboardTakenByBox();
    // Client rectangle size of a window in its current state.
    virtual RECT ClientRectOf(const Window& w);
    // The visibility and minimised/maximised state a show command leaves.
    static void ApplyShowCommand(Window& w, int showCmd);
    // The character TranslateMessage makes of a key-down, or -1 for none. Backends with a
    // real keyboard know what the key typed; this default knows letters, digits and a few
    // control keys.
    virtual int CharForKey(const MSG& keyDown);
    // Creates a dialog window record (not shown); the backend drives it. Its controls are
    // placed with baseX, baseY pixels for 4 dialog units across, 8 down.
    HWND CreateDialogWindow(const DialogTemplate& dialog, DialogProc proc, int baseX = 6,
                            int baseY = 13);
    // The controls of a running dialog, or null.
    ControlTable* ControlsOf(HWND dialog);
    ControlRecord* ControlOf(HWND dialog, int controlId);
    // Moves the dialog's focus; the edit that had it hears EN_KILLFOCUS.
    bool MoveDialogFocus(HWND dialog, int controlId);
    // The lines and height a text takes in a rectangle, measured by measure.
    struct TextLayout {
        std::vector<std::string> lines;
        int lineHeight = 0;
        int Height() const { return static_cast<int>(lines.size()) * lineHeight; }
    };
    static TextLayout LayoutText(std::string_view text, const RECT& rect, UINT format,
                                 int lineHeight,
                                 const std::function<int(std::string_view)>& measure);
    // DT_CALCRECT's answer: the rectangle's bottom (and, for one line, its right) become the
    // laid-out text's; the text's height.
    static int MeasuredRect(const TextLayout& layout, RECT* rect, UINT format,
                            const std::function<int(std::string_view)>& measure);
    void ForgetWindow(HWND hwnd);
    Transport* transport() { return transport_; }
    bool HasQueuedMessages() const { return !queue_.empty() || quitPending_; }

  private:
    // Only live connections are kept: a closed one leaves the tables at once.
    struct Remote {
        ChannelId channel = 0;
        std::string className;  // class connected to; empty for accepted peers
        HWND localWindow = 0;   // our window this peer talks to
    };

    // TransportHandler
    LRESULT OnSend(ChannelId channel, const WireMessage& message) override;
    void OnPost(ChannelId channel, const WireMessage& message) override;
    void OnAccepted(ChannelId channel, std::string_view className) override;
    void OnClosed(ChannelId channel) override;

    Remote* RemoteOf(HWND hwnd);
    HWND ProxyFor(ChannelId channel);
    HWND NewProxy(ChannelId channel, std::string className, HWND localWindow);
    void ForgetRemote(HWND proxy);
    std::optional<WireMessage> ToWire(HWND target, UINT msg, WPARAM wParam, LPARAM lParam);
    // The wire form of a message for a live remote window, noting which of our windows the
    // peer answers to; none when it cannot go.
    std::optional<WireMessage> ToRemote(Remote& remote, UINT msg, WPARAM wParam, LPARAM lParam);
    // Turns a received message into a local call on the window the peer talks to.
    LRESULT DeliverFromWire(ChannelId channel, const WireMessage& message, bool sent);
    HWND DefaultLocalWindow() const;
    std::optional<std::string> RegisteredName(UINT id) const;
    LRESULT HandlePlatformOp(HWND local, UINT op, WPARAM wParam);

    Transport* transport_;
    std::uint32_t sendTimeoutMs_ = 10000;
    std::map<std::string, WindowClass> classes_;
    std::map<HWND, std::unique_ptr<Window>> windows_;
    std::map<HWND, Remote> remotes_;
    std::map<ChannelId, HWND> proxyOfChannel_;
    std::map<std::string, HWND> connectedByClass_;  // PublishedClassName -> proxy
    std::map<std::string, HWND> published_;         // class name -> our window
    std::deque<MSG> queue_;
    bool quitPending_ = false;
    int quitCode_ = 0;
    std::map<std::string, UINT, std::less<>> registered_;
    std::map<int, std::vector<Accelerator>> accelResources_;
    std::map<HACCEL, std::vector<Accelerator>> accelTables_;
    HACCEL nextAccel_ = 1;
    HCURSOR cursor_ = 0;
    HWND nextLocal_ = 0x10000;
    HWND nextProxy_ = 0x20000000;
    HWND focus_ = 0;
    std::vector<HWND> senders_;
};

}  // namespace plat
