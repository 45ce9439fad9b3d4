// A painted dialog button: filled (a colour) or plain text, with an optional leading icon.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "presentation/views/hover_button.h"
#include "presentation/views/icons.h"

namespace corvina {

class TextButton final : public HoverButton {
  public:
    // No fill: a text button in `textColor`.
    TextButton(QString text, std::optional<QColor> fill, QColor textColor,
               QWidget* parent = nullptr);
    void setIcon(Icon icon) { icon_ = icon; }
    const QString& text() const { return text_; }
    void setText(QString text) {
        text_ = std::move(text);
        updateGeometry();
        update();
    }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    std::optional<QColor> fill_;
    QColor textColor_;
    std::optional<Icon> icon_;
};

}  // namespace corvina
