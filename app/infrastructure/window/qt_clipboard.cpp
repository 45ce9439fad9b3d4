/*
 * Goes through the application-wide Qt clipboard on each call, so a QGuiApplication must exist;
 * content without a text form reads as none.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "infrastructure/window/clipboard.h"

namespace corvina {

std::optional<QString> QtClipboard::text() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) return std::nullopt;
    return data->text();
}

void QtClipboard::setText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace corvina
