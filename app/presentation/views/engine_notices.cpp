/*
 * Passes the engine roster's waiting notices to the message bar. A roster change and the first
 * turn of the event loop both lead to showWaiting(), which does nothing when no notice waits.
 */
#include "presentation/views/engine_notices.h"

#include <QTimer>

#include "application/cells.h"
#include "application/engine_roster.h"
#include "application/qt_watch.h"
#include "presentation/views/message_bar.h"

namespace corvina {

EngineNotices::EngineNotices(StateContainer& container, QWidget* anchor)
    : QObject(anchor), container_(container), anchor_(anchor) {
    keepWhileAlive(*this, container_.read(cells::engineRoster)->watch([this] { showWaiting(); }));
    // What was found before the window was up: once it is.
    QTimer::singleShot(0, this, [this] { showWaiting(); });
}

void EngineNotices::showWaiting() {
    const std::vector<std::string> notices = container_.read(cells::engineRoster)->takeNotices();
    if (notices.empty()) return;
    QString text;
    // Joined into a single message, the line break going before each notice but the first: "A" and
    // "B" become "A\nB".
    for (const std::string& notice : notices) {
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += QString::fromStdString(notice);
    }
    MessageBar::show(anchor_, *container_.read(cells::clock), text, QColor::fromRgba(kColour),
                     kLifetimeMs);
}

}  // namespace corvina
