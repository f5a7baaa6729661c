// casino-testmodule-qt: the test game as a real module process on the desktop backend over
// the socket transport. It draws a felt table with one marker per answer it received, plays
// CLIENTINIT and the given number of "WIN" rounds, idles, then leaves; --shot saves what
// its window shows once the rounds are played (--shot-size WxH resizes it first, as a player
// would); --background 1 then sends the application
// to the background, as when the player turns to another program.
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gamekit/shell/ModuleLaunch.h"
#include "platform/posix/SocketTransport.h"
#include "platform/qt/QtPlatform.h"
#include "tests/support/TestModuleArgs.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr std::uint8_t kFelt = 1, kMarker = 2, kRim = 3, kEdge = 4;

class ShownTestGame final : public testing_support::TestGame {
  public:
    ShownTestGame(plat::QtPlatform& platform, std::string shot, QSize shotSize,
                  std::size_t answersWanted, bool background)
        : platform_(platform),
          shot_(std::move(shot)),
          shotSize_(shotSize),
          answersWanted_(answersWanted),
          background_(background) {}

    std::optional<std::string> SetupGraphics(gk::ModuleContext& ctx) override {
        plat::PaletteEntries palette{};
        palette[kFelt] = {20, 110, 60};
        palette[kMarker] = {230, 190, 40};
        palette[kRim] = {120, 70, 10};
        palette[kEdge] = {90, 50, 20};
        ctx.platform.SetPalette(ctx.mainWindow, palette);
        pixels_.assign(static_cast<std::size_t>(kWidth) * kHeight, kFelt);
        Fill(0, 0, kWidth, 12, kEdge);
        Fill(0, kHeight - 12, kWidth, 12, kEdge);
        return TestGame::SetupGraphics(ctx);
    }

    void Paint(gk::ModuleContext& ctx) override { Present(ctx, {0, 0, kWidth, kHeight}); }

    void AnimateAndPresent(gk::ModuleContext& ctx) override {
        while (drawn_ < answers.size() && drawn_ < 9) {
            int x = 40 + static_cast<int>(drawn_) * 64, y = 200;
            Fill(x, y, 48, 48, kRim);
            Fill(x + 4, y + 4, 40, 40, kMarker);
            Present(ctx, {x, y, x + 48, y + 48});
            ++drawn_;
        }
        if (!shot_.empty() && quitAtMs) {
            // The idle time runs from the start: a slow run must not leave before its shot.
            quitRequest = false;
            leaveAfterShot_ = true;
            quitAtMs.reset();
        }
        QWidget* window = platform_.WidgetOf(ctx.mainWindow);
        if (!shot_.empty() && answers.size() >= answersWanted_ && window != nullptr &&
            !shotSize_.isEmpty() && !resized_) {
            // Resized as a player would, then shot once the new size was reported and drawn.
            window->resize(shotSize_);
            resized_ = true;
            framesBeforeShot_ = 10;
        }
        if (framesBeforeShot_ > 0) {
            --framesBeforeShot_;
            return;
        }
        if (!shot_.empty() && answers.size() >= answersWanted_) {
            if (window != nullptr)
                std::printf(
                    "shot %s %s\n", shot_.c_str(),
                    window->grab().save(QString::fromStdString(shot_)) ? "saved" : "failed");
            shot_.clear();
            if (leaveAfterShot_)
                quitAtMs = platform_.timeGetTime();
        }
        if (background_ && answers.size() >= answersWanted_) {
            background_ = false;
            emit qApp->applicationStateChanged(Qt::ApplicationInactive);
            std::printf("in the background\n");
        }
    }

  private:
    void Fill(int x, int y, int w, int h, std::uint8_t index) {
        for (int row = y; row < y + h; ++row)
            std::fill_n(&pixels_[static_cast<std::size_t>(row) * kWidth + x], w, index);
    }
    void Present(gk::ModuleContext& ctx, const plat::RECT& area) {
        plat::IndexedPicture picture{pixels_.data(), kWidth, kHeight, kWidth, false};
        ctx.platform.PresentRect(ctx.mainWindow, picture, area, ctx.pictureOrigin.x + area.left,
                                 ctx.pictureOrigin.y + area.top);
    }

    plat::QtPlatform& platform_;
    std::string shot_;
    QSize shotSize_;
    bool resized_ = false;
    bool leaveAfterShot_ = false;
    int framesBeforeShot_ = 0;
    std::size_t answersWanted_;
    bool background_;
    std::vector<std::uint8_t> pixels_;
    std::size_t drawn_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    testing_support::TestModuleArgs args = testing_support::ParseTestModuleArgs(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    plat::SocketTransport transport;
    plat::QtPlatform::Options options;
    options.transport = &transport;
    options.argc = argc;
    options.argv = argv;
    options.unattended = gk::UnattendedFromText(std::getenv(gk::kUnattendedVariable));
    options.scaling = plat::ScaleModeFromText(std::getenv(gk::kScalingVariable));
    plat::QtPlatform platform(std::move(options));
    // CLIENTINIT's answer and one per round.
    ShownTestGame game(platform, args.shot, QSize(args.shotWidth, args.shotHeight),
                       static_cast<std::size_t>(args.rounds) + 1, args.background);
    return testing_support::RunTestModule(platform, game, args);
}
