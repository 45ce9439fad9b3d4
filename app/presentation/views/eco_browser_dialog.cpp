/*
 * Shows a modal opening browser: volume tabs, a search field, a grouped list and a panel of
 * actions for the selected line. User input goes to the notifier browser_, and the resulting state
 * comes back through a watch to draw(), which stores it in drawn_ and brings the model and widgets
 * into line with it. Tab and row clicks therefore change nothing on screen themselves. The
 * constructor builds the widgets first, then starts the watch, then opens the browser with the
 * loader, because draw() uses widgets from both build functions.
 */
#include "presentation/views/eco_browser_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "application/cells.h"
#include "application/qt_watch.h"
#include "infrastructure/services/eco_volume_loader.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/hover_button.h"
#include "presentation/views/icons.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/setup_widgets.h"

namespace corvina {

namespace {

QColor accentColour(int alpha = 255) {
    QColor c = QColor::fromRgba(colors::kAccent);
    c.setAlpha(alpha);
    return c;
}

QLabel* label(const QString& text, int px, int weight, const QString& style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setWeight(static_cast<QFont::Weight>(weight));
    l->setFont(f);
    text_size::setFont(*l, px);
    l->setStyleSheet(style);
    return l;
}

// A volume's tab: a letter on a rounded square, accent-filled when selected, dark grey when
// hovered; both changes run over 120 ms.
class VolumeTab final : public HoverButton {
  public:
    VolumeTab(const QString& letter, QWidget* parent) : HoverButton(parent, 120), letter_(letter) {
        setFixedSize(38, 32);
        setObjectName(letter);
        selection_.setDuration(120);
        // Each animation step stores its value in selectedProgress_, from which paintEvent blends
        // the fill and the outline.
        connect(&selection_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            selectedProgress_ = v.toDouble();
            update();
        });
    }
    // Called for each tab on each new state, so an unchanged value must return early or it would
    // restart the animation. A reversal starts from the current progress: a tab deselected at 0.4
    // runs from 0.4 to 0.0 without a jump. The weight and ink of the letter follow selected_ and
    // switch at once; the fill alone is gradual.
    void setSelected(bool selected) {
        if (selected == selected_) return;
        selected_ = selected;
        selection_.stop();
        if (!isVisible()) {  // the first look is drawn at once
            selectedProgress_ = selected ? 1.0 : 0.0;
            return;
        }
        selection_.setStartValue(selectedProgress_);
        selection_.setEndValue(selected ? 1.0 : 0.0);
        selection_.start();
    }
    bool isSelected() const { return selected_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(r, 8, 8);
        // The unhovered colour is the same grey with zero alpha, so hovering fades the square in
        // without shifting its hue.
        const QColor idle =
            blendColors(QColor(0x3A, 0x3A, 0x3A, 0), QColor(0x3A, 0x3A, 0x3A), hoverProgress());
        p.fillPath(shape, blendColors(idle, accentColour(), selectedProgress_));
        // The outline fades as the accent fill comes in: alpha 30 when unselected, 15 halfway, and
        // none once fully selected.
        if (selectedProgress_ < 1.0) {
            p.setPen(
                QPen(QColor(255, 255, 255, static_cast<int>(30 * (1 - selectedProgress_))), 1));
            p.drawPath(shape);
        }
        QFont f = font();
        f.setPixelSize(text_size::px(14));
        f.setBold(selected_);
        p.setFont(f);
        p.setPen(selected_ ? QColor(Qt::white) : QColor(0xC8, 0xC8, 0xC8));
        p.drawText(rect(), Qt::AlignCenter, letter_);
    }

