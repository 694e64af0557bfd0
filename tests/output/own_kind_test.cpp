// A kind written here alone, one row and one row drawer that the product's
// table of kinds does not hold, goes through the product's entries to every
// output: its sheet (markup and items), RTF, text, OpenDocument, PDF, Moodle
// XML, GIFT and JSON. What the entries need of a kind must come from its row.
#include "output/odt.h"
#include "output/pdf.h"
#include "output/rtfreader.h"
#include "output/rtfwriter.h"
#include "output/zip.h"
#include "sheets/frame.h"
#include "sheets/json.h"
#include "sheets/quiz.h"
#include "sheets/sheet.h"
#include "tests/output/pdfwords.h"

#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {
namespace {

// Multiplication tables: three products of two factors from 2 to 9 a row,
// no product twice on a sheet.
struct Product {
    int a;
    int b;
};

std::string ProductText(const Product& p) {
    return std::to_string(p.a) + " x " + std::to_string(p.b);
}

RowBodies DrawTablesRow(Rng& rng, UsedItems& used, int /*level*/) {
    RowBodies row;
    for (int i = 0; i < 3; ++i) {
        const Product p = used.DrawUnused(
            [&] {
                return Product{rng.Between(2, 9), rng.Between(2, 9)};
            },
            [](const Product& c) { return std::to_string(c.a * c.b) + ":" + ProductText(c); });
        const std::string answer = std::to_string(p.a * p.b);
        row.question += (i ? TabString(2) : "") + ProductText(p) + " =";
        row.correction +=
            (i ? TabString(2) : "") + ProductText(p) + " = <cf=jaune>" + answer + "<cf=auto>";
        row.items.push_back(ItemOf(ProductText(p), answer));
    }
    row.question += "<br>";
    row.correction += "<br>";
    return row;
}

std::string_view TablesLevelDescription(int level) {
    return level == kLevelStandard ? "Tables de 2 à 9" : "";
}

const KindInfo kTables{
    // A value that no row of the product's table has.
    .kind = static_cast<Kind>(kKindCount + 7),
    .prefix = "TM_",
    .testLetters = {},
    .name = "tables",
    .caption = "Tables",
    .description = "multiplication tables",
    .header = {kTitleClose, "<br><ce=noir><te=18><arial><br>"},
    .instruction = {},
    .testInstruction = "Calculer le produit",
    .drawRow = DrawTablesRow,
    .rowItems = 3,
    .drawFair = nullptr,
    .fairLevel = nullptr,
    .levelDescription = TablesLevelDescription,
};

constexpr std::string_view kRef = "TM_123456";

Sheet TablesSheet() {
    SheetSettings settings;
    settings.questions = 5;
    settings.instruction = std::string(DefaultInstruction(kTables));
    return GenerateSheet(kTables, settings, kRef);
}

// The product an item asks, by the test's own arithmetic: "7 x 8" is 56.
int ProductOf(const std::string& question) {
    const std::size_t x = question.find(" x ");
    return std::stoi(question.substr(0, x)) * std::stoi(question.substr(x + 3));
}

std::vector<Item> AllItems(const Sheet& sheet) {
    std::vector<Item> all;
    for (const std::vector<Item>& row : sheet.items)
        all.insert(all.end(), row.begin(), row.end());
    return all;
}

TEST(OwnKind, DrawsItsSheetFromItsRowAlone) {
    const Sheet sheet = TablesSheet();
    EXPECT_EQ(sheet.ref, kRef);
    EXPECT_EQ(sheet.level, kLevelStandard);
    ASSERT_EQ(sheet.items.size(), 5u);
    std::set<std::string> questions;
    for (const std::vector<Item>& row : sheet.items) {
        ASSERT_EQ(row.size(), 3u);
        for (const Item& item : row) {
            EXPECT_EQ(item.a, std::to_string(ProductOf(item.q))) << item.q;
            EXPECT_TRUE(questions.insert(item.q).second) << item.q << " twice";
        }
    }
    EXPECT_EQ(sheet.question.substr(0, 32), "<te=24>TM_123456 - <b><u>Nom :  ");
    EXPECT_NE(sheet.question.find("</u></b><br><br>Calculer<br><ce=noir><te=18>"),
              std::string::npos);
    EXPECT_NE(sheet.correction.find(" - Corrigé - "), std::string::npos);
    // The same code gives the same sheet.
    EXPECT_EQ(TablesSheet().items, sheet.items);
    EXPECT_EQ(LevelDescription(kTables, kLevelStandard), "Tables de 2 à 9");
    EXPECT_EQ(QuizInstruction(kTables, "Calculer"), "Calculer le produit");
}

TEST(OwnKind, RefusesCodesThatAreNotItsOwn) {
    // A kind without draws by classes has no codes of the second form.
    for (const std::string_view ref : {"TM_12345", "P1_123456", "TMF2_123456", "TM_12345a"})
        EXPECT_THROW(GenerateSheet(kTables, {}, ref), std::invalid_argument) << ref;
    EXPECT_NO_THROW(GenerateSheet(kTables, {}, "TMA_123456"));
}

// The words of every side of the sheet, in each format made from its
// document, hold its code and every item's answer.
class OwnKindFiles : public ::testing::Test {
protected:
    const Sheet sheet = TablesSheet();
    const std::vector<Item> items = AllItems(sheet);

