/*
 * Switches the window in and out of its translucent mode and keeps the widgets in step through two
 * shared cells, glassMode and windowOpacity. The enter and leave functions write the cells and set
 * the window; wrapped panels, the toolbar button and the controller follow glassMode by watching
 * it. A drag on the slider runs its handler, which stores the opacity and passes it to the window.
 * The watch on that cell then sets the slider once more, and it ends there because setValue() runs
 * no handler.
 */
#include "presentation/views/glass_mode.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "application/cells.h"
#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"

namespace corvina {
namespace {

constexpr int kMargin = 8;  // the strip from the page's edges
constexpr int kSliderWidth = 100;
constexpr int kKnob = 7;  // the slider knob's radius

}  // namespace

void enterGlassMode(StateContainer& container, WindowControl& window) {
    container.replace(cells::glassMode, true);
    window.setAlwaysOnTop(true);
    window.setOpacity(kGlassOpacity);
    // The control strip watches this cell, so its slider moves to 0.85 whatever it showed when the
    // mode was last left.
    container.replace(cells::windowOpacity, kGlassOpacity);
}

void leaveGlassMode(StateContainer& container, WindowControl& window) {
    // windowOpacity keeps the slider's last value: it matters only in glass mode, and entering
    // sets it afresh.
    container.replace(cells::glassMode, false);
    window.setAlwaysOnTop(false);
    window.setOpacity(1.0);
}

GlassModeAware::GlassModeAware(StateContainer& container, QWidget* panel, QWidget* parent)
    : QWidget(parent), container_(container), panel_(panel) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the panel to the layout makes this wrapper its parent, which is what outer() looks
    // for.
    layout->addWidget(panel_);
    watchWhileAlive(*this, container_, cells::glassMode, [this](bool) { apply(); });
    apply();
}

QWidget* GlassModeAware::outer(QWidget* panel) {
    if (auto* aware = dynamic_cast<GlassModeAware*>(panel->parentWidget())) return aware;
    return panel;
}

void GlassModeAware::setVisible(bool visible) {
    // The wish is stored even while glass mode hides the panel, so a request to show it then takes
    // effect on leaving. QWidget's show() and hide() come through here as well, as setVisible() is
    // virtual.
    wanted_ = visible;
    apply();
}

void GlassModeAware::apply() {
    // The base class is named on purpose: the override would call apply() again without end.
    QWidget::setVisible(wanted_ && !container_.read(cells::glassMode));
}

GlassModeButton::GlassModeButton(StateContainer& container, WindowControl& window, QWidget* parent)
    : ControlButton(Icon::layers, QStringLiteral("Enter Glass Mode"), parent) {
    setFixedWidth(kSize);
    setOnClick([&container, &window] {
        // The mode is read at the click, so one handler serves both ways.
        if (container.read(cells::glassMode)) {
            leaveGlassMode(container, window);
        } else {
            enterGlassMode(container, window);
        }
    });
    watchWhileAlive(*this, container, cells::glassMode, [this](bool glass) { refresh(glass); });
    refresh(container.read(cells::glassMode));
}

void GlassModeButton::refresh(bool glass) {
    setIcon(glass ? Icon::layersClear : Icon::layers);
    setActive(glass);
    setTooltipText(glass ? QStringLiteral("Exit Glass Mode") : QStringLiteral("Enter Glass Mode"));
}

OpacitySlider::OpacitySlider(QWidget* parent) : QWidget(parent) {
    setFixedSize(kSliderWidth, 24);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("OpacitySlider"));
}

void OpacitySlider::setValue(double value) {
    value = std::clamp(value, kGlassMinOpacity, 1.0);
    // Compared after clamping, so a value beyond an end that is already reached causes no repaint.
    if (value == value_) return;
    value_ = value;
    update();
}

void OpacitySlider::moveTo(double value) {
    const double before = value_;
    setValue(value);
    // The handler runs only when the clamped value really changed: at 1.0, a further turn upwards
    // reports nothing.
    if (value_ != before && changed_) changed_(value_);
}

double OpacitySlider::valueAt(double x) const {
    const double left = kKnob;
    const double span = width() - 2.0 * kKnob;
    const double t = std::clamp((x - left) / span, 0.0, 1.0);
    return kGlassMinOpacity + t * (1.0 - kGlassMinOpacity);
}

void OpacitySlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) moveTo(valueAt(event->position().x()));
}

void OpacitySlider::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no single button, so the set of held buttons is asked instead.
    if (event->buttons() & Qt::LeftButton) moveTo(valueAt(event->position().x()));
}