  private:
    QString letter_;
    bool selected_ = false;
    double selectedProgress_ = 0.0;
    QVariantAnimation selection_;
};

// The panel's buttons: filled or outlined, with an icon before the text.
class PanelButton final : public HoverButton {
  public:
    enum class Glyph { eye, play };
    // Without a fill the button is drawn as an accent outline with a faint accent tint on hover.
    // With one, the fill itself is lightened by up to 12 percent.
    PanelButton(const QString& text, Glyph glyph, std::optional<QColor> fill, QColor ink,
                QWidget* parent)
        : HoverButton(parent), text_(text), glyph_(glyph), fill_(fill), ink_(ink) {
        setObjectName(text);
        setFixedHeight(38);
        setMinimumWidth(60);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(r, 8, 8);
        if (fill_) {
            p.fillPath(shape, fill_->lighter(100 + static_cast<int>(12 * hoverProgress())));
        } else {
            p.fillPath(shape, accentColour(static_cast<int>(28 * hoverProgress())));
            p.setPen(QPen(accentColour(), 1.5));
            p.drawPath(shape);
        }
        QFont f = font();
        f.setPixelSize(text_size::px(14));
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        const double textWidth = QFontMetricsF(f).horizontalAdvance(text_);
        const double iconSize = 16;
        // Icon, gap and text are centred as one block. For a text 40 pixels wide the block is 16 +
        // 6 + 40 = 62, so the icon starts 31 to the left of the centre.
        const double start = r.center().x() - (iconSize + 6 + textWidth) / 2;
        const QRectF icon(start, r.center().y() - iconSize / 2, iconSize, iconSize);
        if (glyph_ == Glyph::eye) {
            drawIcon(p, Icon::visibility, icon, ink_);
        } else {
            drawIcon(p, Icon::play, icon, ink_);
        }
        p.setPen(ink_);
        // Two spare pixels of width keep rounding from clipping the last letter.
        p.drawText(QRectF(icon.right() + 6, r.top(), textWidth + 2, r.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, text_);
    }

  private:
    QString text_;
    Glyph glyph_;
    std::optional<QColor> fill_;
    QColor ink_;
};

// A turning arc while a volume loads; it runs only while shown.
class Spinner final : public QWidget {
  public:
    explicit Spinner(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Progress"));
        // Six degrees every 16 ms makes 60 steps a turn, a little under a second.
        timer_.setInterval(16);
        connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 6) % 360;
            update();
        });
    }

  protected:
    // The stacked widget hides the pages that are not current, so switching pages in showList() is
    // enough to start and stop the timer.
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF ring(width() / 2.0 - 16, height() / 2.0 - 16, 32, 32);
        p.setPen(QPen(accentColour(), 3.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise. The negated start makes
        // the arc turn clockwise, and its 270 degrees leave a quarter of the ring open.
        p.drawArc(ring, -angle_ * 16, 270 * 16);
    }

  private:
    QTimer timer_;
    int angle_ = 0;
};

}  // namespace

// A one-line label that cuts its text with an ellipsis instead of growing.
class EcoBrowserDialog::ElidedLabel final : public QWidget {
  public:
    explicit ElidedLabel(QWidget* parent) : QWidget(parent) {
        QFont f = font();
        f.setPixelSize(text_size::px(12));
        setFont(f);
        // With the Ignored policy the layout takes no account of the text's width, so a long
        // description cannot widen the dialog; it is elided when painted.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumHeight(20);
    }
    void setText(const QString& text) {
        text_ = text;
        update();
    }
    const QString& text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor(0x9A, 0x9A, 0x9A));
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text_, Qt::ElideRight, width()));
    }

  private:
    QString text_;
};

// The loader comes from the container and is dereferenced straight away, so the cell must hold
// one. The other overload lets the caller supply the loader.
ModalOverlay* EcoBrowserDialog::show(QWidget* anchor, StateContainer& container) {
    return show(anchor, container, *container.read(cells::ecoLoader));
}

ModalOverlay* EcoBrowserDialog::show(QWidget* anchor, StateContainer& container,
                                     EcoVolumeLoader& loader) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/true);
    overlay->setObjectName(QStringLiteral("EcoBrowserDialog"));
    auto* card = new DialogCard;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    // The dialog knows nothing of the overlay; it is handed this callback and uses it for both the
    // close cross and the actions that end the browsing.
    auto* dialog = new EcoBrowserDialog(
        container, loader, [overlay] { overlay->finish(); }, card);
    column->addWidget(dialog);
    card->setMinimumSize(480, 360);
    overlay->setCard(card);
    overlay->open();
    // Requested after open(), so that the user can start typing a search without clicking first.
    dialog->search_->setFocus();
    return overlay;
}

