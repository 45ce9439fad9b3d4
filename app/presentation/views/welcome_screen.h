// WelcomeScreen: the first screen of every run, with its own title bar and three ways in: a
// game against the engine, continuing the saved game, and free play.
#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include "application/liveness.h"
#include "application/state_container.h"
#include "infrastructure/window/window_control.h"
#include "presentation/views/hover_button.h"
#include "presentation/views/icons.h"

class QVBoxLayout;

namespace corvina {

class TitleBar;

// Whether a saved game can be continued: there is text, not blank, holding a full stop.
bool isContinuableSavedGame(const std::optional<std::string>& text);

// One of the welcome screen's large buttons.
class WelcomeButton final : public HoverButton {
  public:
    WelcomeButton(Icon icon, QString title, QString subtitle, QColor colour, bool isPrimary,
                  QWidget* parent = nullptr);
    const QString& title() const { return title_; }
    // The card is 340 wide; the widget keeps 3 pixels around it for the hover glow.
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Icon icon_;
    QString title_;
    QString subtitle_;
    QColor colour_;
    bool isPrimary_;
};

class WelcomeScreen final : public QWidget {
  public:
    WelcomeScreen(StateContainer& container, WindowControl& window, QWidget* parent = nullptr);

    bool hasSavedGame() const { return hasSavedGame_; }
    // The choice buttons in their order on screen.
    QList<WelcomeButton*> buttons() const;
    WelcomeButton* button(const QString& title) const;
    TitleBar* titleBar() const { return titleBar_; }
    double fadeIn() const { return fadeIn_; }
    // Ends the opening fade-in at once (tests that compare frames want the settled screen).
    void finishFadeIn() { fadeController_.setCurrentTime(fadeController_.duration()); }

    void showColorPicker();
    void continueGame();
    void freePlay();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    class Content;
    void checkSavedGame();
    void playVsEngine(bool playerIsWhite);
    void enterGame();
    void rebuildButtons();
    // The first choice takes the focus, so Enter, Tab and a screen reader start there.
    void focusFirstChoice();

    StateContainer& container_;
    WindowControl& window_;
    TitleBar* titleBar_;
    Content* content_;
    QVBoxLayout* buttonColumn_ = nullptr;
    QVariantAnimation fadeController_;
    double fadeIn_ = 0.0;
    bool hasSavedGame_ = false;
    Liveness liveness_;
};

}  // namespace corvina