    // `text` with no-break blanks as blanks, as a reader sees them.
    void ExpectAnswersIn(std::string text, const char* format) const {
        for (std::size_t at; (at = text.find("\xC2\xA0")) != std::string::npos;)
            text.replace(at, 2, " ");
        EXPECT_NE(text.find(kRef), std::string::npos) << format;
        for (const Item& item : items)
            EXPECT_NE(text.find(item.q + " = " + item.a), std::string::npos)
                << format << ": " << item.q;
    }
};

// At either print size: large print lays a row out anew.
TEST_F(OwnKindFiles, TextAndRtfHoldTheItems) {
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large print" : "normal print");
        const SheetStyle style{large};
        ExpectAnswersIn(WritePlainText(*MarkupDocument(sheet.correction, style)).toStdString(),
                        "txt");
        const QByteArray rtf = WriteRtf(*MarkupDocument(sheet.correction, style));
        EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
        QTextDocument read;
        ReadRtf(rtf, &read);
        ExpectAnswersIn(read.toPlainText().toStdString(), "rtf");
    }
}

TEST_F(OwnKindFiles, OpenDocumentHoldsTheItems) {
    QByteArray odt;
    ASSERT_TRUE(RenderOdt(*MarkupDocument(sheet.correction), &odt));
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ReadZip(odt, &entries));
    // The text of the body: its elements left out, as each item's single
    // blanks are written as they are.
    std::string text;
    for (const ZipEntry& e : entries) {
        if (e.name != QLatin1String("content.xml"))
            continue;
        bool inTag = false;
        for (const char c : e.data) {
            if (c == '<' || c == '>')
                inTag = c == '<';
            else if (!inTag)
                text += c;
        }
    }
    ExpectAnswersIn(text, "odt");
}

TEST_F(OwnKindFiles, PdfShowsTheItems) {
    if (!test_support::HavePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    MarkupPdf file;
    file.path = dir.filePath(QStringLiteral("TM_123456_Cor.pdf"));
    file.title = QStringLiteral("TM_123456_Cor");
    file.markups = {sheet.correction};
    WriteFailure failure;
    ASSERT_TRUE(WriteMarkupPdfs({file}, &failure)) << failure.file.path.toStdString();
    std::string words;
    for (const test_support::PdfPage& page : test_support::PdfWords(file.path)) {
        for (const test_support::PdfWord& w : page.words)
            words += w.text.toStdString() + " ";
    }
    ExpectAnswersIn(words, "pdf");
}

TEST_F(OwnKindFiles, QuizzesAskEveryItem) {
    const QuizVersion quiz = QuizOfSheet(sheet, QuizInstruction(kTables, "Calculer"));
    EXPECT_EQ(quiz.category, "Vexalor/TM_123456");
    ASSERT_EQ(quiz.questions.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(quiz.questions[i].answer, items[i].a);
        EXPECT_NE(quiz.questions[i].html.find("Calculer le produit"), std::string::npos);
    }
    EXPECT_EQ(quiz.questions[4].name, "TM_123456 2b");
    const std::string xml = MoodleXml({quiz});
    const std::string gift = Gift({quiz});
    for (const Item& item : items) {
        const std::string answer = std::to_string(ProductOf(item.q));
        EXPECT_NE(xml.find("<text>" + answer + "</text>"), std::string::npos) << item.q;
        EXPECT_NE(gift.find("{#" + answer + ":0}"), std::string::npos) << item.q;
    }
}

TEST_F(OwnKindFiles, JsonNamesTheKindFromItsRow) {
    const std::string json = SheetJson(kTables, sheet);
    EXPECT_EQ(json.substr(0, 35), "{\"kind\":\"tables\",\"ref\":\"TM_123456\",");
    EXPECT_EQ(json.back(), '\n');
    for (const Item& item : items) {
        EXPECT_NE(json.find("{\"q\":\"" + item.q + "\",\"a\":\"" + item.a + "\"}"),
                  std::string::npos);
    }
}

} // namespace
} // namespace vx
