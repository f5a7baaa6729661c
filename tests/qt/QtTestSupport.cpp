/*
 * Gives the Qt tests a platform without a real display and lets them see both sides of it: the
 * messages a window receives and the pixels it shows. A test makes a window whose procedure
 * records each message, drains the queue to have them dispatched, then reads the record or grabs
 * the widget. Pictures are built as palette indices and get their colours from the palette set on
 * the window. One QApplication serves the whole run, while each test has its own platform.
 */
#include "tests/qt/QtTestSupport.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <fstream>

namespace plat::testing {

namespace {

// One application for the whole run, on the offscreen display.
class QtEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override {
        // Qt reads this variable while the application object is built, so it has to be set first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

  private:
    // QApplication keeps references to argc and argv, so they are members declared before it and
    // outlive it.
    int argc_ = 1;
    char name_[32] = "test_platform_qt";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// Registered during static initialisation, before the tests run; googletest takes ownership of the
// object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QtTest::QtTest(ScaleMode scaling) {
    QtPlatform::Options options;
    options.fileRoot = dir_.Path();
    options.silent = true;
    options.scaling = scaling;
    platform_ = std::make_unique<QtPlatform>(std::move(options));
}

QtTest::~QtTest() {
    // Window procedures capture this fixture, so the platform goes while the record and replies
    // still exist.
    timers_.clear();
    platform_.reset();
}

HWND QtTest::MakeWindow(UINT style, int clientWidth, int clientHeight,
                        const std::string& className) {
    WindowClass cls;
    cls.name = className;
    cls.iconId = 133;
    cls.proc = [this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Recorded before any decision, so swallowed and answered messages count too. A refused
        // WM_CLOSE wins over a prepared reply, and the rest gets default handling.
        received_.push_back({msg, wParam, lParam});
        if (msg == WM_CLOSE && !destroyOnClose_)
            return 0;
        if (auto it = replies_.find(msg); it != replies_.end())
            return it->second;
        return platform_->DefWindowProc(hwnd, msg, wParam, lParam);
    };
    platform_->RegisterClass(cls);
    SystemInfo si = platform_->GetSystemInfo();
    CreateWindowParams params;
    params.className = className;
    params.title = className;
    params.style = style;
    params.width = clientWidth;
    params.height = clientHeight;
    // A popup gets no frame added: its outer size is its client size.
    if ((style & WS_POPUP) == 0) {
        params.width += 2 * si.frameWidth;
        params.height += 2 * si.frameHeight + si.captionHeight;
    }
    params.x = 20;
    params.y = 30;
    return platform_->CreateWindow(params);
}

void QtTest::Drain() {
    MSG msg;
    while (platform_->PeekMessage(&msg, true)) {
        // WM_QUIT is skipped rather than ending the loop, so messages queued behind it are still
        // dispatched.
        if (msg.message == WM_QUIT)
            continue;
        platform_->TranslateMessage(msg);
        platform_->DispatchMessage(msg);
    }
}

std::vector<Received> QtTest::Of(UINT message) const {
    std::vector<Received> found;
    for (const Received& r : received_)
        if (r.message == message)
            found.push_back(r);
    return found;
}

QImage QtTest::Shown(HWND hwnd) const {
    return Widget(hwnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void QtTest::WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(dir_ / name).parent_path());
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

TestPicture::TestPicture(int w, int h)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}

IndexedPicture TestPicture::View() const {
    // The view points into this picture's pixels, which must outlive it. Rows are stored top down
    // without padding, so the stride equals the width.
    return {pixels.data(), width, height, width, false};
}

void TestPicture::Fill(std::uint8_t index) {
    std::fill(pixels.begin(), pixels.end(), index);
}

void TestPicture::Set(int x, int y, std::uint8_t index) {
    pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x)] = index;
}

PaletteEntries GreyRampWith(std::initializer_list<std::pair<int, Rgb>> colours) {
    PaletteEntries palette;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        auto v = static_cast<std::uint8_t>(i);
        palette[i] = {v, v, v};
    }
    for (const auto& [index, colour] : colours) palette[static_cast<std::size_t>(index)] = colour;
    return palette;
}

void SaveShot(const QImage& picture, const std::string& name) {
    const char* dir = std::getenv("CASINO_SHOT_DIR");
    std::string path =
        std::string(dir != nullptr ? dir : ::testing::TempDir().c_str()) + "/" + name;
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    std::printf("dialog picture: %s\n", path.c_str());
}

}  // namespace plat::testing
