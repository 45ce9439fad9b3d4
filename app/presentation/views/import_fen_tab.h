// The "Import FEN" tab of the import dialog: the current position's FEN, a FEN field with its
// buttons, and the quick positions.
#pragma once

#include <QScrollArea>
#include <array>
#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;

namespace corvina {

class ImportNotifier;
class StateContainer;
struct ImportState;

class ImportFenTab final : public QScrollArea {
  public:
    struct QuickPosition {
        const char* name;
        const char* fen;
    };
    static const std::array<QuickPosition, 6> kQuickPositions;

    // `setUpPosition` opens the position editor from a FEN (the field's, when it reads).
    ImportFenTab(ImportNotifier& importer, StateContainer& container,
                 std::function<void(const std::string& fen)> setUpPosition,
                 QWidget* parent = nullptr);

    QString fenText() const;
    void setFenText(const QString& text);
    QString currentPositionFen() const;

  private:
    void draw(const ImportState& state);

    ImportNotifier& importer_;
    QLabel* currentFen_ = nullptr;
    QPlainTextEdit* fenEdit_ = nullptr;
    int fieldRevision_ = 0;
};

}  // namespace corvina
