/*
 * Creates a new QFileDialog for each request and opens it without blocking. Both request methods
 * end in run(), which ties the dialog's two outcomes to one answer and lets the dialog delete
 * itself on closing.
 */
#include "infrastructure/window/qt_file_dialog.h"

#include <QFileDialog>

namespace corvina {
namespace {

QString nameFilter(const FileFilter& filter) {
    // Label "PGN Files" with extension "pgn" gives "PGN Files (*.pgn)".
    return filter.label + QStringLiteral(" (*.") + filter.extension + QLatin1Char(')');
}

void run(QFileDialog* dialog, FileDialog::Answer answer) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Both connections share this answer. The exchange empties it before the call, so it runs at
    // most once, and an empty answer is skipped.
    auto shared = std::make_shared<FileDialog::Answer>(std::move(answer));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [shared](const QString& path) {
        if (*shared) std::exchange(*shared, nullptr)(path);
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [shared] {
        if (*shared) std::exchange(*shared, nullptr)(std::nullopt);
    });
    dialog->open();
}

}  // namespace

void QtFileDialog::openFile(const QString& title, const FileFilter& filter, Answer answer) {
    auto* dialog = new QFileDialog(parent_, title, QString(), nameFilter(filter));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    run(dialog, std::move(answer));
}

void QtFileDialog::saveFile(const QString& title, const QString& suggestedName,
                            const FileFilter& filter, Answer answer) {
    auto* dialog = new QFileDialog(parent_, title, QString(), nameFilter(filter));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Added to a typed name that has no suffix: "game" becomes "game.pgn".
    dialog->setDefaultSuffix(filter.extension);
    dialog->selectFile(suggestedName);
    run(dialog, std::move(answer));
}

}  // namespace corvina
