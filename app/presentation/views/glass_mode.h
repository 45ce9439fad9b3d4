// Glass mode: the window turns translucent and stays on top, every panel but the board is
// hidden, and a small floating strip sets the opacity or leaves the mode. Nothing of it is
// stored: every run starts opaque and not on top.
#pragma once

#include <QWidget>
#include <functional>

#include "application/state_container.h"
#include "infrastructure/window/window_control.h"
#include "presentation/views/control_button.h"
#include "presentation/views/navigation_button.h"

namespace corvina {

inline constexpr double kGlassOpacity = 0.85;
inline constexpr double kGlassMinOpacity = 0.3;

void enterGlassMode(StateContainer& container, WindowControl& window);
void leaveGlassMode(StateContainer& container, WindowControl& window);

// Wraps one panel: hidden and taking no space while glass mode is on. The page places the
// wrapper, and shows or hides it as its layout wants; glass mode overrides a wish to show.
class GlassModeAware final : public QWidget {
  public:
    GlassModeAware(StateContainer& container, QWidget* panel, QWidget* parent);

    QWidget* panel() const { return panel_; }
    // The wrapper around `panel`, or the panel itself when it is not wrapped.
    static QWidget* outer(QWidget* panel);

    void setVisible(bool visible) override;

  private:
    void apply();

    StateContainer& container_;
    QWidget* panel_;
    bool wanted_ = true;
};

// Enters glass mode from the toolbar (and leaves it, where it is shown).
class GlassModeButton final : public ControlButton {
  public:
    GlassModeButton(StateContainer& container, WindowControl& window, QWidget* parent = nullptr);

  private:
    void refresh(bool glass);
};

// A continuous slider over [0.3, 1.0]: the value follows the pointer, not steps.
class OpacitySlider final : public QWidget {
  public:
    explicit OpacitySlider(QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    // As a user's drag would: sets the value and runs the change handler.
    void moveTo(double value);
    void setOnChanged(std::function<void(double)> changed) { changed_ = std::move(changed); }
    // The value under a point of the track.
    double valueAt(double x) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    double value_ = 1.0;
    std::function<void(double)> changed_;
};

// The floating strip: opacity slider and exit button, shown only in glass mode.
class GlassModeOverlayControls final : public QWidget {
  public:
    GlassModeOverlayControls(StateContainer& container, WindowControl& window, QWidget* parent);
    OpacitySlider* slider() const { return slider_; }
    NavigationButton* exitButton() const { return exit_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    OpacitySlider* slider_;
    NavigationButton* exit_;
};

// Around the game page: prepares the window once, and lays the control strip over the page's
// top right corner while glass mode is on.
class GlassModeController final : public QObject {
  public:
    GlassModeController(StateContainer& container, WindowControl& window, QWidget* page,
                        int topInset);
    GlassModeOverlayControls* controls() const { return controls_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    StateContainer& container_;
    QWidget* page_;
    int topInset_;
    GlassModeOverlayControls* controls_;
};

}  // namespace corvina
