/*
 * Tests opening tables from single entries up to the loaded service: splitting names, counting
 * half-moves, parsing tab-separated text, then grouping and filtering by volume. The service tests
 * write small tables into a temporary folder and point an AssetLoader at it, so the expected
 * groups follow from the rows written here. The tables have to be on disk before the service is
 * first asked for data, because loading needs all five.
 */
#include "infrastructure/services/eco_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace corvina {
namespace {

TEST(EcoOpening, DerivedNames) {
    // The name splits at its first colon and both parts are trimmed, so later colons stay in the
    // variation: "Ruy Lopez:  Closed: Chigorin " gives "Ruy Lopez" and "Closed: Chigorin". With
    // nothing before the colon, as in ":X", the whole text remains the main name.
    const struct {
        const char* name;
        const char* main;
        const char* variation;
    } cases[] = {
        {"French Defense: Advance Variation", "French Defense", "Advance Variation"},
        {"Sicilian Defense", "Sicilian Defense", ""},
        {":X", ":X", ""},
        {"Ruy Lopez:  Closed: Chigorin ", "Ruy Lopez", "Closed: Chigorin"},
    };
    for (const auto& c : cases) {
        const EcoOpening line{"C00", c.name, ""};
        EXPECT_EQ(line.mainName(), c.main) << c.name;
        EXPECT_EQ(line.variationName(), c.variation) << c.name;
    }
}

TEST(EcoOpening, PlyCountSkipsMoveNumbers) {
    // Of the six tokens, "1." and "2." are move numbers, which leaves four half-moves.
    EXPECT_EQ((EcoOpening{"B50", "", "1. e4 c5 2. Nf3 d6"}.plyCount()), 4);
    // Tabs, line breaks and runs of spaces separate tokens without adding empty ones to the count.
    EXPECT_EQ((EcoOpening{"B50", "", "  1. e4\t c5 \n"}.plyCount()), 2);
    EXPECT_EQ((EcoOpening{"A00", "", ""}.plyCount()), 0);
}

TEST(EcoService, ParseTableSkipsHeaderBlankAndShortLines) {
    const auto lines = EcoService::parseTable(
        "eco\tname\tpgn\r\n"
        "A00\tPolish Opening\t1. b4\r\n"
        "\r\n"
        "A01\tTwo fields only\n"
        "A02\t Bird Opening \t 1. f4 \textra\tmore\n"
        "A03\tName\t\n");  // the trailing tab is trimmed away, leaving two fields
    // Of the five lines after the header, only A00 and A02 have three usable fields. A02 also
    // shows that fields are trimmed and that those past the third are ignored.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (EcoOpening{"A00", "Polish Opening", "1. b4"}));
    EXPECT_EQ(lines[1], (EcoOpening{"A02", "Bird Opening", "1. f4"}));
    EXPECT_TRUE(EcoService::parseTable("only a header\n").empty());
}

class EcoServiceFiles : public ::testing::Test {
  protected:
    QTemporaryDir root;

    // Replaces the whole file on each call and puts a header in front, since the parser drops the
    // first line and would otherwise lose a row.
    void writeTable(const char* file, const std::string& body) {
        QDir().mkpath(root.path() + "/assets/eco");
        QFile f(root.path() + "/assets/eco/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string text = "eco\tname\tpgn\n" + body;
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    // Other tests lean on the odd rows here: in c.tsv a second C02 row follows a C03 row, and a
    // B02 row sits outside its letter's file. d.tsv has only a header, which counts as a loaded
    // table without rows.
    void writeAll() {
        writeTable("a.tsv", "A00\tPolish Opening\t1. b4\n");
        writeTable("b.tsv", "B01\tScandinavian Defense\t1. e4 d5\n");
        writeTable("c.tsv",
                   "C02\tFrench Defense: Advance Variation\t1. e4 e6 2. d4 d5 3. e5\n"
                   "C03\tFrench Defense: Tarrasch Variation\t1. e4 e6 2. d4 d5 3. Nd2\n"
                   "C02\tFrench Defense: Advance, Milner-Barry\t1. e4 e6 2. d4 d5 3. e5 c5\n"
                   "B02\tAlekhine Defense\t1. e4 Nf6\n");
        writeTable("d.tsv", "");
        writeTable("e.tsv", "E00\tIndian Game\t1. d4 Nf6 2. c4 e6\n");
    }
};

TEST_F(EcoServiceFiles, GroupsByCodeAndMainNameInFirstAppearanceOrder) {
    writeAll();
    EcoService service{AssetLoader(root.path())};
    const auto all = service.loadAll();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 7u);

    const auto groups = service.grouped();
    ASSERT_TRUE(groups);
    std::vector<std::pair<std::string, std::size_t>> shape;
    for (const auto& g : *groups) shape.emplace_back(g.eco + " " + g.name, g.openings.size());
    // Seven rows make six groups, because the key is the code together with the main name. The two
    // C02 rows join although C03 stands between them, while C03 stays apart despite sharing the
    // main name. A group takes the place of its first row.
    EXPECT_EQ(shape,
              (std::vector<std::pair<std::string, std::size_t>>{{"A00 Polish Opening", 1},
                                                                {"B01 Scandinavian Defense", 1},
                                                                {"C02 French Defense", 2},
                                                                {"C03 French Defense", 1},
                                                                {"B02 Alekhine Defense", 1},
                                                                {"E00 Indian Game", 1}}));
    // Rows keep their order within a group, so the later C02 row is at index 1.
    EXPECT_EQ((*groups)[2].openings[1].variationName(), "Advance, Milner-Barry");
    EXPECT_EQ(service.grouped(), groups);  // cached, not rebuilt
}

TEST_F(EcoServiceFiles, VolumeFollowsTheCodeNotTheFile) {
    writeAll();
    EcoService service{AssetLoader(root.path())};
    const auto b = service.byVolume("B");
    ASSERT_TRUE(b);
    ASSERT_EQ(b->size(), 2u);
    EXPECT_EQ((*b)[0].eco, "B01");
    EXPECT_EQ((*b)[1].eco, "B02");  // read from c.tsv
    // A volume without openings is a successful, empty answer, unlike the failed load in the next
    // test. Letters are matched by case, so "b" finds nothing.
    EXPECT_TRUE(service.byVolume("D")->empty());
    EXPECT_TRUE(service.byVolume("b")->empty());
}

TEST_F(EcoServiceFiles, MissingTableFailsAndIsRetriedLater) {
    writeAll();
    QFile::remove(root.path() + "/assets/eco/d.tsv");
    EcoService service{AssetLoader(root.path())};
    EXPECT_FALSE(service.loadAll());
    EXPECT_FALSE(service.grouped());
    // One missing table fails every query, even for volume A, whose own file is present.
    EXPECT_FALSE(service.byVolume("A"));
    writeTable("d.tsv", "D00\tQueen's Pawn Game\t1. d4 d5\n");
    // The same service object now succeeds, so a failed load must not be remembered the way a good
    // one is.
    ASSERT_TRUE(service.byVolume("D"));
    EXPECT_EQ(service.byVolume("D")->size(), 1u);
}

TEST(EcoService, Volumes) {
    EXPECT_EQ(EcoService::volumes(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(EcoService::volumeDescription("C"), "Open Games & French Defense");
    EXPECT_EQ(EcoService::volumeDescription("E"), "Indian Defenses (d4 Nf6)");
    // An unknown or empty volume gives an empty description and not an error.
    EXPECT_EQ(EcoService::volumeDescription("F"), "");
    EXPECT_EQ(EcoService::volumeDescription(""), "");
}

}  // namespace
}  // namespace corvina
