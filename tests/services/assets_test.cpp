// The assets the build puts beside the programs: every piece renders, every opening line loads,
// the sounds are clean WAV files, and the committed tables match a fresh conversion.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cstring>

#include "domain/pgn/pgn_service.h"
#include "infrastructure/services/eco_service.h"
#include "infrastructure/services/sound_service.h"

namespace corvina {
namespace {

// The directory macro is a string literal supplied by the build, so it joins "/assets" at compile
// time, as QStringLiteral requires.
const QString kAssets = QStringLiteral(CORVINA_BIN_DIR "/assets");

// Qt takes a plain function as message handler, which can't capture a local list, so the list is
// reached through this pointer. While it is null, nothing is collected.
QStringList* svgWarnings = nullptr;

// Comparing six characters accepts "qt.svg" and any category below it. The category may be null,
// so it is tested first. Messages of other categories are dropped while this handler is installed.
void recordSvgWarnings(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (svgWarnings && context.category && std::strncmp(context.category, "qt.svg", 6) == 0)
        svgWarnings->append(message);
}

TEST(Assets, EveryPieceOfEverySetRendersCleanly) {
    // The platform is read when the application object is built, so this has to come first.
    // "offscreen" needs no display; a platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and uses argv for its whole life, so these are
    // locals that outlive it.
    int argc = 1;
    char name[] = "assets_test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QStringList warnings;
    svgWarnings = &warnings;
    const auto previous = qInstallMessageHandler(recordSvgWarnings);

    for (const char* set :
         {"classic", "staunton", "focus", "glyph", "marble", "ivory", "aurora", "standard"}) {
        for (const char* color : {"w", "b"}) {
            for (const char* piece : {"K", "Q", "R", "B", "N", "P"}) {
                // For example ".../pieces/classic/wK.svg". Eight sets, two colours and six pieces
                // make 96 files.
                const QString path = kAssets + "/pieces/" + set + "/" + color + piece + ".svg";
                SCOPED_TRACE(path.toStdString());
                QSvgRenderer svg(path);
                ASSERT_TRUE(svg.isValid());
                const QSizeF size = svg.viewBoxF().size();
                // A 45 by 47 view box gives about 0.957 and passes; 45 by 48 gives 0.9375 and
                // fails.
                EXPECT_NEAR(size.width() / size.height(), 1.0, 0.05);  // drawn into square cells
                QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
                // A new QImage has undefined pixels, so without this fill the count below could
                // include leftovers from memory.
                image.fill(Qt::transparent);
                QPainter painter(&image);
                svg.render(&painter);
                // Painting is finished before the pixels are read.
                painter.end();
                int opaque = 0;
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
                // 4096 / 20 is 204 in integer arithmetic, so at least 205 pixels must be more than
                // half opaque.
                EXPECT_GT(opaque, 64 * 64 / 20);  // a piece, not an empty canvas
            }
        }
    }
    qInstallMessageHandler(previous);
    svgWarnings = nullptr;
    // A file can be valid and still make the renderer complain while loading or drawing; those
    // complaints surface here, for all sets at once.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

TEST(Assets, EveryOpeningLineLoadsToItsLength) {
    EcoService service{AssetLoader(QStringLiteral(CORVINA_BIN_DIR))};
    const auto all = service.loadAll();
    ASSERT_TRUE(all);
    EXPECT_GT(all->size(), 10000u);
    for (const std::string& volume : EcoService::volumes()) {
        const auto groups = service.byVolume(volume);
        ASSERT_TRUE(groups);
        EXPECT_FALSE(groups->empty()) << volume;
    }
    int failures = 0;
    for (const EcoOpening& line : *all) {
        // The table holds bare moves, so a result marker is added to make a finished PGN text. A
        // line fails if it can't be read or if the game has a different number of half-moves than
        // plyCount() finds in the text.
        const auto game = PgnService::loadFromPgn(line.pgn + " *");
        if (!game || static_cast<int>(game->moves().size()) != line.plyCount()) {
            // Every failure is counted but only the first ten are printed, so a broken table
            // doesn't flood the log.
            if (++failures <= 10) ADD_FAILURE() << line.eco << " " << line.name << ": " << line.pgn;
        }
        EXPECT_EQ(line.eco.size(), 3u);
    }
    EXPECT_EQ(failures, 0);
}

// Least significant byte first: 44 AC 00 00 in hex gives 0xAC44, which is 44100. The cast to
// quint8 comes first because a plain char may be signed, and a byte such as AC would then spread
// ones over the higher bits. The caller makes sure that four bytes are there.
quint32 le32(const QByteArray& b, qsizetype at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
           quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}
quint16 le16(const QByteArray& b, qsizetype at) {
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

TEST(Assets, SoundsAreShortLevelledPcmWithoutClipping) {
    for (ChessSound sound : kChessSounds) {
        SCOPED_TRACE(soundFileName(sound));
        QFile file(kAssets + "/sounds/" + soundFileName(sound));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray wav = file.readAll();
        // 44 bytes is the smallest usual layout: 12 for the RIFF header, 24 for the "fmt " chunk
        // and 8 for the head of "data".
        ASSERT_GE(wav.size(), 44);
        ASSERT_EQ(wav.left(4), "RIFF");
        ASSERT_EQ(wav.mid(8, 4), "WAVE");
        // Walk the chunks to "fmt " and "data".
        qsizetype at = 12;
        // These stay zero if no "fmt " chunk turns up, and the expectations after the loop then
        // fail.
        quint16 format = 0, channels = 0, bits = 0;
        quint32 rate = 0;
        QByteArray samples;
        while (at + 8 <= wav.size()) {
            const QByteArray id = wav.mid(at, 4);
            const quint32 length = le32(wav, at + 4);
            if (id == "fmt ") {
                // The chunk's content starts 8 bytes in, after its name and length. Format,
                // channels, rate and bits lie at 0, 2, 4 and 14 within it, hence 8, 10, 12 and 22
                // here.
                format = le16(wav, at + 8);
                channels = le16(wav, at + 10);
                rate = le32(wav, at + 12);
                bits = le16(wav, at + 22);
            } else if (id == "data") {
                samples = wav.mid(at + 8, length);
            }
            // RIFF pads chunks to an even size without counting the pad byte in the length: a
            // length of 5 moves on by 8 + 5 + 1 = 14.
            at += 8 + length + (length & 1);
        }
        EXPECT_EQ(format, 1);  // plain PCM, which every player reads
        EXPECT_EQ(channels, 1);
        EXPECT_EQ(bits, 16);
        EXPECT_EQ(rate, 44100u);
        ASSERT_FALSE(samples.isEmpty());
        // Two bytes make a sample, so the limit is 132300 samples, or three seconds.
        EXPECT_LT(samples.size() / 2, 3 * 44100);  // short
        int peak = 0;
        // Stops before a lone last byte. Each sample is widened to int before abs(), since -32768
        // has no positive counterpart in 16 bits.
        for (qsizetype i = 0; i + 1 < samples.size(); i += 2)
            peak = std::max(peak, std::abs(int(qint16(le16(samples, i)))));
        EXPECT_LT(peak, 32000);  // headroom: nothing at full scale
        EXPECT_GT(peak, 3000);   // and not near silence
    }
}

TEST(Assets, OpeningBookIsAPolyglotFile) {
    QFile book(kAssets + "/book.bin");
    if (!book.exists()) GTEST_SKIP() << "no book: scripts/install-deps.sh fetches its package";
    EXPECT_GT(book.size(), 0);
    EXPECT_EQ(book.size() % 16, 0);  // 16-byte entries
}

TEST(Assets, CommittedTablesMatchAFreshConversion) {
    const QString table = QStringLiteral(
        CORVINA_SOURCE_DIR "/build/asset-sources/scid-data/usr/share/scid/data/scid.eco");
    const QString convert = QStringLiteral(CORVINA_BIN_DIR "/eco_convert");
    if (!QFile::exists(table) || !QFile::exists(convert)) GTEST_SKIP() << "no package or converter";
    QTemporaryDir out;
    QProcess process;
    process.start(convert, {table, out.path()});
    // Waits up to two minutes. It also returns false if the converter could not be started, so the
    // exit code is read only after a real run.
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    for (const char* file : {"a.tsv", "b.tsv", "c.tsv", "d.tsv", "e.tsv"}) {
        QFile fresh(out.path() + "/" + file);
        QFile committed(QStringLiteral(CORVINA_SOURCE_DIR "/assets/eco/") + file);
        ASSERT_TRUE(fresh.open(QIODevice::ReadOnly) && committed.open(QIODevice::ReadOnly));
        // Compared as one boolean, so a mismatch prints the hint and not two whole tables.
        EXPECT_TRUE(fresh.readAll() == committed.readAll())
            << file << " differs: run tools/assets/regenerate.sh";
    }
}

}  // namespace
}  // namespace corvina
