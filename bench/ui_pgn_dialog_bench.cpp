// bench_ui_pgn_dialog [GAMES]: the import dialog over a large collection on the offscreen
// platform. The file (bench/pgn_corpus.h: 100,000 games by default, about 40 MB of Debian's real
// games) is written to the temporary folder. Search keystrokes are timed to the list painted.
// Figures: "Open" confirmed to the list painted, the longest the UI thread went without
// running its event loop meanwhile and the last such stall (the hand-over of the list), the
// same for the file's text pasted, list and jump-menu frames (scroll and repaint), and the
// resident memory the collection adds at its peak and after.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "application/fakes.h"
#include "application/import_notifier.h"
#include "infrastructure/services/pgn_service.h"
#include "infrastructure/window/clipboard.h"
#include "pgn_corpus.h"
#include "presentation/views/game_list_view.h"
#include "presentation/views/game_navigator_bar.h"
#include "presentation/views/pgn_dialog.h"

namespace {

using namespace corvina;

int kGames = static_cast<int>(bench::kCorpusGames);  // or the first argument

long statusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ')[0].toLong();
    }
    return -1;
}

// Resets the peak resident size so that VmHWM counts from here.
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// Frame times: mean, 95th percentile and worst (the machine is shared, so the worst may be
// another program's).
struct Frames {
    std::vector<double> ms;
    void add(double t) { ms.push_back(t); }
    void print(const char* what) {
        std::sort(ms.begin(), ms.end());
        double total = 0;
        for (double t : ms) total += t;
        std::printf("%s: mean %.2f ms, p95 %.2f ms, worst %.2f ms over %zu frames\n", what,
                    total / static_cast<double>(ms.size()), ms[ms.size() * 95 / 100], ms.back(),
                    ms.size());
    }
};

class BenchClipboard final : public Clipboard {
  public:
    std::optional<QString> text() const override { return content; }
    void setText(const QString& text) override { content = text; }
    QString content;
};

// Runs the event loop until the dialog shows its list, with a heartbeat that finds the longest
// time the UI thread went without a turn of its loop.
struct Listing {
    double ms = 0;
    double longestStall = 0;
    double handOver = 0;  // from the loop's last turn before the list to the list painted
};

