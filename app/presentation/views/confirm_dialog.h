// A confirmation in a modal card: a title, a line of text, "Cancel" and a coloured confirming
// button.
#pragma once

#include <QColor>
#include <QString>
#include <functional>

class QWidget;

namespace corvina {

class ModalOverlay;

struct ConfirmDialogText {
    QString title;
    QString text;
    QString confirm;
    QColor confirmColor;
};

class ConfirmDialog {
  public:
    // onConfirmed runs after the dialog has closed through the confirming button; onClosed runs
    // whenever it closes (first, before onConfirmed). A click outside closes a dismissible one.
    static ModalOverlay* show(QWidget* anchor, const ConfirmDialogText& text, bool dismissible,
                              std::function<void()> onConfirmed,
                              std::function<void()> onClosed = {});
};

}  // namespace corvina
