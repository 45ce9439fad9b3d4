/*
 * Shows one of two stacked pages: a PGN editor with progress, or a searchable list of games.
 * Clicks and edits become calls to the importer, and its state comes back through `draw`, which
 * picks the page and fills it. The search field and the nine filters are joined into a single
 * query string. That string is also compared with the search in the state, to tell whether the
 * fields still describe the list. Code that sets those fields itself blocks their signals, since
 * each change would otherwise start a search.
 */
#include "presentation/views/import_pgn_tab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/game_list_view.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/pgn_tab_widgets.h"
#include "presentation/views/text_button.h"

namespace corvina {

// The order of the two addWidget calls fixes the page numbers: 0 is the editor and 1 the list, as
// `draw` and `isShowingGameList` expect. Both pages must be built before the first `draw`, which
// writes to widgets on each of them.
ImportPgnTab::ImportPgnTab(ImportNotifier& importer, std::function<void(int)> preview,
                           QWidget* parent)
    : QStackedWidget(parent), importer_(importer) {
    addWidget(buildEditor());
    addWidget(buildGameList(std::move(preview)));
    keepWhileAlive(*this, importer_.watch([this](const ImportState& state) { draw(state); }));
    draw(importer_.state());
}

QWidget* ImportPgnTab::buildEditor() {
    auto* editor = new QWidget(this);
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(10);
    pgnEdit_ = new QPlainTextEdit(editor);
    pgnEdit_->setObjectName(QStringLiteral("PgnText"));
    pgnEdit_->setFont(monospaceFont(12));
    pgnEdit_->setStyleSheet(tabEditStyle() + AppTheme::scrollBarStyleSheet());
    pgnEdit_->setPlaceholderText(QStringLiteral(
        "Paste PGN here (supports multi-game files!)...\n\n[Event \"?\"]\n[Site \"?\"]\n"
        "[Date \"????.??.??\"]\n...\n1. e4 e5 2. Nf3 Nc6..."));
    column->addWidget(pgnEdit_, 1);

    // While a file is read or a large text listed: what is being done, how far, and a way out.
    progressRow_ = new QWidget(editor);
    progressRow_->setObjectName(QStringLiteral("FileProgress"));
    auto* progress = new QHBoxLayout(progressRow_);
    progress->setContentsMargins(0, 0, 0, 0);
    progressLabel_ = dialogLabel(QString(), 12, false, QStringLiteral("#C0C0C0"), progressRow_);
    progressBar_ = new QProgressBar(progressRow_);
    // The scale is in thousandths, to match the `permille` that `draw` sets: 250 fills a quarter
    // of the bar.
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(6);
    progressBar_->setStyleSheet(
        QStringLiteral("QProgressBar { background: #3A3A3A; border: none; border-radius: 3px; }"
                       "QProgressBar::chunk { background: #E94560; border-radius: 3px; }"));
    auto* cancel = new TextButton(QStringLiteral("Cancel"), std::nullopt, Qt::white, progressRow_);
    cancel->setOnClick([this] { importer_.cancelListing(); });
    progress->addWidget(progressLabel_);
    progress->addWidget(progressBar_, 1);
    progress->addWidget(cancel);
    // Hidden until `draw` meets a state with a listing under way.
    progressRow_->hide();
    column->addWidget(progressRow_);

    auto* buttons = new QHBoxLayout;
    auto* paste =
        secondaryButton(QStringLiteral("Paste from Clipboard"), Icon::contentPaste, editor);
    auto* load = primaryButton(QStringLiteral("Load PGN"), Icon::play, editor);
    paste->setOnClick([this] { importer_.pastePgnFromClipboard(); });
    load->setOnClick([this] { importer_.loadPgn(pgnText()); });
    ModalOverlay::markDefault(load);
    buttons->addWidget(paste, 1);
    buttons->addWidget(load, 1);
    column->addLayout(buttons);
    auto* open = secondaryButton(QStringLiteral("Open PGN File"), Icon::folderOpen, editor);
    open->setOnClick([this] { importer_.openPgnFile(); });
    column->addWidget(open);
    return editor;
}

// Builds the list page from the top down. The order matters beyond the layout: `drawFilterState`
// uses the toggle button, the filter panel, its fields and the clear button, so all of them must
// exist before its first call.
QWidget* ImportPgnTab::buildGameList(std::function<void(int)> preview) {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* back = new IconButton(Icon::arrowBack, QStringLiteral("Back to import"), 32, page, true);
    back->setOnClick([this] { importer_.backToImport(); });
    header->addWidget(back);
    gameCount_ = dialogLabel(QString(), 15, true, QStringLiteral("white"), page);
    gameCount_->setObjectName(QStringLiteral("GameCount"));
    header->addWidget(gameCount_, 1);
    header->addWidget(dialogLabel(QStringLiteral("Select a game to load"), 12, false,
                                  QStringLiteral("#9A9A9A"), page));
    column->addLayout(header);

    // Search as the user types, and the order of the list.
    auto* filters = new QHBoxLayout;
    search_ = new QLineEdit(page);
    search_->setObjectName(QStringLiteral("GameSearch"));
    search_->setPlaceholderText(QStringLiteral("Search games"));
    search_->setClearButtonEnabled(true);
    search_->setToolTip(
        QStringLiteral("Words match a player, event, site, ECO or opening; or one field: "
                       "white:, black:, player:, event:, site:, year:1990-1999, result:1-0, "
                       "eco:B90, opening:"));
    search_->setStyleSheet(tabEditStyle());
    // textChanged also fires when code sets the text, which is why `draw` blocks this field's
    // signals before it writes a search there.
    connect(search_, &QLineEdit::textChanged, this, [this] { search(); });
    filters->addWidget(search_, 1);
    // The column filters fold away: most searches are a player's name in the field.
    filtersButton_ =
        new TextButton(QStringLiteral("Filters (9) \u25B4"), std::nullopt, Qt::white, page);
    // As wide as its widest text: the search field keeps its width as filters are set.
    filtersButton_->setFixedSize(filtersButton_->sizeHint().width(), 30);
    filtersButton_->setObjectName(QStringLiteral("GameFiltersToggle"));
    filtersButton_->setToolTip(
        QStringLiteral("Filter by player, event, site, year, result, "
                       "ECO or opening"));
    // The panel is toggled first because `drawFilterState` reads its visibility to choose the
    // arrow and the accessible name. On opening, the focus moves to the first filter so that the
    // user can type right away.
    filtersButton_->setOnClick([this] {
        filterPanel_->setVisible(!filterPanel_->isVisible());
        drawFilterState();
        if (filterPanel_->isVisible()) filterFields_.front()->setFocus(Qt::TabFocusReason);
    });
    filters->addWidget(filtersButton_);
    sort_ = new QComboBox(page);
    sort_->setObjectName(QStringLiteral("GameSort"));
    sort_->setStyleSheet(AppTheme::fieldStyleSheet());
    const std::pair<const char*, GameColumn> orders[] = {
        {"Number", GameColumn::number},   {"White", GameColumn::white},
        {"Black", GameColumn::black},     {"Event", GameColumn::event},
        {"Site", GameColumn::site},       {"Date", GameColumn::date},
        {"Result", GameColumn::result},   {"ECO", GameColumn::eco},
        {"Opening", GameColumn::opening}, {"Moves", GameColumn::moves},
    };
    // Each column is added twice, ascending and then descending, and the item's data packs both
    // facts into one int: the column in the low byte and 0x100 as the descending mark. Column
    // values must therefore stay within 0 to 255.
    for (const auto& [label, order] : orders) {
        sort_->addItem(QStringLiteral("Sort: ") + QLatin1String(label), static_cast<int>(order));
        sort_->addItem(QStringLiteral("Sort: ") + QLatin1String(label) + QStringLiteral(" \u2193"),
                       static_cast<int>(order) | 0x100);
    }
    // `activated` fires only for a choice made by the user, not for an index set by code. The data
    // is unpacked here: 0x103 gives column 3 with the mark set, so the second argument is false,
    // and plain 3 gives the same column with true.
    connect(sort_, &QComboBox::activated, this, [this](int i) {
        const int choice = sort_->itemData(i).toInt();
        importer_.sortGames(static_cast<GameColumn>(choice & 0xff), (choice & 0x100) == 0);
    });
    filters->addWidget(sort_);
    column->addLayout(filters);
    filterPanel_ = buildFilters(page);
    filterPanel_->hide();
    column->addWidget(filterPanel_);
    auto* countRow = new QHBoxLayout;
    countLine_ = dialogLabel(QString(), 12, false, QStringLiteral("#9A9A9A"), page);
    countLine_->setObjectName(QStringLiteral("GameSearchCount"));
    countRow->addWidget(countLine_, 1);
    // Shown while the list holds only the games reaching a position (the opening tree's).
    showAll_ = new TextButton(QStringLiteral("Show all games"), std::nullopt,
                              QColor::fromRgba(colors::kAccent), page);
    showAll_->setObjectName(QStringLiteral("ShowAllGames"));
    showAll_->setOnClick([this] { importer_.showAllGames(); });
    // Its place is kept while hidden, so that the list does not move when it comes.
    QSizePolicy keepPlace = showAll_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    showAll_->setSizePolicy(keepPlace);
    showAll_->hide();
    countRow->addWidget(showAll_);
    clearFilters_ = new TextButton(QStringLiteral("Clear filters"), std::nullopt,
                                   QColor::fromRgba(colors::kAccent), page);
    clearFilters_->setObjectName(QStringLiteral("ClearGameFilters"));
    clearFilters_->setAccessibleName(QStringLiteral("Clear filters"));
    // `emptyFilters` is silent, so clearing many fields leads to the one search asked for here
    // instead of one for each field. The words in the search field stay and are searched again.
    clearFilters_->setOnClick([this] {
        emptyFilters();
        search();
    });
    // As with the button before it, the space is reserved while hidden, so the row does not shift
    // when the first filter is set.
    QSizePolicy keepFilterPlace = clearFilters_->sizePolicy();
    keepFilterPlace.setRetainSizeWhenHidden(true);
    clearFilters_->setSizePolicy(keepFilterPlace);
    countRow->addWidget(clearFilters_);
    column->addLayout(countRow);
    // Replaces the sizing text given to the toggle button with the real one, and hides the clear
    // button, as no filter is set yet.
    drawFilterState();

    gameList_ = new GameCardList(page);
    gameList_->setOnPreview(std::move(preview));
    gameList_->setOnLoad([this](int row) { importer_.loadGameFromList(row); });
    column->addWidget(gameList_, 1);
    return page;
}

// Creates the eight text filters and the result choice. The rows of `fields` must keep the order
// of `filterFields_`, because `filters` reads the values back by index alone.
QWidget* ImportPgnTab::buildFilters(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("GameFilters"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    struct Filter {
        const char* label;
        const char* name;
        const char* placeholder;
    };
    // Three to a row, a caption before each field; the result, a choice, comes last.
    const Filter fields[] = {
        {"Player", "FilterPlayer", "either colour"},
        {"White", "FilterWhite", ""},
        {"Black", "FilterBlack", ""},
        {"Event", "FilterEvent", ""},
        {"Site", "FilterSite", ""},
        {"Year", "FilterYear", "e.g. 1990-1999"},
        {"ECO", "FilterEco", "e.g. B90"},
        {"Opening", "FilterOpening", ""},
    };
    // Every cell of three takes two grid columns, a caption and a field. Index 4 (Site) lands in
    // row 4 / 3 = 1, with its caption in column (4 % 3) * 2 = 2 and its field in column 3. Only
    // the field columns stretch, so captions stay as narrow as their text.
    const auto place = [grid, panel](int i, const QString& label, QWidget* field) {
        auto* caption = dialogLabel(label, 11, false, QStringLiteral("#9A9A9A"), panel);
        caption->setBuddy(field);
        grid->addWidget(caption, i / 3, (i % 3) * 2);
        grid->addWidget(field, i / 3, (i % 3) * 2 + 1);
        grid->setColumnStretch((i % 3) * 2 + 1, 1);
    };
    // Bounded by the size of the member array, so `fields` needs at least as many rows; a shorter
    // table would be read past its end.
    for (std::size_t i = 0; i < filterFields_.size(); ++i) {
        const Filter& f = fields[i];
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QLatin1String(f.name));
        edit->setAccessibleName(QLatin1String(f.label) + QStringLiteral(" filter"));
        edit->setPlaceholderText(QLatin1String(f.placeholder));
        edit->setClearButtonEnabled(true);
        edit->setMinimumWidth(60);
        // Dimmer than a value, so that an example is not taken for a filter set.
        QPalette dim = edit->palette();
        dim.setColor(QPalette::PlaceholderText, QColor(0x70, 0x70, 0x70));
        edit->setPalette(dim);
        connect(edit, &QLineEdit::textChanged, this, [this] { search(); });
        filterFields_[i] = edit;
        place(static_cast<int>(i), QLatin1String(f.label), edit);
    }
    resultFilter_ = new QComboBox(panel);
    resultFilter_->setObjectName(QStringLiteral("FilterResult"));
    resultFilter_->setStyleSheet(AppTheme::fieldStyleSheet());
    resultFilter_->setAccessibleName(QStringLiteral("Result filter"));
    // The visible text and the stored data are separate: `filters` reads the data. "Any" carries
    // an empty string, meaning no filter, and the draw is displayed with half signs but searched
    // as 1/2-1/2. "Any" must stay first, since index 0 is taken as unset elsewhere.
    resultFilter_->addItem(QStringLiteral("Any"), QString());
    resultFilter_->addItem(QStringLiteral("1-0"), QStringLiteral("1-0"));
    resultFilter_->addItem(QStringLiteral("0-1"), QStringLiteral("0-1"));
    resultFilter_->addItem(QStringLiteral("\u00BD-\u00BD"), QStringLiteral("1/2-1/2"));
    resultFilter_->addItem(QStringLiteral("*"), QStringLiteral("*"));
    // Connected only after the items are in. The first addItem moves the index from -1 to 0 and
    // would signal, and `search` would then reach `clearFilters_`, which is still null at this
    // point.
    connect(resultFilter_, &QComboBox::currentIndexChanged, this, [this] { search(); });
    place(static_cast<int>(filterFields_.size()), QStringLiteral("Result"), resultFilter_);
    return panel;
}

// Collects the values as typed, without trimming. The numbers follow the order of the table in
// `buildFilters`; swapping two rows there without changing them here would send a value to the
// wrong filter.
GameFilters ImportPgnTab::filters() const {
    const auto text = [this](int i) {
        return filterFields_[static_cast<std::size_t>(i)]->text().toStdString();
    };
    GameFilters f;
    f.player = text(0);
    f.white = text(1);
    f.black = text(2);
    f.event = text(3);
    f.site = text(4);
    f.year = text(5);
    f.eco = text(6);
    f.opening = text(7);
    f.result = resultFilter_->currentData().toString().toStdString();
    return f;
}

// Built afresh from the widgets on each call, so it gives what the user sees now, not what was
// last searched.
QString ImportPgnTab::query() const {
    return QString::fromStdString(filteredQuery(search_->text().toStdString(), filters()));
}

// Runs on each edit of the search field or of a filter. The button's count is updated first,
// without waiting for the importer's answer.
void ImportPgnTab::search() {
    drawFilterState();
    importer_.searchGames(query());
}

// Signals are blocked for each widget while it is reset, so no search starts with the filters half
// cleared. As the handlers do not run, the filter state has to be redrawn by hand at the end. The
// search field is left as it is.
void ImportPgnTab::emptyFilters() {
    for (QLineEdit* edit : filterFields_) {
        const QSignalBlocker quiet(edit);
        edit->clear();
    }
    const QSignalBlocker quiet(resultFilter_);
    resultFilter_->setCurrentIndex(0);
    drawFilterState();
}

// Counts the filters in use: a text field counts unless it is blank after trimming, and the result
// counts when it is past index 0. An opening and the result 1-0 give "Filters (2)"; none gives
// plain "Filters". The highest count is 8 + 1 = 9, the text the button's fixed width was measured
// with.
void ImportPgnTab::drawFilterState() {
    int set = resultFilter_->currentIndex() > 0 ? 1 : 0;
    for (const QLineEdit* edit : filterFields_) set += edit->text().trimmed().isEmpty() ? 0 : 1;
    const QString arrow =
        filterPanel_->isVisible() ? QStringLiteral(" \u25B4") : QStringLiteral(" \u25BE");
    const QString label =
        set == 0 ? QStringLiteral("Filters") : QStringLiteral("Filters (%1)").arg(set);
    filtersButton_->setText(label + arrow);
    filtersButton_->setAccessibleName(filterPanel_->isVisible() ? QStringLiteral("Hide filters")
                                                                : QStringLiteral("Show filters"));
    clearFilters_->setVisible(set > 0);
}

QString ImportPgnTab::pgnText() const {
    return pgnEdit_->toPlainText();
}

void ImportPgnTab::setPgnText(const QString& text) {
    pgnEdit_->setPlainText(text);
}

// Brings both pages in line with the state. It runs on each notice from the importer, so the
// costly or disturbing steps are guarded: the editor's text by its revision, the games by list
// identity, and the search fields by comparing queries.
void ImportPgnTab::draw(const ImportState& state) {
    if (state.session == 0) return;  // the dialog is closing: it keeps what it showed
    if (state.pgnField.revision != fieldRevision_) {
        fieldRevision_ = state.pgnField.revision;
        setPgnText(state.pgnField.text);
    }
    // The list is handed over only when it is another one: a large list costs to set.
    const GameList shown = state.showsGameList() ? state.shownGames : GameList();
    // When the state shows no list, `shown` is an empty one, so going back to the editor also
    // empties the list widget and drops the games held in `listed_`.
    if (!shown.isSameListAs(listed_)) {
        listed_ = shown;
        gameList_->setGames(shown);
        // `state.games` is read only while a list is shown; otherwise the heading keeps its old
        // text, unseen on the hidden page.
        if (state.showsGameList()) {
            gameCount_->setText(QString::number(state.games->size()) +
                                QStringLiteral(" Games Found"));
        }
    }
    if (state.showsGameList()) {
        // Another search than the one asked for (a new list starts with none): the fields
        // show it, the filters empty.
        if (state.search != query()) {
            // The state's search is a whole query, with any filter terms written in it, so it goes
            // into the search field alone. Filters left set would be added to it a second time by
            // `query`.
            emptyFilters();
            const QSignalBlocker quiet(search_);
            // With signals on, this would call `search` and send a new request to the importer
            // from inside its own notice.
            search_->setText(state.search);
        }
        countLine_->setText(state.within
                                ? state.countText() + QStringLiteral(" \u2022 ") + state.withinLabel
                                : state.countText());
    }
    // Both conditions are needed: the button belongs to a list that is restricted to a position,
    // not to the editor page.
    showAll_->setVisible(state.showsGameList() && state.within != nullptr);
    setCurrentIndex(state.showsGameList() ? 1 : 0);
    // `listing` is optional and is read only when present. When it ends, the row is hidden below
    // and the bar keeps its last value until the next one.
    if (state.listing) {
        progressBar_->setValue(state.listing->permille);
        progressLabel_->setText(state.listing->label);
    }
    progressRow_->setVisible(state.listing.has_value());
}

}  // namespace corvina
