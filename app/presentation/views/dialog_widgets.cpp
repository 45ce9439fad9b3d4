/*
 * Paints the small widgets that dialogs are put together from and builds their labels, fonts and
 * code boxes. The widgets keep plain state in their fields; a setter stores the new value and
 * calls update(), and paintEvent draws from the fields alone. Pixel sizes of text pass through
 * text_size, so text measured for wrapping and text drawn must use the same font. DialogHeader
 * reuses IconButton for its close cross, and StatusLine uses drawErrorIcon for failures.
 */
#include "presentation/views/dialog_widgets.h"

#include <QPainter>
#include <QPainterPath>

#include "presentation/theme/app_theme.h"

namespace corvina {

// The tooltip doubles as the object name, so changing the wording also changes the name by which
// the button can be found. DialogHeader overrides that name for its close button.
IconButton::IconButton(Icon icon, const QString& tooltip, int size, QWidget* parent, bool plain)
    : HoverButton(parent), icon_(icon), plain_(plain) {
    setFixedSize(size, size);
    setToolTip(tooltip);
    setObjectName(tooltip);
}

void IconButton::setButtonEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

// While disabled, the release stops here and the base class does not receive it.
void IconButton::mouseReleaseEvent(QMouseEvent* event) {
    if (enabled_) HoverButton::mouseReleaseEvent(event);
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // A disabled button ignores the hover progress, so it stays flat under the pointer. When
    // enabled, the plain fill goes from alpha 10 to 35 and the accent from 100 to 115 percent
    // lightness.
    const double hover = enabled_ ? hoverProgress() : 0.0;
    QColor icon = Qt::white;
    if (!enabled_) {
        p.fillPath(shape, QColor(0x33, 0x33, 0x33));
        icon = QColor(0x6E, 0x6E, 0x6E);
    } else if (plain_) {
        p.fillPath(shape, QColor(255, 255, 255, static_cast<int>(10 + 25 * hover)));
    } else {
        p.fillPath(shape,
                   QColor::fromRgba(colors::kAccent).lighter(100 + static_cast<int>(15 * hover)));
    }
    // The inset scales with the button: at 32 pixels it is about 7 on each side, which leaves
    // about 18 for the icon.
    const double inset = width() * 0.22;
    drawIcon(p, icon_, QRectF(rect()).adjusted(inset, inset, -inset, -inset), icon);
}

IconView::IconView(Icon icon, const QColor& colour, int size, QWidget* parent)
    : QWidget(parent), icon_(icon), colour_(colour) {
    setFixedSize(size, size);
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawIcon(p, icon_, QRectF(rect()), colour_);
}

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusLine"));
    // The place is kept while no message shows: a message coming or going moves nothing under
    // the pointer. Three lines of text fit: the longest reasons (a FEN's fields) take them.
    setFixedHeight(kHeight);
    // Loaded now rather than on the frame of the first message.
    textFont_ = font();
    textFont_.setPixelSize(text_size::px(13));
    QFontMetrics(textFont_).height();
}

void StatusLine::showMessage(const QString& message, bool success) {
    message_ = message;
    success_ = success;
    setToolTip(message);
    update();
}

void StatusLine::clear() {
    message_.clear();
    success_ = false;
    setToolTip(QString());
    update();
}

// The text starts at 36, after the icon (10 to 28) and a gap of 8. The 46 taken off the width is
// that 36 plus a right margin of 10.
QRectF StatusLine::textBox() const {
    return {36, 0, width() - 46.0, static_cast<qreal>(height())};
}

QStringList StatusLine::shownLines() const {
    // Word-wrapped to the box; only what is left after the last line is elided.
    const QFontMetrics metrics(textFont_);
    const int room = static_cast<int>(textBox().width());
    QStringList lines;
    QString rest = message_;
    // At most kMaxLines - 1 lines are cut here; the remainder becomes the last line below. With a
    // limit of three, that is two wrapped lines and one that may be elided.
    while (!rest.isEmpty() && lines.size() < kMaxLines - 1) {
        if (metrics.horizontalAdvance(rest) <= room) break;
        int cut = static_cast<int>(rest.size());
        // The cut moves back from the end, a word at a time, until the piece fits. If "Bad move
        // here" is too wide but "Bad move" fits, cut goes from 13 to 8 and the next line starts
        // with "here". A word too long for the box has no space to cut at, so it is shortened by
        // single characters.
        while (cut > 0 && metrics.horizontalAdvance(rest.left(cut)) > room) {
            const auto space = rest.lastIndexOf(QLatin1Char(' '), cut - 1);
            cut = space > 0 ? static_cast<int>(space) : cut - 1;
        }
        // Not even one character fits. Leaving the loop prevents adding empty lines, and the rest
        // goes to the elision below.
        if (cut <= 0) break;
        lines << rest.left(cut);
        rest = rest.mid(cut).trimmed();
    }
    if (!rest.isEmpty()) lines << metrics.elidedText(rest, Qt::ElideRight, room);
    return lines;
}

