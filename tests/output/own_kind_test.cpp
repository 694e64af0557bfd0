// A kind written here alone, one row and one row drawer that the product's
// table of kinds does not hold, goes through the product's entries to every
// output: its sheet (markup and items), then every format of the table of
// formats as `vexalor-cli sheet` writes it (RTF, text, OpenDocument, PDF,
// Moodle XML, GIFT, JSON). What the entries need of a kind comes from its row.
#include "output/formats.h"
#include "output/zip.h"
#include "sheets/frame.h"
#include "sheets/quiz.h"
#include "sheets/sheet.h"
#include "tests/output/pdfwords.h"
#include "tests/support/rtfreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>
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

// What a reader of each format sees of the file or the stream written: the
// text of the correction's document, the quiz or the JSON lines.
std::string FileBytes(const Written& written, std::string_view suffix) {
    for (const QString& path : written.paths) {
        if (path.endsWith(
                QString::fromUtf8(suffix.data(), static_cast<qsizetype>(suffix.size())))) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
        }
    }
    return {};
}

std::string RtfText(const Written& written, const QByteArray&) {
    QTextDocument read;
    ReadRtf(QByteArray::fromStdString(FileBytes(written, "_Cor.rtf")), &read);
    return read.toPlainText().toStdString();
}

// Windows-1252; the items are ASCII but for their no-break blanks.
std::string TxtText(const Written& written, const QByteArray&) {
    return QString::fromLatin1(FileBytes(written, "_Cor.txt")).toStdString();
}

// The text of the body, its elements left out: each item's single blanks
// are written as they are.
std::string OdtText(const Written& written, const QByteArray&) {
    std::vector<ZipEntry> entries;
    if (!ReadZip(QByteArray::fromStdString(FileBytes(written, "_Cor.odt")), &entries))
        return {};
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
    return text;
}

std::string PdfText(const Written& written, const QByteArray&) {
    std::string words;
    for (const QString& path : written.paths) {
        if (!path.endsWith(QLatin1String("_Cor.pdf")))
            continue;
        for (const test_support::PdfPage& page : test_support::PdfWords(path)) {
            for (const test_support::PdfWord& w : page.words)
                words += w.text.toStdString() + " ";
        }
    }
    return words;
}

std::string QuizText(const Written& written, const QByteArray&) {
    return written.paths.size() == 1 ? FileBytes(written, "") : std::string();
}

std::string StreamText(const Written&, const QByteArray& stream) {
    return stream.toStdString();
}

// What each format must hold for an item, its answer by the test's own
// arithmetic.
std::string Corrected(const Item& item) {
    return item.q + " = " + std::to_string(ProductOf(item.q));
}
std::string MoodleAnswer(const Item& item) {
    return "<text>" + std::to_string(ProductOf(item.q)) + "</text>";
}
std::string GiftAnswer(const Item& item) {
    return "{#" + std::to_string(ProductOf(item.q)) + ":0}";
}
std::string HtmlAnswer(const Item& item) {
    return "data-answer=\"" + std::to_string(ProductOf(item.q)) + "\"";
}
std::string JsonItem(const Item& item) {
    return "{\"q\":\"" + item.q + "\",\"a\":\"" + std::to_string(ProductOf(item.q)) + "\"}";
}

struct FormatCase {
    std::string_view name;
    std::string (*text)(const Written& written, const QByteArray& stream);
    std::string (*expected)(const Item& item);
};
constexpr FormatCase kFormatCases[] = {
    {"json", StreamText, JsonItem}, {"rtf", RtfText, Corrected},
    {"pdf", PdfText, Corrected},    {"txt", TxtText, Corrected},
    {"odt", OdtText, Corrected},    {"moodle", QuizText, MoodleAnswer},
    {"gift", QuizText, GiftAnswer}, {"html", QuizText, HtmlAnswer},
};

// Every format of `vexalor-cli sheet`, through its row of the table of
// formats, as the command writes it: the code, and every item with its
// answer, at each print size a format has.
TEST(OwnKindFiles, EveryFormatOfTheSheetCommandHoldsTheItems) {
    const std::vector<Sheet> sheets = {TablesSheet()};
    const std::vector<Item> items = AllItems(sheets[0]);
    for (const FormatInfo& format : Formats()) {
        if (!format.sheet.offered())
            continue;
        const auto* c = std::find_if(std::begin(kFormatCases), std::end(kFormatCases),
                                     [&](const FormatCase& f) { return f.name == format.name; });
        ASSERT_NE(c, std::end(kFormatCases)) << "no reader for " << format.name;
        if (format.name == "pdf" && !test_support::HavePdfToText())
            continue;
        for (const bool large : {false, true}) {
            if (large && !format.laysOutPages)
                continue;
            SCOPED_TRACE(std::string(format.name) + (large ? " large" : ""));
            QTemporaryDir dir;
            MemorySink stream;
            OutputPlace place;
            place.folder = dir.path();
            place.style.large = large;
            place.stream = &stream;
            const Written written =
                format.writeSheets(format, {&kTables, "Calculer", &sheets}, place);
            ASSERT_EQ(written.outcome, Written::Outcome::Done);
            std::string text = c->text(written, stream.bytes);
            for (std::size_t at; (at = text.find("\xC2\xA0")) != std::string::npos;)
                text.replace(at, 2, " ");
            EXPECT_NE(text.find(kRef), std::string::npos);
            for (const Item& item : items)
                EXPECT_NE(text.find(c->expected(item)), std::string::npos) << c->expected(item);
        }
    }
}

// A quiz asks the kind's own instruction for tests, from its row.
TEST(OwnKindFiles, QuizzesAskTheRowsInstruction) {
    const Sheet sheet = TablesSheet();
    const QuizVersion quiz = QuizOfSheet(sheet, QuizInstruction(kTables, "Calculer"));
    EXPECT_EQ(quiz.category, "Vexalor/TM_123456");
    ASSERT_EQ(quiz.questions.size(), AllItems(sheet).size());
    EXPECT_EQ(quiz.questions[4].name, "TM_123456 2b");
    for (const QuizQuestion& q : quiz.questions)
        EXPECT_NE(q.html.find("Calculer le produit"), std::string::npos) << q.name;
}

} // namespace
} // namespace vx
