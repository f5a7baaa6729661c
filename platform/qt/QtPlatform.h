// The desktop backend on Qt Widgets: real top-level windows showing the modules' palette
// pictures, mouse and keys as window messages, message boxes, dialogs from templates, a
// help viewer and resource cursors. The Qt event loop does the waiting, nested modal loops
// included, and keeps the socket transport served all the while.
#pragma once

#include <QColor>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/WindowSystem.h"
#include "platform/qt/PictureWindow.h"

class QApplication;
class QDialog;
class QTimer;
class QLabel;
class QWidget;

namespace plat {

class CursorLibrary;
class HelpViewers;
class SocketTransport;
class SocketWatch;
class TemplateDialog;

class QtPlatform final : public WindowSystem, private WindowEvents {
  public:
    struct Options {
        // Reaches the windows of other processes; a SocketTransport is also watched by
        // the event loop. May be null.
        Transport* transport = nullptr;
        std::string fileRoot = ".";
        // For the QApplication this creates when there is none yet; argv must outlive it.
        int argc = 0;
        char** argv = nullptr;
        // Opens no audio device: pieces and waves still last as long as their files say.
        bool silent = false;
        // Nobody at the screen (automated runs): each message box is shown, then answers
        // itself as the headless backend does (No to a question, else its first button).
        bool unattended = false;
        // How a window larger than it was made for shows its picture.
        ScaleMode scaling = ScaleMode::kWholeSteps;
    };

    explicit QtPlatform(Options options);
    ~QtPlatform() override;

    bool RegisterClass(const WindowClass& cls) override;
    HWND CreateWindow(const CreateWindowParams& params) override;
    bool DestroyWindow(HWND hwnd) override;
    bool ShowWindow(HWND hwnd, int showCmd) override;
    bool SetForegroundWindow(HWND hwnd) override;
    HWND SetFocus(HWND hwnd) override;
    bool SetWindowText(HWND hwnd, std::string_view text) override;
    bool GetWindowRect(HWND hwnd, RECT* rect) override;
    bool MoveWindow(HWND hwnd, int x, int y, int width, int height) override;
    bool InvalidateRect(HWND hwnd, const RECT* rect) override;

    bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool PeekMessage(MSG* msg, bool remove) override;
    void PostQuitMessage(int exitCode) override;
    LRESULT DispatchMessage(const MSG& msg) override;

    HCURSOR LoadCursor(int id) override;
    HCURSOR SetCursor(HCURSOR cursor) override;
    bool WinHelp(HWND hwnd, std::string_view helpFile, UINT command) override;

    int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) override;
    LRESULT DialogBox(HWND owner, const DialogTemplate& dialog, DialogProc proc) override;
    bool EndDialog(HWND dialog, LRESULT result) override;
    bool CheckDlgButton(HWND dialog, int controlId, int state) override;
    int IsDlgButtonChecked(HWND dialog, int controlId) override;
    // The controls of a running dialog are its widgets (DialogItems.cpp).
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
    bool FillRect(HWND dialog, const RECT& rect, Rgb colour) override;
    bool DrawPicture(HWND dialog, const DialogPicture& picture, const RECT& dst) override;
    int DrawText(HWND dialog, std::string_view text, RECT* rect, UINT format, const CellFont& font,
                 Rgb colour) override;
    bool GetClientRect(HWND hwnd, RECT* rect) override;

    bool SetPalette(HWND hwnd, const PaletteEntries& palette) override;
    bool PresentRect(HWND hwnd, const IndexedPicture& picture, const RECT& src, int dstX,
                     int dstY) override;

    std::uint32_t timeGetTime() override;
    SystemInfo GetSystemInfo() override;
    Files& files() override { return *files_; }
    Audio& audio() override { return *audio_; }

    // --- for tests and tools ---------------------------------------------------------------------
    // The widget that shows a window of this process (its dialog while one is up), or null.
    QWidget* WidgetOf(HWND hwnd) const;
    // The help viewer opened for a window, or null.
    QWidget* HelpViewerOf(HWND hwnd) const;

