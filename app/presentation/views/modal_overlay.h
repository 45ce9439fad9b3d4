// A modal dialog inside the window: a dimmed barrier over the whole window with a card at its
// centre. A click on the barrier closes a dismissible dialog without a result.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace corvina {

class ModalOverlay : public QWidget {
  public:
    // Covers the top-level window of `anchor`. The overlay deletes itself once closed.
    ModalOverlay(QWidget* anchor, bool dismissible);
    ~ModalOverlay() override;

    // The card; the overlay keeps it centred at its size hint, scrolled when the window is short.
    void setCard(QWidget* card);
    QWidget* card() const { return card_; }

    void open();
    // Closes without a result: runs the dismiss handler first.
    void dismiss();
    // Closes after a result has been delivered.
    void finish();

    void setOnDismissed(std::function<void()> handler) { onDismissed_ = std::move(handler); }
    // The button Enter clicks while no button of the dialog has the focus; it wears the focus
    // ring while the dialog itself holds the focus, so the ring shows where Enter goes.
    void setDefaultButton(QWidget* button) { defaultButton_ = button; }
    // For dialogs whose main action changes with a page: the marked button Enter clicks when
    // the dialog has no default button or it is hidden.
    static void markDefault(QWidget* button);
    // The button Enter clicks now, if any.
    QWidget* enterTarget() const;
    // Whether `button` is the one Enter clicks in a dialog holding the focus itself.
    static bool ringsForEnter(const QWidget* button);

    // Whether a modal dialog is open in the window of `widget`.
    static bool isOpenIn(const QWidget* widget);

  protected:
    // The card asks for a new size (its texts grew): it is centred at it again. The focus
    // coming or going moves the ring of the button Enter clicks.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab go round the dialog's controls, top to bottom and left to right, and
    // never to the page behind it.
    bool focusNextPrevChild(bool next) override;

  private:
    void layoutCard();
    void close(bool dismissed);

    QPointer<QWidget> card_;
    bool dismissible_;
    bool closed_ = false;
    // Where the focus was when the dialog opened; it goes back there when the dialog closes,
    // so the page's keys work again at once.
    QPointer<QWidget> returnFocus_;
    std::function<void()> onDismissed_;
    QPointer<QWidget> defaultButton_;
};

// A rounded, shadowed panel in the card colour: the body of every dialog.
class DialogCard : public QWidget {
  public:
    explicit DialogCard(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace corvina