EcoBrowserDialog::EcoBrowserDialog(StateContainer& container, EcoVolumeLoader& loader,
                                   std::function<void()> close, QWidget* parent)
    : QWidget(parent), browser_(container.get(cells::openingBrowser)), close_(std::move(close)) {
    setObjectName(QStringLiteral("EcoBrowser"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 22, 18);
    column->setSpacing(12);

    auto* header = new DialogHeader(Icon::menuBook, QStringLiteral("Opening Encyclopedia"), this);
    header->setOnClose([this] {
        if (close_) close_();
    });
    column->addWidget(header);

    auto* volumes = new QHBoxLayout;
    volumes->setSpacing(6);
    for (const std::string& letter : OpeningBrowserNotifier::volumes()) {
        auto* tab = new VolumeTab(qt(letter), this);
        // The letter is captured by value, because the click comes long after the loop variable
        // has gone.
        tab->setOnClick([this, letter] { browser_.loadVolume(letter); });
        tabs_.emplace_back(letter, tab);
        volumes->addWidget(tab);
    }
    volumes->addSpacing(8);
    description_ = new ElidedLabel(this);
    volumes->addWidget(description_, 1);
    column->addLayout(volumes);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("Search"));
    search_->setPlaceholderText(QStringLiteral("Search by name or ECO code..."));
    search_->addAction(iconImage(Icon::search, QColor(0x90, 0x90, 0x90)),
                       QLineEdit::LeadingPosition);
    search_->setFixedHeight(text_size::px(38));
    search_->setStyleSheet(
        QStringLiteral("QLineEdit { background: #1E1E1E; color: white; border: 1px solid #3A3A3A;"
                       " border-radius: 8px; padding: 0 8px; }"
                       "QLineEdit:focus { border: 1px solid #E94560; }"));
    text_size::setFont(*search_, 14);
    // textChanged also fires when the text is set from code, not just on typing. That is why
    // draw() blocks the signals while it writes to the field.
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { browser_.search(text.toStdString()); });
    column->addWidget(search_);

    auto* main = new QHBoxLayout;
    main->setSpacing(14);
    main->addWidget(buildOpeningList(), 1);
    main->addWidget(buildActionPanel());
    column->addLayout(main, 1);

    // The watch comes after all the widgets that draw() touches, and before open(), so that state
    // changes made while opening are drawn too.
    watchWhileAlive(*this, container, cells::openingBrowser,
                    [this](const OpeningBrowserState& state) { draw(state); });
    browser_.open(loader);
}

// Builds one stack with three pages: the spinner, the empty notice and the list. showList()
// chooses which of them is current; until then it is the spinner, the first page added.
QWidget* EcoBrowserDialog::buildOpeningList() {
    listStack_ = new QStackedWidget(this);
    progress_ = new Spinner(listStack_);
    noOpenings_ = label(QStringLiteral("No openings found"), 14, QFont::Normal,
                        QStringLiteral("color: #8A8A8A;"), listStack_);
    noOpenings_->setAlignment(Qt::AlignCenter);
    list_ = new QListView(listStack_);
    list_->setObjectName(QStringLiteral("OpeningList"));
    // The view takes ownership of neither the model nor the delegate. The model is a member of the
    // dialog, and the delegate is given the list as its parent so that it is deleted with it.
    list_->setModel(&model_);
    list_->setItemDelegate(new OpeningTileDelegate(model_, list_));
    list_->setFrameShape(QFrame::NoFrame);
    // Without tracking, the view would get mouse moves only while a button is held, and rows could
    // not react to a passing pointer.
    list_->setMouseTracking(true);
    list_->viewport()->setAttribute(Qt::WA_Hover);
    // The view's own selection is switched off because the selected line belongs to the notifier's
    // state and reaches the rows through model_.setSelection().
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setCursor(Qt::PointingHandCursor);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }") +
                         AppTheme::scrollBarStyleSheet());
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) tapRow(index.row());
    });
    listStack_->addWidget(progress_);
    listStack_->addWidget(noOpenings_);
    listStack_->addWidget(list_);
    return listStack_;
}

