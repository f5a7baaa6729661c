/*
 * Shows HTML help pages in top-level Qt windows, at most one for each module window handle. Open
 * finds or builds the viewer in the map, fills its text browser and brings it forward; Close drops
 * the map entry, which destroys the window. A viewer the user closes is only hidden, so the next
 * Open for the same handle shows it again with the new page.
 */
#include "platform/qt/HelpViewers.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace plat {

namespace {

constexpr int kViewerWidth = 640;
constexpr int kViewerHeight = 520;

// The help's window: Escape closes it, as help viewers on the desktop do (the page passes the
// keys it does not use on to it).
class HelpWindow final : public QWidget {
  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

std::unique_ptr<QWidget> NewViewer() {
    auto window = std::make_unique<HelpWindow>();
    // The window owns the layout and the browser as Qt children, so erasing the map entry frees
    // all three.
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browser = new QTextBrowser(window.get());
    browser->setOpenExternalLinks(false);
    layout->addWidget(browser);
    window->resize(kViewerWidth, kViewerHeight);
    return window;
}

}  // namespace

HelpViewers::~HelpViewers() = default;

bool HelpViewers::Open(HWND hwnd, std::string_view helpFile, std::string_view title) {
    // Read before the map is touched, so a failed read leaves an open viewer on its old page and
    // adds no entry.
    auto page = files_.Read(helpFile);
    if (!page)
        return false;
    std::unique_ptr<QWidget>& window = viewers_[hwnd];
    if (!window)
        window = NewViewer();
    auto* browser = window->findChild<QTextBrowser*>();
    // Pictures and pages the help links to lie beside it.
    QFileInfo where(QString::fromStdString(files_.Resolve(helpFile)));
    browser->setSearchPaths({where.absolutePath()});
    browser->setHtml(QString::fromUtf8(reinterpret_cast<const char*>(page->data()),
                                       static_cast<qsizetype>(page->size())));
    window->setWindowTitle(QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size())) +
                           QString::fromLatin1(kHelpTitleSuffix));
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void HelpViewers::Close(HWND hwnd) {
    viewers_.erase(hwnd);
}

QWidget* HelpViewers::ViewerOf(HWND hwnd) const {
    auto it = viewers_.find(hwnd);
    return it == viewers_.end() ? nullptr : it->second.get();
}

}  // namespace plat
