// CorvinaApp: the root view. Holds the application's one state container, shows the welcome
// screen while showWelcome is true and the game page after it (a 400 ms cross-fade: the welcome
// screen fades out over the page), and after its first frame loads the opening book and
// restores the piece set and board theme.
#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>

#include "application/state_container.h"
#include "infrastructure/window/window_control.h"
#include "presentation/pages/game_page.h"
#include "presentation/views/welcome_screen.h"

namespace corvina {

class CorvinaApp final : public QWidget {
  public:
    static constexpr int kCrossFadeMs = 400;

    CorvinaApp(std::unique_ptr<StateContainer> container, WindowControl& window,
               QWidget* parent = nullptr);
    // Owns the window control too, which must outlive the pages that use it.
    CorvinaApp(std::unique_ptr<StateContainer> container, std::unique_ptr<WindowControl> window,
               QWidget* parent = nullptr);
    ~CorvinaApp() override;

    StateContainer& container() { return *container_; }
    WelcomeScreen* welcomeScreen() const { return welcome_; }
    GamePage* gamePage() const { return page_; }
    bool isCrossFading() const { return fade_.state() != QAbstractAnimation::Stopped; }
    // The fade's animation, so a test can pause it and step its time frame by frame.
    QVariantAnimation& crossFade() { return fade_; }
    // A file named on the command line: the game page opens it as the PGN dialog's "Open PGN
    // File" does, once the first frame has been drawn. Call before the first frame.
    void openFileOnStart(const QString& path) { startFile_ = path; }
    // The first argument that is not an option of Qt's (nor its value), or empty; after "--"
    // every argument is one. Not checked here: a file that cannot be read is reported by the
    // import dialog, which leaves the game alone.
    static QString fileArgument(int argc, const char* const* argv);
    // Runs once after the first frame has been drawn (and at once if it already was).
    void setOnFirstFrame(std::function<void()> callback) { onFirstFrame_ = std::move(callback); }
    // Where the book's copy for the engine goes (tests); by default the user's private
    // temporary folder.
    void setBookFolder(std::function<std::optional<QString>()> folder) {
        bookFolder_ = std::move(folder);
    }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void showGamePage();
    void afterFirstFrame();
    void loadOpeningBook();

    std::unique_ptr<WindowControl> ownedWindow_;
    std::unique_ptr<StateContainer> container_;
    WindowControl& window_;
    QPointer<WelcomeScreen> welcome_;
    QPointer<GamePage> page_;
    QVariantAnimation fade_;
    bool firstFrameDone_ = false;
    std::function<void()> onFirstFrame_;
    std::function<std::optional<QString>()> bookFolder_;
    QString startFile_;
};

}  // namespace corvina