QWidget* EcoBrowserDialog::buildActionPanel() {
    // The line and the choices scroll; "Study", "White" and "Black" stay below them, always in
    // view, however long the line's text.
    panelScroll_ = new QWidget(this);
    panelScroll_->setObjectName(QStringLiteral("ActionPanel"));
    panelScroll_->setFixedWidth(230);
    auto* outer = new QVBoxLayout(panelScroll_);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(10);
    auto* scroll = new QScrollArea(panelScroll_);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the scroll area, so the word-wrapped labels break at the
    // panel's width and the panel scrolls just vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral(
            "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }") +
        AppTheme::scrollBarStyleSheet());
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    panelEco_ = label({}, 13, QFont::Bold,
                      QStringLiteral("color: #E94560; background: rgba(233,69,96,0.16);"
                                     " border-radius: 5px; padding: 3px 8px;"
                                     " font-family: monospace;"),
                      content);
    panelPlies_ = label({}, 12, QFont::Normal, QStringLiteral("color: #9A9A9A;"), content);
    top->addWidget(panelEco_);
    top->addStretch();
    top->addWidget(panelPlies_);
    column->addLayout(top);

    panelMain_ = label({}, 16, QFont::Bold, QStringLiteral("color: white;"), content);
    panelMain_->setWordWrap(true);
    panelVariation_ = label({}, 13, QFont::Normal, QStringLiteral("color: #C0C0C0;"), content);
    panelVariation_->setWordWrap(true);
    panelPgn_ = label({}, 12, QFont::Normal,
                      QStringLiteral("color: #D8D8D8; background: #1E1E1E; border: 1px solid "
                                     "#3A3A3A; border-radius: 6px; padding: 8px;"
                                     " font-family: monospace;"),
                      content);
    panelPgn_->setWordWrap(true);
    panelPgn_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(panelMain_);
    column->addWidget(panelVariation_);
    column->addWidget(panelPgn_);

    const QString caption = QStringLiteral("color: #9A9A9A;");
    column->addSpacing(4);
    column->addWidget(label(QStringLiteral("Engine Level"), 12, QFont::DemiBold, caption, content));
    // The builders run before the watch starts, so drawn_ still holds its default values here.
    // showChoices() sets the chips to the real choice on the first draw.
    difficultySelector_ = new CompactDifficultySelector(
        drawn_.difficulty, [this](DifficultyLevel level) { browser_.chooseDifficulty(level); },
        content);
    column->addWidget(difficultySelector_);
    column->addWidget(label(QStringLiteral("Time Control"), 12, QFont::DemiBold, caption, content));
    timeSelector_ = new CompactTimeSelector(
        drawn_.timeControl, [this](TimeControl tc) { browser_.chooseTimeControl(tc); }, content);
    column->addWidget(timeSelector_);

    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* actions = new QWidget(panelScroll_);
    auto* buttons = new QVBoxLayout(actions);
    // The right margin of 6 matches that of the scrolled content above, so the buttons line up
    // with it.
    buttons->setContentsMargins(0, 0, 6, 0);
    buttons->setSpacing(10);
    study_ = new PanelButton(QStringLiteral("Study"), PanelButton::Glyph::eye, std::nullopt,
                             accentColour(), actions);
    study_->setOnClick([this] { closeAfter(browser_.study()); });
    ModalOverlay::markDefault(study_);
    buttons->addWidget(study_);
    auto* play = new QHBoxLayout;
    play->setSpacing(8);
    white_ = new PanelButton(QStringLiteral("White"), PanelButton::Glyph::play, QColor(Qt::white),
                             QColor(Qt::black), actions);
    white_->setOnClick([this] { closeAfter(browser_.playOn(true)); });
    black_ = new PanelButton(QStringLiteral("Black"), PanelButton::Glyph::play,
                             QColor(0x3C, 0x3C, 0x3C), QColor(Qt::white), actions);
    black_->setOnClick([this] { closeAfter(browser_.playOn(false)); });
    play->addWidget(white_);
    play->addWidget(black_);
    buttons->addLayout(play);
    outer->addWidget(actions);

    // Hidden until a line is selected. While it is hidden, the list, which has the stretch in the
    // row, takes its width.
    panelScroll_->hide();
    return panelScroll_;
}

// The list follows the state by the smallest change: a new volume resets it, a search
// refilters it, and opening or closing a group inserts or removes only that group's lines.
void EcoBrowserDialog::draw(const OpeningBrowserState& state) {
    // drawn_ is replaced first, because the show functions below read it and not the argument. The
    // copy in before serves the comparisons and holds on to the previous groups until draw()
    // returns, while the model is being switched over to the new ones.
    const OpeningBrowserState before = std::exchange(drawn_, state);
    // While the user types, the field already matches the state and is left alone; setting the
    // same text again would move the cursor to the end. The texts differ when the state changed
    // its search by itself.
    if (state.search != search_->text().toStdString()) {
        const QSignalBlocker quiet(search_);  // emptied or set without a search
        search_->setText(qt(state.search));
    }
    model_.setSearch(state.search);
    if (state.groups != before.groups) {
        model_.setGroups(state.groups.get(), state.shown);
        // A new volume starts at the top. A changed search goes through the other branch and asks
        // for no scrolling.
        list_->scrollToTop();
    } else if (state.shown != before.shown) {
        model_.setShown(state.shown);
    }
    // Both the expanded group and the selection name groups by their index in the volume, so they
    // are passed on after the model has received the current groups.
    model_.setExpanded(state.expandedGroup);
    if (state.selection) {
        model_.setSelection(
            OpeningListModel::Selection{state.selection->group, state.selection->line});
    } else {
        model_.setSelection(std::nullopt);
    }
    showVolumeTabs();
    showList();
    showActionPanel();
    showChoices();
}