void StatusLine::paintEvent(QPaintEvent*) {
    if (message_.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tone = success_ ? QColor(0x4C, 0xAF, 0x50) : QColor(0xEF, 0x53, 0x50);
    QColor band = tone;
    band.setAlpha(38);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(shape, band);
    const QRectF iconBox(10, (height() - 18) / 2.0, 18, 18);
    if (success_) {
        drawIcon(p, Icon::checkCircle, iconBox, tone);
    } else {
        drawErrorIcon(p, iconBox, tone);
    }
    p.setFont(textFont_);
    p.setPen(tone.lighter(115));
    p.drawText(textBox(), Qt::AlignVCenter | Qt::AlignLeft, shownLines().join(QLatin1Char('\n')));
}

DialogHeader::DialogHeader(Icon icon, const QString& title, QWidget* parent)
    : QWidget(parent), icon_(icon), title_(title) {
    setFixedHeight(40);
    setAccessibleName(title_);
}

// The first call creates the button; later calls just replace its handler. The explicit show() is
// needed because a child added to an already visible parent stays hidden.
void DialogHeader::setOnClose(std::function<void()> onClose) {
    if (close_ == nullptr) {
        close_ = new IconButton(Icon::close, QStringLiteral("Close"), 32, this, /*plain=*/true);
        close_->setObjectName(QStringLiteral("CloseDialog"));
        close_->show();
    }
    close_->setOnClick(std::move(onClose));
    // Places the new button now, since the header may not be resized again. The handler does not
    // read its event, so null is fine here.
    resizeEvent(nullptr);
}

void DialogHeader::resizeEvent(QResizeEvent*) {
    if (close_ != nullptr)
        close_->move(width() - close_->width(), (height() - close_->height()) / 2);
}

void DialogHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawIcon(p, icon_, QRectF(0, (height() - 26) / 2.0, 26, 26), QColor::fromRgba(colors::kAccent));
    QFont f = font();
    f.setPixelSize(text_size::px(20));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The title runs from 38 to 42 pixels short of the right edge, which leaves room for the 32
    // pixel close button and a gap of 10.
    p.drawText(QRectF(38, 0, width() - 80, height()), Qt::AlignVCenter | Qt::AlignLeft, title_);
}

QFont monospaceFont(int pixelSize) {
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(text_size::px(pixelSize));
    return f;
}

QFont sizedFont(QFont font, int pixelSize, bool bold) {
    font.setPixelSize(text_size::px(pixelSize));
    font.setBold(bold);
    return font;
}

QLabel* dialogLabel(const QString& text, int px, bool bold, const QString& colour,
                    QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
    text_size::setFont(*label, px);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return label;
}

QPlainTextEdit* codeBox(const QString& text, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setFont(monospaceFont(12));
    // The text keeps its own lines (a PGN is wrapped at 80 columns already): a narrower box
    // scrolls sideways rather than wrapping them again.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setPlainText(text);
    box->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: #1E1E1E; color: #E0E0E0; border: 1px solid #3A3A3A;"
        " border-radius: 8px; padding: 6px; }"));
    return box;
}

// All measures are fractions of the box width, so the glyph scales with a square box. save() and
// restore() keep the caller's pen, brush and render hints unchanged.
void drawErrorIcon(QPainter& painter, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = box.width();
    painter.setPen(QPen(color, s * 0.11));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1));
    painter.setPen(QPen(color, s * 0.12, Qt::SolidLine, Qt::RoundCap));
    const double cx = box.center().x();
    painter.drawLine(QPointF(cx, box.top() + s * 0.3), QPointF(cx, box.top() + s * 0.56));
    // The round cap of the pen turns this single point into the dot of the exclamation mark.
    painter.drawPoint(QPointF(cx, box.top() + s * 0.72));
    painter.restore();
}

}  // namespace corvina
