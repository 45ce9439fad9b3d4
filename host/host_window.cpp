/*
 * Fills a top-level widget with a view made by a library loaded at run time, or runs that
 * library's tool entry with no widget at all. open places and themes the window first, then has
 * createView load the library and make the view. Both ways in look beside the executable, so the
 * Qt application object must exist before either is used.
 */
#include "host_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "host_logic.h"
#include "host_platform.h"
#include "module_abi.h"

namespace corvina::host {

HostWindow::HostWindow() {
    // Passing this installs the layout on the window, where open fetches it again through
    // layout().
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

bool HostWindow::open(const QString& title, QPoint origin, QSize size,
                      const std::vector<std::string>& arguments) {
    setWindowTitle(title);
    QScreen* screen = QGuiApplication::screenAt(origin);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // Qt already works in logical pixels on a scaled screen; when it does not scale (ratio 1 on
    // a high-DPI monitor), scale by the monitor's DPI ourselves.
    const double ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() * ratio : 96.0;
    // With ratio 1 and 144 DPI a width of 800 becomes 1200; with ratio 2 and 96 logical DPI it
    // becomes 1600, and the division below brings it back to 800.
    const Rect device = scaleToDpi({origin.x(), origin.y(), size.width(), size.height()}, dpi);
    setGeometry(static_cast<int>(device.x / ratio), static_cast<int>(device.y / ratio),
                static_cast<int>(device.width / ratio), static_cast<int>(device.height / ratio));
    applyTitleBarTheme(*this);

    view_ = createView(arguments);
    // On failure the window keeps its title and geometry but has no view.
    if (view_ == nullptr) return false;
    layout()->addWidget(view_);
    view_->setFocus();
    return true;
}

int runModuleTool(const std::vector<std::string>& arguments) {
    const QDir hostDir(QCoreApplication::applicationDirPath());
    QLibrary module;
    for (const char* path : {kCorvinaModulePath, kCorvinaInstalledModulePath}) {
        module.setFileName(hostDir.filePath(QString::fromLatin1(path)));
        if (module.load()) break;
    }
    // resolve also returns null when no library loaded, so this one test covers both failures; the
    // error text then concerns the last path tried.
    const auto entry = reinterpret_cast<CorvinaToolEntry>(module.resolve(kCorvinaToolEntry));
    if (entry == nullptr) {
        qWarning("%s", qPrintable(module.errorString()));
        return 1;
    }
    std::vector<const char*> argv;
    argv.reserve(arguments.size());
    // The pointers borrow from arguments and hold only while those strings live unchanged. No null
    // pointer ends the list, so the entry must go by the count.
    for (const std::string& arg : arguments) argv.push_back(arg.c_str());
    return entry(static_cast<int>(argv.size()), argv.data());
}

QWidget* HostWindow::createView(const std::vector<std::string>& arguments) {
    const QDir hostDir(QCoreApplication::applicationDirPath());
    for (const char* path : {kCorvinaModulePath, kCorvinaInstalledModulePath}) {
        module_.setFileName(hostDir.filePath(QString::fromLatin1(path)));
        if (module_.load()) break;
    }
    const auto entry = reinterpret_cast<CorvinaModuleEntry>(module_.resolve(kCorvinaModuleEntry));
    if (entry == nullptr) {
        qWarning("%s", qPrintable(module_.errorString()));
        return nullptr;
    }
    std::vector<const char*> argv;
    argv.reserve(arguments.size());
    for (const std::string& arg : arguments) argv.push_back(arg.c_str());
    return entry(this, static_cast<int>(argv.size()), argv.data());
}

bool HostWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // The message still goes on to QWidget, whose answer is returned.
    if (isThemeChangeMessage(message)) applyTitleBarTheme(*this);
    return QWidget::nativeEvent(eventType, message, result);
}

}  // namespace corvina::host