  protected:
    void WaitForEvents(std::optional<std::uint32_t> timeoutMs) override;
    RECT ClientRectOf(const Window& w) override;
    int CharForKey(const MSG& keyDown) override;

  private:
    // WindowEvents
    void OnPlacementChanged(HWND hwnd) override;
    void OnExposed(HWND hwnd) override;
    void OnMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys) override;
    void OnKey(HWND hwnd, UINT message, WPARAM vk, LPARAM flags, const QString& text) override;
    void OnCloseRequested(HWND hwnd) override;
    void OnMouseEntered(HWND hwnd, bool inside) override;

    PictureWindow* PictureOf(HWND hwnd) const;
    TemplateDialog* DialogOf(HWND dialog) const;
    // The widget of a running dialog's control, or null.
    QWidget* ControlWidget(HWND dialog, int controlId) const;
    template <typename T>
    T* ControlAs(HWND dialog, int controlId) const;
    HWND CreateChild(const CreateWindowParams& params);
    // Frame, buttons and resizing as the window's style asks.
    void ApplyStyle(PictureWindow& window, UINT style, const QRect& client);
    void ApplyIcon(PictureWindow& window, int iconId);
    // The outer rectangle of a client area, with the frame a window of that style has.
    RECT OuterOf(UINT style, const QRect& client) const;
    QRect ClientOf(UINT style, const RECT& outer) const;
    // WM_SIZE when the client size the module sees differs from what it was last told.
    void ReportSize(HWND hwnd);
    void PostPaint(HWND hwnd);
    void ApplyShow(PictureWindow& window, const Window& w);
    void MidiEnded(HWND notify, MidiDevice device);
    // Ends the waits in progress, once control returns to them.
    void Wake();
    // Makes the wait timer fire at the deadline of the innermost wait.
    void ArmWaitTimer(std::chrono::steady_clock::time_point deadline);
    void TransportReady();
    void ApplicationStateChanged(bool active);

    Options options_;
    std::string appName_ = "casino";  // the program's name when no arguments were given
    std::vector<char*> appArgv_;
    std::unique_ptr<QApplication> ownApp_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<Audio> audio_;
    std::chrono::steady_clock::time_point start_;
    QObject context_;  // ends our connections with us
    struct ClassLook {
        int iconId = 0;
        QColor background;
    };
    std::map<std::string, ClassLook> classLooks_;
    std::map<HWND, QLabel*> statics_;  // owned by their parent's widget
    std::map<HWND, std::unique_ptr<PictureWindow>> pictures_;
    // Each running dialog: its widget, owned by DialogBox, and the window it holds.
    struct RunningDialog {
        TemplateDialog* view = nullptr;
        HWND owner = 0;
    };
    std::map<HWND, RunningDialog> dialogs_;
    std::unique_ptr<SocketWatch> watch_;
    std::unique_ptr<CursorLibrary> cursors_;
    std::unique_ptr<HelpViewers> help_;
    std::map<WPARAM, int> typed_;  // the character each virtual key last typed
    // One timer for every wait: made once, started per wait, so an idle frame costs no
    // objects of its own.
    std::unique_ptr<QTimer> waitTimer_;
    std::chrono::steady_clock::time_point armedFor_;
    std::uint64_t wakes_ = 0;  // a wait ends when this changes
    int waiting_ = 0;          // waits in progress, one inside another
    // A wait just ran to its timeout: Qt handled its events as late as it could, and the
    // next PeekMessage has nothing to add by handling them again.
    bool eventsJustHandled_ = false;
    HWND underMouse_ = 0;
    bool applicationActive_ = true;
};

// The desktop platform for a module or the lobby.
std::unique_ptr<Platform> CreateQtPlatform(QtPlatform::Options options);

}  // namespace plat
