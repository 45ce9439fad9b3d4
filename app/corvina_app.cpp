#include "corvina_app.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <iostream>

#include "application/cells.h"
#include "application/game_review_notifier.h"
#include "application/qt_watch.h"
#include "application/view_settings.h"
#include "infrastructure/engine/book_copy.h"
#include "infrastructure/services/asset_loader.h"
#include "presentation/pages/game_page.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/program_icon.h"
#include "presentation/views/accessibility.h"
#include "presentation/views/engine_notices.h"
#include "presentation/views/welcome_screen.h"

namespace corvina {
namespace {

// A still picture drawn at an opacity; clicks pass through it to the page below.
class FadingPicture final : public QWidget {
  public:
    FadingPicture(QPixmap picture, QWidget* parent)
        : QWidget(parent), picture_(std::move(picture)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    void setOpacity(double opacity) {
        opacity_ = opacity;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(opacity_);
        p.drawPixmap(rect(), picture_);
    }

  private:
    QPixmap picture_;
    double opacity_ = 1.0;
};

}  // namespace

CorvinaApp::CorvinaApp(std::unique_ptr<StateContainer> container, WindowControl& window,
                       QWidget* parent)
    : QWidget(parent), container_(std::move(container)), window_(window) {
    accessibility::install();
    setWindowTitle(QStringLiteral("Corvina Chess"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setPalette(AppTheme::darkTheme().palette());
    setAutoFillBackground(false);
    // The application's too, so the dialogs and the task bar carry it as well.
    const QIcon icon = programIcon(
        AssetLoader::besideExecutable().filePath(QString::fromLatin1(kProgramIconAsset)));
    if (!icon.isNull()) {
        QApplication::setWindowIcon(icon);
        QWidget::window()->setWindowIcon(icon);
    }
    if (container_->read(cells::showWelcome)) {
        welcome_ = new WelcomeScreen(*container_, window_, this);
        welcome_->setFocus();  // its "?" key
        watchWhileAlive(*this, *container_, cells::showWelcome, [this](bool show) {
            if (!show && page_ == nullptr) showGamePage();
        });
    } else {
        page_ = new GamePage(*container_, window_, this);
    }
    new EngineNotices(*container_, this);  // owned by the view
    watchWhileAlive(*this, *container_, cells::glassMode, [this](bool) { update(); });
    watchWhileAlive(*this, *container_, cells::largerText, [this](bool larger) {
        text_size::setLarger(larger);
        text_size::refresh(*this);
    });
    fade_.setDuration(kCrossFadeMs);
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
}

// The delegated constructor binds to *window before ownership moves into ownedWindow_. The move
// transfers only the pointer, so the reference stays good.
CorvinaApp::CorvinaApp(std::unique_ptr<StateContainer> container,
                       std::unique_ptr<WindowControl> window, QWidget* parent)
    : CorvinaApp(std::move(container), *window, parent) {
    ownedWindow_ = std::move(window);
}

CorvinaApp::~CorvinaApp() {
    // The pages watch the container: they go first.
    delete page_;
    delete welcome_;
}

void CorvinaApp::showGamePage() {
    // The page is drawn whole underneath from the start; only the welcome screen above it
    // fades, so no frame shows the background between the two.
    page_ = new GamePage(*container_, window_, this);
    page_->setGeometry(rect());
    page_->show();
    page_->setFocus();
    QObject::disconnect(&fade_, nullptr, this, nullptr);
    if (welcome_ == nullptr) return;
    // The welcome screen fades out as a picture of itself: its content may still be fading in
    // under an opacity effect of its own, and an effect over another draws the inner one with
    // a second painter on the outer one's device.
    auto* picture = new FadingPicture(welcome_->grab(), this);
    picture->setGeometry(rect());
    picture->show();
    picture->raise();
    welcome_->hide();
    connect(&fade_, &QVariantAnimation::valueChanged, picture,
            [picture](const QVariant& v) { picture->setOpacity(1.0 - v.toDouble()); });
    connect(&fade_, &QVariantAnimation::finished, this, [this, picture] {
        picture->deleteLater();
        if (welcome_ != nullptr) welcome_->deleteLater();
        welcome_ = nullptr;
    });
    fade_.start();
}

void CorvinaApp::resizeEvent(QResizeEvent*) {
    // During the fade both widgets exist and both must follow the window's size.
    if (welcome_ != nullptr) welcome_->setGeometry(rect());
    if (page_ != nullptr) page_->setGeometry(rect());
}

void CorvinaApp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // In glass mode the window shows through the page.
    if (!container_->read(cells::glassMode)) p.fillRect(rect(), AppTheme::darkTheme().scaffold);
    if (!firstFrameDone_) {
        // Set before the timer fires, so another paint in between does not queue the work twice.
        firstFrameDone_ = true;
        // After this frame has reached the screen.
        QTimer::singleShot(0, this, [this] { afterFirstFrame(); });
    }
}

void CorvinaApp::afterFirstFrame() {
    loadOpeningBook();
    container_->get(cells::pieceSet).restore();
    container_->get(cells::boardTheme).restore();
    container_->get(cells::largerText).restore();
    container_->get(cells::gameReview).restore();
    if (!startFile_.isEmpty() && page_ != nullptr)
        page_->openPgnFile(std::exchange(startFile_, {}));
    if (onFirstFrame_) std::exchange(onFirstFrame_, nullptr)();
}

QString CorvinaApp::fileArgument(int argc, const char* const* argv) {
    // Qt's options that take a value: the value is no file.
    static const QStringList kWithValue = {
        QStringLiteral("-platform"),
        QStringLiteral("-platformpluginpath"),
        QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"),
        QStringLiteral("-style"),
        QStringLiteral("-stylesheet"),
        QStringLiteral("-session"),
        QStringLiteral("-display"),
        QStringLiteral("-geometry"),
        QStringLiteral("-name"),
        QStringLiteral("-title"),
        QStringLiteral("-qwindowgeometry"),
        QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"),
        QStringLiteral("-qmljsdebugger"),
        QStringLiteral("-fontengine"),
        QStringLiteral("-visual"),
        QStringLiteral("-bgcolor"),
        QStringLiteral("-fgcolor"),
        QStringLiteral("-btn"),
        QStringLiteral("-button"),
        QStringLiteral("-font"),
        QStringLiteral("-fn"),
        QStringLiteral("-im"),
        QStringLiteral("-inputstyle"),
        QStringLiteral("-cmap"),
    };
    bool options = true;
    for (int i = 0; i < argc; ++i) {
        if (argv[i] == nullptr || argv[i][0] == '\0') continue;
        const QString argument = QString::fromUtf8(argv[i]);
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && argument.startsWith(QLatin1Char('-'))) {
            // "--style" as well as "-style", and "-style=fusion" carries its own value.
            QString name = argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument;
            if (!name.contains(QLatin1Char('=')) && kWithValue.contains(name)) ++i;
            continue;
        }
        // Whatever it names: one that cannot be read is reported in the window.
        return argument;
    }
    return {};
}

void CorvinaApp::loadOpeningBook() {
    const std::optional<QByteArray> bytes =
        AssetLoader::besideExecutable().load(QStringLiteral("assets/book.bin"));
    const std::shared_ptr<EngineClient> engine = container_->read(cells::engine);
    const auto size = bytes ? bytes->size() : 0;
    QPointer<CorvinaApp> self(this);
    const auto report = [self, size](BookOutcome outcome) {
        switch (outcome) {
            case BookOutcome::loaded:
                if (self != nullptr) self->container_->replace(cells::bookLoaded, true);
                std::cout << "Opening book loaded (" << size << " bytes)" << std::endl;
                return;
            case BookOutcome::nothingToLoad:
                std::cout << "No opening book found, engine will search from scratch" << std::endl;
                return;
            case BookOutcome::engineUnavailable:
                std::cout << "Opening book not loaded: the engine could not be started"
                          << std::endl;
                return;
            case BookOutcome::noFolder:
                std::cout << "Opening book not loaded: no private temporary folder for its copy"
                          << std::endl;
                return;
            case BookOutcome::notWritten:
                std::cout << "Opening book not loaded: its copy could not be written" << std::endl;
                return;
        }
    };
    if (!bytes || bytes->isEmpty() || !engine) {
        report(BookOutcome::nothingToLoad);
        return;
    }
    const std::span<const char> content(bytes->constData(),
                                        static_cast<std::size_t>(bytes->size()));
    const BookCopy copy =
        bookFolder_ ? writeBookCopy(content, bookFolder_()) : writeBookCopy(content);
    if (!copy.path) {
        report(copy.outcome);
        return;
    }
    // The engine keeps the name: one that cannot start now is told when one does.
    engine->useBook(*copy.path, [report](bool ok) {
        report(ok ? BookOutcome::loaded : BookOutcome::engineUnavailable);
    });
}

}  // namespace corvina
