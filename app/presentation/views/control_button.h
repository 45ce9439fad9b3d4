// One toolbar button, an icon drawn in the accent colour while active and in
// white otherwise, with its tooltip on hover.
#pragma once

#include <QString>
#include <functional>

#include "presentation/views/hover_button.h"
#include "presentation/views/icons.h"

namespace corvina {

class ControlButton : public HoverButton {
  public:
    static constexpr int kSize = 40;
    static constexpr int kIconSize = 22;

    ControlButton(Icon icon, const QString& tooltip, QWidget* parent = nullptr);

    void setIcon(Icon icon);
    Icon icon() const { return icon_; }
    void setActive(bool active);
    bool isActive() const { return active_; }
    void setTooltipText(const QString& tooltip);

    QSize sizeHint() const override { return {kSize, kSize}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws the icon area; the play button adds the strength's symbol after it.
    virtual void paintContent(QPainter& painter, const QColor& iconColor);

  private:
    Icon icon_;
    bool active_ = false;
};

}  // namespace corvina
