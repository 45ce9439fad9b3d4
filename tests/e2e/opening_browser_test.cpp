// Starts the real program with the real engine, enters a game from the welcome screen, opens the
// opening encyclopedia from the toolbar, searches, chooses a line that ends with White's move,
// presses "White" and waits for the engine's answer from the line's last position.
#include <QPainter>

#include "e2e_support.h"
#include "presentation/views/icons.h"

namespace {

using namespace e2e;

// Where the toolbar's book glyph is: the best match of the glyph's shape (bright on dark)
// among the pixels of `area`.
std::optional<QPoint> findGlyph(const QImage& screen, const QRect& area, corvina::Icon icon,
                                int size) {
    QImage glyph(size, size, QImage::Format_ARGB32);
    glyph.fill(Qt::black);
    {
        QPainter p(&glyph);
        p.setRenderHint(QPainter::Antialiasing);
        corvina::drawIcon(p, icon, QRectF(0, 0, size, size), Qt::white);
    }
    const auto bright = [](QRgb c) { return qGray(c) > 128; };
    int best = size * size;
    std::optional<QPoint> at;
    for (int y = area.top(); y + size <= area.bottom(); ++y) {
        for (int x = area.left(); x + size <= area.right(); ++x) {
            int misses = 0;
            for (int dy = 0; dy < size && misses < best; ++dy)
                for (int dx = 0; dx < size; ++dx)
                    misses += bright(glyph.pixel(dx, dy)) != bright(screen.pixel(x + dx, y + dy));
            if (misses < best) {
                best = misses;
                at = QPoint(x + size / 2, y + size / 2);
            }
        }
    }
    return best < size * size / 10 ? at : std::nullopt;
}

TEST_F(EndToEnd, PlayOnFromAnOpeningLine) {
    corvina::setIconAssetRoot(QStringLiteral(CORVINA_BIN_DIR));
    ASSERT_TRUE(launch());

    // Welcome screen, colour picker (White), new game dialog: as a user enters a game.
    const QRgb primary = blend(kAccent, 0xFF1E1E1E, 0.85);
    const auto playButton = waitFor(10000, [this, primary]() -> std::optional<QPoint> {
        return findBlock(screen().copy(window_), primary, 16, 4);
    });
    ASSERT_TRUE(playButton) << "no \"Play vs Engine\" button";
    click(window_.topLeft() + *playButton);
    settle(window_);
    click(window_.center() + QPoint(-93, 0));
    const auto start = waitFor(10000, [this]() -> std::optional<QPoint> {
        return findBlock(screen().copy(window_), kAccent, 14, 3);
    });
    ASSERT_TRUE(start) << "no \"Start Game\" button";
    click(window_.topLeft() + *start);
    settle(window_);  // the cross-fade

    // The toolbar stands right of the board in the wide layout.
    const QRect side(window_.width() * 55 / 100, 40, window_.width() * 45 / 100, 260);
    const auto book = waitFor(5000, [&]() -> std::optional<QPoint> {
        return findGlyph(screen().copy(window_), side, corvina::Icon::menuBook, 22);
    });
    ASSERT_TRUE(book) << "no opening browser button in the toolbar";
    click(window_.topLeft() + *book);
    settle(window_);
    save(QStringLiteral("opening_browser.png"));

    // The dialog is centred at 880 x 640; its search field has the focus.
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
         QStringLiteral("king's pawn")});
    settle(window_);
    const QSize card(std::min(880, window_.width() - 32), std::min(640, window_.height() - 32));
    const QPoint cardTopLeft((window_.width() - card.width()) / 2,
                             (window_.height() - card.height()) / 2);
    // The first group ("King's Pawn", B00, whose first line is 1. e4) tops the list.
    click(window_.topLeft() + cardTopLeft + QPoint(200, 156 + 23));
    const auto white = waitFor(5000, [this]() -> std::optional<QPoint> {
        return findBlock(screen().copy(window_), 0xFFFFFFFF, 24, 2);
    });
    ASSERT_TRUE(white) << "no \"White\" button: no line selected";
    settle(window_);
    save(QStringLiteral("opening_browser_line.png"));
    click(window_.topLeft() + *white);

    // Black to move after 1. e4: the engine answers from there.
    const QRegularExpression reply(QStringLiteral("1\\. e4 [a-hNBRQKO][^ \\n]*"));
    const bool replied = waitFor(60000, [&] { return reply.match(savedGame()).hasMatch(); });
    ASSERT_TRUE(replied) << "saved game: " << savedGame().toStdString();
    settle(window_);
    save(QStringLiteral("opening_browser_played.png"));
}

}  // namespace