void OpacitySlider::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch is 120 units, or 0.05: from 0.85 to 0.9. Finer wheels and touchpads move
    // it by a matching fraction.
    moveTo(value_ + event->angleDelta().y() / 120.0 * 0.05);
}

void OpacitySlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double left = kKnob;
    const double span = width() - 2.0 * kKnob;
    const double cy = height() / 2.0;
    // At 0.85, t is 0.55 / 0.7, about 0.79, which puts the knob's centre near x = 74.6 on a widget
    // 100 wide.
    const double t = (value_ - kGlassMinOpacity) / (1.0 - kGlassMinOpacity);
    const double x = left + t * span;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(colors::kCard).lighter(140));
    p.drawRoundedRect(QRectF(left, cy - 2, span, 4), 2, 2);
    p.setBrush(QColor::fromRgba(colors::kAccent));
    p.drawRoundedRect(QRectF(left, cy - 2, x - left, 4), 2, 2);
    p.drawEllipse(QPointF(x, cy), kKnob, kKnob);
}

GlassModeOverlayControls::GlassModeOverlayControls(StateContainer& container, WindowControl& window,
                                                   QWidget* parent)
    : QWidget(parent),
      slider_(new OpacitySlider(this)),
      exit_(new NavigationButton(Icon::close, QStringLiteral("Exit Glass Mode"), this, 28, 20)) {
    setObjectName(QStringLiteral("GlassModeControls"));
    auto* row = new QHBoxLayout(this);
    // The 3 extra pixels below make up for the shadow: the painted box starts 1 pixel from the top
    // but ends 4 from the bottom, so the contents have 5 on both sides.
    row->setContentsMargins(12, 6, 8, 6 + 3);
    row->setSpacing(8);
    // An empty widget that only reserves room. paintEvent() draws the icon over the first item of
    // the layout, so this one must stay first.
    auto* icon = new QWidget(this);
    icon->setFixedSize(18, 18);
    row->addWidget(icon);
    row->addWidget(slider_);
    row->addWidget(exit_);
    exit_->setAction([&container, &window] { leaveGlassMode(container, window); });
    slider_->setValue(container.read(cells::windowOpacity));
    slider_->setOnChanged([&container, &window](double value) {
        container.replace(cells::windowOpacity, value);
        window.setOpacity(value);
    });
    watchWhileAlive(*this, container, cells::windowOpacity,
                    [this](double value) { slider_->setValue(value); });
    // No layout places the strip, so it takes its size here; place() needs the width to align it
    // at the right.
    adjustSize();
}

void GlassModeOverlayControls::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -4);
    // Three faint copies, each shifted down by 3, 2 and 1 pixels, overlap to a shadow that is
    // darkest next to the box. The lowest still fits in the 4 pixels left below it.
    for (int i = 3; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(box.translated(0, i), 10 + i, 10 + i);
        p.fillPath(shadow, QColor(0, 0, 0, 22));
    }
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    p.fillPath(shape, QColor(0x16, 0x16, 0x23, 235));
    const QWidget* icon = layout()->itemAt(0)->widget();
    drawIcon(p, Icon::opacity, QRectF(icon->geometry()), QColor(0xCC, 0xCC, 0xCC));
}

GlassModeController::GlassModeController(StateContainer& container, WindowControl& window,
                                         QWidget* page, int topInset)
    : QObject(page),
      container_(container),
      page_(page),
      topInset_(topInset),
      controls_(new GlassModeOverlayControls(container, window, page)) {
    // The same title and minimum size that start-up applies; failures are not reported.
    window.setTitle(QStringLiteral("Corvina Chess"));
    window.setMinimumSize(QSize(600, 500));
    // The strip is placed by hand, so the page's resizes have to be watched to keep it in the
    // corner.
    page_->installEventFilter(this);
    watchWhileAlive(*this, container_, cells::glassMode, [this](bool) { place(); });
    place();
}

void GlassModeController::place() {
    const bool glass = container_.read(cells::glassMode);
    controls_->setVisible(glass);
    // A hidden strip is not moved; entering the mode runs place() again and puts it right for the
    // page's present width.
    if (!glass) return;
    controls_->move(page_->width() - controls_->width() - kMargin, topInset_ + kMargin);
    // Lifts the strip above the page's other children, which could otherwise cover it.
    controls_->raise();
}

bool GlassModeController::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed and goes on to the page. By the time a resize arrives, width()
    // already gives the new size.
    if (watched == page_ && event->type() == QEvent::Resize) place();
    return QObject::eventFilter(watched, event);
}

}  // namespace corvina
