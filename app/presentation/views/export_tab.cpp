/*
 * Shows the FEN and PGN written by ImportNotifier and hands the text in its widgets back to it for
 * copying or saving. Text is made in refresh(), which runs when the tab becomes current and on
 * each game change while it stays so. The importer is held by reference and must outlive the tab.
 */
#include "presentation/views/export_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "application/game_state_notifier.h"
#include "application/import_notifier.h"
#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/pgn_tab_widgets.h"
#include "presentation/views/text_button.h"

namespace corvina {

ExportTab::ExportTab(ImportNotifier& importer, StateContainer& container, QWidget* parent)
    : QWidget(parent), importer_(importer) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(10);

    auto* fenBox = new TabPanel(this);
    auto* box = new QVBoxLayout(fenBox);
    box->setContentsMargins(14, 8, 10, 12);
    auto* fenHead = new QHBoxLayout;
    fenHead->addWidget(
        dialogLabel(QStringLiteral("FEN"), 13, true, QStringLiteral("#E94560"), fenBox), 1);
    auto* copyFen = new TextButton(QStringLiteral("Copy"), std::nullopt, Qt::white, fenBox);
    copyFen->setObjectName(QStringLiteral("CopyFen"));
    copyFen->setIcon(Icon::contentCopy);
    fenHead->addWidget(copyFen);
    box->addLayout(fenHead);
    fen_ = selectable(QString(), fenBox);
    fen_->setObjectName(QStringLiteral("ExportFen"));
    box->addWidget(fen_);
    column->addWidget(fenBox);

    auto* pgnHead = new QHBoxLayout;
    pgnHead->addWidget(
        dialogLabel(QStringLiteral("PGN"), 13, true, QStringLiteral("#E94560"), this), 1);
    auto* copyPgn = new TextButton(QStringLiteral("Copy"), std::nullopt, Qt::white, this);
    copyPgn->setObjectName(QStringLiteral("CopyPgn"));
    copyPgn->setIcon(Icon::contentCopy);
    pgnHead->addWidget(copyPgn);
    column->addLayout(pgnHead);
    pgn_ = codeBox(QString(), this);
    pgn_->setObjectName(QStringLiteral("ExportPgn"));
    // setStyleSheet() replaces the whole sheet, so the scroll bar rules are appended to the one
    // the box already has.
    pgn_->setStyleSheet(pgn_->styleSheet() + AppTheme::scrollBarStyleSheet());
    column->addWidget(pgn_, 1);
    auto* save = primaryButton(QStringLiteral("Save PGN to File"), Icon::save, this);
    column->addWidget(save);

    // The text is read at the click, not when the button is made, so the copy matches what is on
    // show then.
    copyFen->setOnClick([this] { importer_.copyToClipboard(exportFen(), QStringLiteral("FEN")); });
    copyPgn->setOnClick([this] { importer_.copyToClipboard(exportPgn(), QStringLiteral("PGN")); });
    ModalOverlay::markDefault(save);
    save->setOnClick([this] { importer_.savePgnFile(exportPgn()); });

    // Changes that arrive while another tab is shown are dropped here; setCurrent(true) makes up
    // for them with one refresh.
    watchWhileAlive(*this, container, cells::gameState, [this](const GameState&) {
        if (current_) refresh();
    });
}

void ExportTab::setCurrent(bool current) {
    current_ = current;
    if (current_) refresh();
}

QString ExportTab::exportFen() const {
    return fen_->text();
}

QString ExportTab::exportPgn() const {
    return pgn_->toPlainText();
}

void ExportTab::refresh() {
    fen_->setText(importer_.exportFen());
    const QString pgn = importer_.exportPgn();
    // Setting the text again would reset the cursor, selection and scroll position, so unchanged
    // text is left alone.
    if (pgn_->toPlainText() != pgn) pgn_->setPlainText(pgn);
}

}  // namespace corvina