void EcoBrowserDialog::tapRow(int row) {
    if (row < 0 || row >= model_.rowCount()) return;
    const OpeningListModel::Row tapped = model_.rowAt(row);
    if (tapped.line >= 0) {
        browser_.selectLine(tapped.group, tapped.line);
    } else {
        browser_.tapGroup(tapped.group);
    }
}

// The actions report whether they went through. On false the dialog stays open with its selection,
// so the user can try again or choose another line.
void EcoBrowserDialog::closeAfter(bool done) {
    if (done && close_) close_();
}

// Goes through all the chips, so the earlier choice is cleared along with lighting the new one. A
// time control that equals none of the compact ones leaves all of its chips unlit.
void EcoBrowserDialog::showChoices() {
    for (const DifficultyLevel l : kAllDifficultyLevels)
        difficultySelector_->chip(l)->setSelected(l == drawn_.difficulty);
    for (const TimeControl& t : kCompactTimeControls)
        timeSelector_->chip(t)->setSelected(t == drawn_.timeControl);
}

void EcoBrowserDialog::showVolumeTabs() {
    // The cast holds because the constructor puts nothing but VolumeTab objects into tabs_.
    // Anything else added there would break it.
    for (const auto& [letter, tab] : tabs_)
        static_cast<VolumeTab*>(tab)->setSelected(letter == drawn_.volume);
    description_->setText(qt(drawn_.description()));
}

void EcoBrowserDialog::showList() {
    // Loading is tested first, so the spinner wins over the empty notice if both conditions are
    // true.
    if (drawn_.isLoading) {
        listStack_->setCurrentWidget(progress_);
    } else if (drawn_.showsNoOpenings()) {
        listStack_->setCurrentWidget(noOpenings_);
    } else {
        listStack_->setCurrentWidget(list_);
    }
}

void EcoBrowserDialog::showActionPanel() {
    const std::optional<EcoOpening> selected = drawn_.selectedOpening();
    // No selection hides the whole panel, and its old texts stay in the labels unseen until the
    // next selection overwrites them.
    if (!selected) {
        panelScroll_->hide();
        return;
    }
    const EcoOpening& line = *selected;
    panelEco_->setText(qt(line.eco));
    panelPlies_->setText(QString::number(line.plyCount()) + QStringLiteral(" plies"));
    panelMain_->setText(qt(line.mainName()));
    const std::string variation = line.variationName();
    panelVariation_->setText(qt(variation));
    // A line without a variation name hides the label, so the layout leaves no gap between the
    // main name and the moves.
    panelVariation_->setVisible(!variation.empty());
    panelPgn_->setText(qt(line.pgn));
    panelScroll_->show();
}

// The indexes in shown count through the whole volume: {0, 4} gives its first and fifth groups.
// The pointers refer to data held by drawn_ and are not owned by the caller, so they should not be
// kept across a state change. With no volume loaded the result is empty.
std::vector<const EcoOpeningGroup*> EcoBrowserDialog::filteredGroups() const {
    std::vector<const EcoOpeningGroup*> groups;
    if (!drawn_.groups) return groups;
    for (const int i : drawn_.shown) groups.push_back(&drawn_.group(i));
    return groups;
}

// Null when no volume is loaded or no group is open. The index is into the whole volume, not into
// the filtered list.
const EcoOpeningGroup* EcoBrowserDialog::expandedGroup() const {
    if (!drawn_.groups || !drawn_.expandedGroup) return nullptr;
    return &drawn_.group(*drawn_.expandedGroup);
}

QString EcoBrowserDialog::description() const {
    return description_->text();
}

bool EcoBrowserDialog::showsNoOpeningsFound() const {
    return listStack_->currentWidget() == noOpenings_;
}

bool EcoBrowserDialog::showsProgress() const {
    return listStack_->currentWidget() == progress_;
}

bool EcoBrowserDialog::showsActionPanel() const {
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false
    // whenever a parent is not on screen, even with a line selected.
    return !panelScroll_->isHidden();
}

QWidget* EcoBrowserDialog::actionPanel() const {
    return panelScroll_;
}

// Returns null for a letter that has no tab, so callers must check the result.
HoverButton* EcoBrowserDialog::volumeTab(const std::string& letter) const {
    for (const auto& [l, tab] : tabs_) {
        if (l == letter) return tab;
    }
    return nullptr;
}

}  // namespace corvina
