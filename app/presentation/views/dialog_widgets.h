// Small painted pieces shared by the dialogs, the navigator bar and the trainer's panel: an icon
// button, a plain icon, the status line, a dialog header and text helpers.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "presentation/views/hover_button.h"
#include "presentation/views/icons.h"

namespace corvina {

// An icon in a rounded square with its tooltip. Enabled: accent fill (or plain, when `plain`)
// with a white icon; disabled: dark with a grey icon, ignoring clicks.
class IconButton final : public HoverButton {
  public:
    IconButton(Icon icon, const QString& tooltip, int size, QWidget* parent = nullptr,
               bool plain = false);
    void setButtonEnabled(bool enabled);
    bool isButtonEnabled() const { return enabled_; }
    Icon icon() const { return icon_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    Icon icon_;
    bool enabled_ = true;
    bool plain_;
};

// One painted icon filling a fixed square.
class IconView final : public QWidget {
  public:
    IconView(Icon icon, const QColor& colour, int size, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Icon icon_;
    QColor colour_;
};

// The line between a dialog's tab bar and its content: a message on a green band with a
// check mark for a success, on a red band with an error sign otherwise; hidden when cleared.
class StatusLine final : public QWidget {
  public:
    explicit StatusLine(QWidget* parent = nullptr);
    void showMessage(const QString& message, bool success);
    void clear();

    static constexpr int kHeight = 54;
    static constexpr int kMaxLines = 3;

    // Empty when no message shows.
    const QString& message() const { return message_; }
    bool isSuccess() const { return success_; }
    // The message as drawn: word-wrapped into at most kMaxLines, the last elided if need be.
    QStringList shownLines() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRectF textBox() const;

    QFont textFont_;
    QString message_;
    bool success_ = false;
};

// The heading row of a dialog: an accent icon, the title, and an optional close cross.
class DialogHeader final : public QWidget {
  public:
    DialogHeader(Icon icon, const QString& title, QWidget* parent = nullptr);
    // Shows the close button; without a handler there is none.
    void setOnClose(std::function<void()> onClose);
    IconButton* closeButton() const { return close_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    Icon icon_;
    QString title_;
    IconButton* close_ = nullptr;
};

// Domain text (UTF-8) for the views.
inline QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

QFont monospaceFont(int pixelSize);
// `font` at that pixel size and weight.
QFont sizedFont(QFont font, int pixelSize, bool bold);
QLabel* dialogLabel(const QString& text, int px, bool bold, const QString& colour, QWidget* parent);
// A read-only, selectable text box in a monospaced font on a dark ground.
QPlainTextEdit* codeBox(const QString& text, QWidget* parent);

// The error glyph (a ring with an exclamation mark), which the icon set lacks.
void drawErrorIcon(QPainter& painter, const QRectF& box, const QColor& color);

}  // namespace corvina