template <typename Start, typename Paint>
Listing measureListing(PgnDialog* dialog, Start start, Paint paint) {
    Listing out;
    QElapsedTimer clock;
    qint64 lastBeat = 0;
    QTimer heart;
    heart.setInterval(1);
    heart.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        out.longestStall = std::max(out.longestStall, static_cast<double>(now - lastBeat) / 1e6);
        lastBeat = now;
    });
    clock.start();
    heart.start();
    start();
    while (!dialog->isShowingGameList() && dialog->isListing()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    paint();
    const qint64 end = clock.nsecsElapsed();
    out.ms = static_cast<double>(end) / 1e6;
    out.handOver = static_cast<double>(end - lastBeat) / 1e6;
    out.longestStall = std::max(out.longestStall, out.handOver);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1) kGames = std::stoi(argv[1]);
    const std::string corpus = bench::generatePgnCorpus(CORVINA_SOURCE_DIR, kGames);
    if (corpus.empty()) {
        std::fprintf(stderr,
                     "bench_ui_pgn_dialog: run scripts/install-deps.sh (pychess, scid-data)\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("collection.pgn"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(corpus.data(), static_cast<qint64>(corpus.size()));
    }
    const double fileMb = static_cast<double>(corpus.size()) / 1e6;
    std::printf("file: %d games, %.1f MB\n", kGames, fileMb);

    testing::Harness h;
    QWidget window;
    window.resize(1280, 800);
    window.show();
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] { window.render(&image); };
    auto clipboard = std::make_shared<BenchClipboard>();
    PgnDialogServices services;
    services.clipboard = clipboard;
    QElapsedTimer shown;
    shown.start();
    PgnDialog* dialog = PgnDialog::show(&window, h.c(), services);
    QApplication::processEvents();
    paint();
    std::printf("dialog opened and painted: %.1f ms\n",
                static_cast<double>(shown.nsecsElapsed()) / 1e6);
    // The turns after, where it builds its other tabs; the longest of them is a frame too.
    double longestTurn = 0;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents();
        longestTurn = std::max(longestTurn, static_cast<double>(turn.nsecsElapsed()) / 1e6);
    }
    std::printf("longest turn after it (building the other tabs): %.1f ms\n", longestTurn);
    // The user's click on the tab, a frame of its own.
    QElapsedTimer tab;
    tab.start();
    dialog->setCurrentTab(PgnDialog::Tab::importPgn);
    QApplication::processEvents();
    paint();
    std::printf("\"Import PGN\" tab shown: %.1f ms\n",
                static_cast<double>(tab.nsecsElapsed()) / 1e6);

    const long before = statusKb("VmRSS:");
    resetPeak();
    const Listing opened = measureListing(
        dialog, [&] { dialog->openPgnPath(path); }, paint);
    if (!dialog->isShowingGameList()) {
        std::fprintf(stderr, "no list: %s\n", dialog->statusMessage().toStdString().c_str());
        return 1;
    }
    std::printf(
        "open to list shown: %.0f ms (%d games listed); longest UI-thread stall %.1f ms, "
        "hand-over of the list %.1f ms\n",
        opened.ms, dialog->gameList()->count(), opened.longestStall, opened.handOver);
    const long peak = statusKb("VmHWM:");
    const long after = statusKb("VmRSS:");

    // Search keystrokes, one after the other as typed: each to its list painted, with the
    // longest time the UI thread went without a turn of its loop meanwhile.
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("GameSearch"))) {
        const ImportNotifier& importer = h.c().get(cells::pgnImport);
        std::string typed;
        double worst = 0, worstStall = 0;
        for (const char c : std::string("carlsen")) {
            typed += c;
            QElapsedTimer clock;
            qint64 lastBeat = 0;
            double stall = 0;
            QTimer heart;
            heart.setInterval(1);
            heart.setTimerType(Qt::PreciseTimer);
            QObject::connect(&heart, &QTimer::timeout, [&] {
                const qint64 now = clock.nsecsElapsed();
                stall = std::max(stall, static_cast<double>(now - lastBeat) / 1e6);
                lastBeat = now;
            });
            clock.start();
            heart.start();
            field->setText(QString::fromStdString(typed));
            while (importer.state().searching) {
                QCoreApplication::processEvents(QEventLoop::AllEvents |
                                                QEventLoop::WaitForMoreEvents);
            }
            QApplication::processEvents();
            paint();
            const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            stall = std::max(stall, static_cast<double>(clock.nsecsElapsed() - lastBeat) / 1e6);
            std::printf(
                "search keystroke \"%s\" to the list painted: %.1f ms (%s), longest "
                "UI-thread stall %.1f ms\n",
                typed.c_str(), ms, importer.state().countText().toStdString().c_str(), stall);
            worst = std::max(worst, ms);
            worstStall = std::max(worstStall, stall);
        }
        std::printf("search keystrokes: worst %.1f ms, longest stall %.1f ms\n", worst, worstStall);
        field->clear();
        while (importer.state().searching) QCoreApplication::processEvents();
    }

    // Scrolling the list: a page down per frame, then jumps across the whole list.
    QScrollBar* bar = dialog->gameList()->verticalScrollBar();
    // What a scroll repaints: the list's viewport.
    QWidget* viewport = dialog->gameList()->viewport();
    QImage listImage(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    Frames list;
    for (int i = 0; i < 240; ++i) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(i < 120 ? bar->value() + bar->pageStep() : bar->maximum() / 120 * (i - 120));
        viewport->render(&listImage);
        list.add(static_cast<double>(frame.nsecsElapsed()) / 1e6);
    }
    list.print("list frame (scroll + repaint)");

    // Load a game of the collection, then the navigator's jump menu.
    QElapsedTimer load;
    load.start();
    dialog->loadGameFromList(kGames / 2);
    QApplication::processEvents();
    std::printf("load game %d of the collection: %.1f ms\n", kGames / 2 + 1,
                static_cast<double>(load.nsecsElapsed()) / 1e6);
    GameNavigatorBar navigator(h.c(), &window);
    navigator.setGeometry(100, 700, 580, GameNavigatorBar::kHeight);
    navigator.show();
    // The turns before the user's click, where the bar makes its menu.
    QElapsedTimer made;
    made.start();
    QApplication::processEvents();
    std::printf("navigator shown and its jump menu made: %.2f ms\n",
                static_cast<double>(made.nsecsElapsed()) / 1e6);
    QElapsedTimer menuOpen;
    menuOpen.start();
    navigator.openJumpMenu();
    QImage menuImage(navigator.jumpMenu()->size(), QImage::Format_ARGB32_Premultiplied);
    navigator.jumpMenu()->render(&menuImage);
    const double menuMs = static_cast<double>(menuOpen.nsecsElapsed()) / 1e6;
    navigator.jumpMenu()->close();
    QApplication::processEvents();
    QElapsedTimer menuAgain;
    menuAgain.start();
    navigator.openJumpMenu();
    navigator.jumpMenu()->render(&menuImage);
    std::printf("jump menu opened again: %.2f ms\n",
                static_cast<double>(menuAgain.nsecsElapsed()) / 1e6);
    QScrollBar* menuBar = navigator.jumpMenu()->list()->verticalScrollBar();
    Frames menu;
    for (int i = 0; i < 120; ++i) {
        QElapsedTimer frame;
        frame.start();
        menuBar->setValue(i % 2 == 0 ? menuBar->value() + menuBar->pageStep()
                                     : menuBar->maximum() / 120 * i);
        navigator.jumpMenu()->render(&menuImage);
        menu.add(static_cast<double>(frame.nsecsElapsed()) / 1e6);
    }
    std::printf("jump menu: opened and painted in %.2f ms\n", menuMs);
    menu.print("jump menu frame (scroll + repaint)");

    const double fileKb = static_cast<double>(corpus.size()) / 1024.0;
    std::printf(
        "resident memory added: peak %.1f MB = %.2f x the file; after %.1f MB = %.2f x\n",
        static_cast<double>(peak - before) / 1024.0, static_cast<double>(peak - before) / fileKb,
        static_cast<double>(after - before) / 1024.0, static_cast<double>(after - before) / fileKb);

    // The same text pasted: the clipboard's text is in memory already.
    navigator.jumpMenu()->close();
    shown.restart();
    PgnDialog* again = PgnDialog::show(&window, h.c(), services);
    QApplication::processEvents();
    paint();
    std::printf("dialog opened again: %.1f ms\n", static_cast<double>(shown.nsecsElapsed()) / 1e6);
    again->setCurrentTab(PgnDialog::Tab::importPgn);
    QApplication::processEvents();
    paint();
    clipboard->content = QString::fromStdString(corpus);
    const Listing pasted = measureListing(
        again, [&] { again->pastePgnFromClipboard(); }, paint);
    std::printf(
        "paste to list shown: %.0f ms (%d games listed); longest UI-thread stall %.1f ms, "
        "hand-over of the list %.1f ms\n",
        pasted.ms, again->gameList()->count(), pasted.longestStall, pasted.handOver);

    // A text just small enough to be listed at once and put into the field: one frame.
    again->backToImport();
    const std::size_t cut = corpus.rfind("\n\n[", ImportNotifier::kListAtOnceLimit - 1);
    clipboard->content = QString::fromStdString(corpus.substr(0, cut));
    QElapsedTimer small;
    small.start();
    again->pastePgnFromClipboard();
    QApplication::processEvents();
    paint();
    std::printf("paste of %.0f KB (%d games), listed at once and put into the field: %.1f ms\n",
                static_cast<double>(cut) / 1024.0, again->gameList()->count(),
                static_cast<double>(small.nsecsElapsed()) / 1e6);
    return 0;
}
