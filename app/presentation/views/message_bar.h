// A transient message bar at the bottom of the window: white text on a coloured strip, gone
// after its lifetime (timed on the application's clock).
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "infrastructure/time/clock.h"

namespace corvina {

class MessageBar final : public QWidget {
  public:
    // Replaces a bar already showing in the window of `anchor`. The bar deletes itself.
    static MessageBar* show(QWidget* anchor, Clock& clock, const QString& text,
                            const QColor& background, std::int64_t lifetimeMs = 2000);

    // The bar showing in the window of `anchor`, or null.
    static MessageBar* current(QWidget* anchor);

    const QString& text() const { return text_; }
    const QColor& background() const { return background_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    MessageBar(QWidget* window, QString text, QColor background);
    void place();

    QString text_;
    QColor background_;
    Timer lifetime_;
};

}  // namespace corvina
