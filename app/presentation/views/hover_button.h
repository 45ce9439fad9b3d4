// Base of the painted buttons, chips and tiles: hover tracking with a short animated change,
// a click handler run on release inside the button or by Space and Enter, and a focus ring
// while Tab has brought the focus to it (or while Enter in its dialog clicks it).
#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace corvina {

class HoverButton : public QWidget {
  public:
    explicit HoverButton(QWidget* parent = nullptr, int hoverMs = 150);

    void setOnClick(std::function<void()> handler) { onClick_ = std::move(handler); }
    bool isHovered() const { return hovered_; }
    // 0 when not hovered, 1 when hovered, in between while the change runs.
    double hoverProgress() const { return progress_; }
    // Runs the click handler as a release over the button does.
    void click();

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Space or Enter click the button that has the focus.
    void keyPressEvent(QKeyEvent* event) override;
    // The focus ring is drawn over whatever the button paints.
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void animateTo(double target);

    std::function<void()> onClick_;
    QVariantAnimation animation_;
    bool hovered_ = false;
    bool pressed_ = false;
    double progress_ = 0.0;
};

}  // namespace corvina
