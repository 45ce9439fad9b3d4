// The fixed 4 x 4 decorative board of the welcome screen's logo. No input.
#pragma once

#include <QWidget>

namespace corvina {

class MiniBoard final : public QWidget {
  public:
    explicit MiniBoard(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {56, 56}; }

    static void paintBoard(QPainter& painter, const QPointF& topLeft);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace corvina
