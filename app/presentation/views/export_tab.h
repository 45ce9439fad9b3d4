// The "Export" tab of the import dialog: the FEN of the position shown and the PGN text of the
// current game, to copy or to save to a file.
#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace corvina {

class ImportNotifier;
class StateContainer;

class ExportTab final : public QWidget {
  public:
    ExportTab(ImportNotifier& importer, StateContainer& container, QWidget* parent = nullptr);

    // Written out only while it is the tab shown: a long game's text costs to make.
    void setCurrent(bool current);
    QString exportFen() const;
    QString exportPgn() const;

  private:
    void refresh();

    ImportNotifier& importer_;
    QLabel* fen_ = nullptr;
    QPlainTextEdit* pgn_ = nullptr;
    bool current_ = false;
};

}  // namespace corvina
