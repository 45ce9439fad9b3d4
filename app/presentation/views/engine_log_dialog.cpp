/*
 * Shows the text of a UCI trace in a modal card and keeps it current while the card is open. The
 * first display, the Copy button and the refresh timer each get the text from logText(), so they
 * word a null or empty trace alike. The lambdas of button and timer hold the trace as a shared
 * pointer, so it stays readable even if its other owners let go of it.
 */
#include "presentation/views/engine_log_dialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "infrastructure/engine/uci_trace.h"
#include "infrastructure/window/clipboard.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/text_button.h"

namespace corvina {
namespace {

class LogCard final : public DialogCard {
  public:
    using DialogCard::DialogCard;
    QSize sizeHint() const override { return {760, 520}; }
};

// A null trace and an empty one get different sentences, so the box is never blank without a
// reason.
QString logText(const UciTrace* trace) {
    if (trace == nullptr) return QStringLiteral("This engine keeps no log.");
    const std::string text = trace->text();
    return text.empty() ? QStringLiteral("Nothing has been said to the engine yet.")
                        : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ModalOverlay* EngineLogDialog::show(QWidget* anchor, std::shared_ptr<const UciTrace> trace,
                                    Clipboard& clipboard) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/true);
    overlay->setObjectName(QStringLiteral("EngineLogDialog"));
    auto* card = new LogCard;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 18);
    column->setSpacing(10);
    column->addWidget(new DialogHeader(Icon::description, QStringLiteral("Engine Log"), card));
    column->addWidget(dialogLabel(QStringLiteral("Every line sent to the engine (>) and read "
                                                 "from it (<), with the seconds since the start."),
                                  12, false, QStringLiteral("#9E9E9E"), card));
    QPlainTextEdit* box = codeBox(logText(trace.get()), card);
    box->setObjectName(QStringLiteral("EngineLogText"));
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(box, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* copy = new TextButton(QStringLiteral("Copy"), std::nullopt, Qt::white, card);
    copy->setObjectName(QStringLiteral("EngineLogCopy"));
    copy->setIcon(Icon::contentCopy);
    auto* close =
        new TextButton(QStringLiteral("Close"), QColor::fromRgba(colors::kAccent), Qt::white, card);
    close->setObjectName(QStringLiteral("EngineLogClose"));
    buttons->addWidget(copy);
    buttons->addWidget(close);
    column->addLayout(buttons);

    // Reads the trace at the click, not the box, so lines that came in since the last timer tick
    // are copied too.
    copy->setOnClick([trace, &clipboard] { clipboard.setText(logText(trace.get())); });
    close->setOnClick([overlay] { overlay->finish(); });

    // New lines are added while the dialog is open; the view stays at the end if it was there.
    auto* refresh = new QTimer(card);
    refresh->setInterval(kRefreshMs);
    QObject::connect(refresh, &QTimer::timeout, card,
                     [box, trace, seen = trace ? trace->revision() : 0]() mutable {
                         // Compares revision numbers first, so an idle engine costs no copy of the
                         // log. The revision is noted before the text is read: a line added in
                         // between causes one more refresh instead of being missed.
                         if (!trace || trace->revision() == seen) return;
                         seen = trace->revision();
                         QScrollBar* bar = box->verticalScrollBar();
                         // Must be read before setPlainText(), which replaces the document and
                         // resets the scroll position.
                         const bool atEnd = bar->value() == bar->maximum();
                         box->setPlainText(logText(trace.get()));
                         if (atEnd) bar->setValue(bar->maximum());
                     });
    refresh->start();

    overlay->setDefaultButton(close);
    overlay->setCard(card);
    overlay->open();
    // Done after open(), since the scroll range depends on the size the box gets when it is laid
    // out.
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    return overlay;
}

}  // namespace corvina
