// A Qt platform on the offscreen display for each test, windows whose procedure records
// what reaches it, and a scratch directory for the files a window reads.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/QtPlatform.h"
#include "tests/platform/SocketTestSupport.h"

namespace plat::testing {

struct Received {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class QtTest : public ::testing::Test {
  protected:
    explicit QtTest(ScaleMode scaling = ScaleMode::kWholeSteps);
    ~QtTest() override;

    // A framed (or popup) window whose client area is clientWidth x clientHeight, created
    // as the modules create theirs, not shown yet.
    HWND MakeWindow(UINT style = WS_OVERLAPPEDWINDOW, int clientWidth = 640, int clientHeight = 480,
                    const std::string& className = "Test Table");
    // Runs Qt's events and dispatches every queued message, as a module's loop would.
    void Drain();
    // Keeps draining until pred holds or about two seconds have passed.
    template <typename Pred>
    bool DrainUntil(Pred pred);
    std::vector<Received> Of(UINT message) const;
    void Forget() { received_.clear(); }
    QWidget* Widget(HWND hwnd) const { return platform_->WidgetOf(hwnd); }
    // What the window shows, as the screen would.
    QImage Shown(HWND hwnd) const;
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

    // Runs act on the first visible top-level widget of type T once one is up: modal boxes
    // and dialogs are answered from a timer while they run. A timer left over when the test
    // ends goes with it.
    template <typename T>
    void WhenShown(std::function<void(T*)> act);

    ScratchDir dir_;
    std::vector<std::unique_ptr<QTimer>> timers_;
    std::unique_ptr<QtPlatform> platform_;
    std::vector<Received> received_;
    // What the procedure returns for WM_CLOSE: by default it keeps the window.
    bool destroyOnClose_ = false;
    // What the procedure answers to these messages instead of the default.
    std::map<UINT, LRESULT> replies_;
};

template <typename Pred>
bool QtTest::DrainUntil(Pred pred) {
    for (int i = 0; i < 200 && !pred(); ++i) {
        Drain();
        if (!pred())
            platform_->WaitMessage(10);
    }
    return pred();
}

template <typename T>
void QtTest::WhenShown(std::function<void(T*)> act) {
    auto& timer = timers_.emplace_back(std::make_unique<QTimer>());
    QTimer* t = timer.get();
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<T*>(w); found != nullptr && found->isVisible()) {
                t->stop();
                act(found);
                return;
            }
        }
    });
    t->start();
}

// A picture of one colour index, or of stripes, for presentation tests.
struct TestPicture {
    TestPicture(int width, int height);
    IndexedPicture View() const;
    void Fill(std::uint8_t index);
    void Set(int x, int y, std::uint8_t index);

    int width, height;
    std::vector<std::uint8_t> pixels;
};

// Saves a picture for a person to look at: where CASINO_SHOT_DIR says, else in the test's
// scratch place.
void SaveShot(const QImage& picture, const std::string& name);

PaletteEntries GreyRampWith(std::initializer_list<std::pair<int, Rgb>> colours);

}  // namespace plat::testing
