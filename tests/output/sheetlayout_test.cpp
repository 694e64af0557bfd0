// The pages of class sets as a teacher gets them, read back from the PDF's
// word positions (pdftotext -bbox): no item (a question and its answer) is
// split over two lines, and the k-th item of every row of every version
// starts at one x; at normal and large print; in our PDF and in a saved RTF
// as LibreOffice lays it out.
#include "markup/markup.h"
#include "output/markupdocument.h"
#include "output/pages.h"
#include "output/pdf.h"
#include "output/rtfwriter.h"
#include "output/sheetlayout.h"
#include "sheets/evaluation.h"
#include "sheets/frame.h"
#include "sheets/sheet.h"
#include "tests/output/libreoffice.h"
#include "tests/output/pdfwords.h"
#include "tests/support/ci_skip.h"
#include "tests/support/rtfreader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace vx {
namespace {

struct Word {
    double x0, y0, x1, y1;
    QString text;
    double centre() const { return (y0 + y1) / 2; }
};

using Line = std::vector<Word>; // left to right

// The lines of each page: words whose middles lie within a few points of
// each other (a raised exponent sits a little higher than its base), the
// running line at the foot left out.
std::vector<std::vector<Line>> PdfLines(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(120000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<std::vector<Line>> pages;
    for (const QString& page : html.split(QStringLiteral("<page ")).mid(1)) {
        std::vector<Word> words;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5)});
        }
        std::sort(words.begin(), words.end(),
                  [](const Word& a, const Word& b) { return a.centre() < b.centre(); });
        std::vector<Line> lines;
        double top = -100;
        for (const Word& w : words) {
            if (w.centre() - top > 4.5) {
                lines.emplace_back();
                top = w.centre();
            }
            lines.back().push_back(w);
        }
        if (!lines.empty())
            lines.pop_back(); // the running line
        for (Line& line : lines)
            std::sort(line.begin(), line.end(),
                      [](const Word& a, const Word& b) { return a.x0 < b.x0; });
        pages.push_back(std::move(lines));
    }
    return pages;
}

// The items of a line: runs of words parted by more than a double blank.
std::vector<double> ItemStarts(const Line& line, std::size_t from, double gap) {
    std::vector<double> starts;
    for (std::size_t i = from; i < line.size(); ++i) {
        if (i == from || line[i].x0 - line[i - 1].x1 > gap)
            starts.push_back(line[i].x0);
    }
    return starts;
}

// What a file of sheets of one kind and side must show.
struct Expected {
    int items;   // per row
    int perLine; // per line
    double gap;  // the least room between two items, more than any blank inside one
};

// Reads every row of the file and checks it against what its section must
// show (a sheet is one section; a test's "Exercice k (p points)" line starts
// section k); the k-th item start of every line of section s goes into
// starts[s][k].
void CheckSectionRows(const QString& pdf, const std::vector<Expected>& sections,
                      std::vector<std::map<int, std::vector<double>>>* starts, int* rows) {
    static const QRegularExpression number(QStringLiteral("^\\d+°\\)$"));
    static const QRegularExpression separator(QStringLiteral("^-+$"));
    static const QRegularExpression heading(
        QStringLiteral("^Exercice(\\d+)\\([\\d,.]+points?\\)$"));
    starts->resize(sections.size());
    std::size_t section = 0;
    int remaining = 0; // items of the current row not yet seen (a row may go on overleaf)
    int row = 0;
    for (const std::vector<Line>& page : PdfLines(pdf)) {
        for (const Line& line : page) {
            const bool isRow = number.match(line.front().text).hasMatch();
            if (separator.match(line.front().text).hasMatch()) {
                EXPECT_EQ(line.size(), 1u) << "a separator on one line";
                EXPECT_EQ(remaining, 0) << "row " << row << " lacks items";
                continue;
            }
            if (!isRow && remaining == 0) {
                QString text;
                for (const Word& w : line)
                    text += w.text;
                if (const auto m = heading.match(text); m.hasMatch())
                    section = m.captured(1).toUInt() - 1;
                continue; // the header
            }
            if (isRow) {
                EXPECT_EQ(remaining, 0) << "row " << row << " lacks items";
                row = line.front().text.section(QStringLiteral("°"), 0, 0).toInt();
                ++*rows;
            }
            if (section >= sections.size()) {
                ADD_FAILURE() << "a row of section " << section + 1 << " of " << sections.size();
                return;
            }
            const Expected& expected = sections[section];
            if (isRow)
                remaining = expected.items;
            const std::vector<double> found = ItemStarts(line, isRow ? 1 : 0, expected.gap);
            EXPECT_EQ(static_cast<int>(found.size()), std::min(expected.perLine, remaining))
                << "row " << row << " of section " << section + 1 << " of " << pdf.toStdString()
                << " at y " << line.front().y0;
            for (std::size_t k = 0; k < found.size(); ++k)
                (*starts)[section][static_cast<int>(k)].push_back(found[k]);
            remaining -= static_cast<int>(found.size());
        }
    }
}

void CheckRows(const QString& pdf, const Expected& expected,
               std::map<int, std::vector<double>>* starts, int* rows) {
    std::vector<std::map<int, std::vector<double>>> bySection;
    CheckSectionRows(pdf, {expected}, &bySection, rows);
    *starts = bySection.front();
}

Expected ExpectedOf(Kind kind, int level, bool correction, bool large) {
    const int items = kind == Kind::Puiss1 ? 4 : kind == Kind::Regles ? 3 : 2;
    int perLine = items;
    if (large) {
        const bool powersOfTen = kind == Kind::P10Nb || kind == Kind::NbP10;
        if (kind == Kind::Regles)
            perLine = correction ? 2 : 3;
        else if (correction && (kind == Kind::Puiss2 || (powersOfTen && level == kLevelDeep)))
            perLine = 1;
        else
            perLine = 2;
    }
    return {items, perLine, large ? 10.5 : 7};
}

void ExpectColumns(const std::map<int, std::vector<double>>& starts) {
    for (const auto& [k, xs] : starts) {
        const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
        EXPECT_LE(*hi - *lo, 3.0) << "item " << k + 1 << " starts from " << *lo << " to " << *hi;
    }
}

bool HavePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The sheets laid out: every exercise kind at the standard level and at
// Approfondi, whose items are the widest (four significant digits far from
// the unit, chains of rules).
struct Set {
    Kind kind;
    int level;
};

std::vector<Set> Sets() {
    std::vector<Set> sets;
    for (const KindInfo& info : Kinds()) {
        if (IsExercise(info.kind)) {
            sets.push_back({info.kind, kLevelStandard});
            sets.push_back({info.kind, kLevelDeep});
        }
    }
    return sets;
}

QString Name(const Set& set) {
    const std::string_view name = KindName(set.kind);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) +
           (set.level == kLevelStandard ? QString() : QStringLiteral("-level%1").arg(set.level));
}

// An item as the tests write it from the document's own characters: a
// raised character as its superscript character, a hyphen before a digit
// as a minus sign, no-break blanks as blanks and a run of blanks as one.
QString PrintedItem(const QTextBlock& block, int start, int end) {
    static const std::map<QChar, QChar> kRaised = {
        {u'0', u'⁰'}, {u'1', u'¹'}, {u'2', u'²'}, {u'3', u'³'}, {u'4', u'⁴'},
        {u'5', u'⁵'}, {u'6', u'⁶'}, {u'7', u'⁷'}, {u'8', u'⁸'}, {u'9', u'⁹'},
        {u'-', u'⁻'}, {u'(', u'⁽'}, {u')', u'⁾'}};
    const QString text = block.text();
    QString out;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const bool raised = f.charFormat().verticalAlignment() == QTextCharFormat::AlignSuperScript;
        for (int i = f.position() - block.position();
             i < f.position() - block.position() + f.length(); ++i) {
            if (i < start || i >= end)
                continue;
            QChar c = text[i] == QChar(0x00A0) ? QChar(u' ') : text[i];
            if (raised && kRaised.count(c))
                c = kRaised.at(c);
            else if (c == u'-' && i + 1 < end && text[i + 1].isDigit())
                c = QChar(0x2212);
            if (c == u' ' && out.endsWith(u' '))
                continue;
            out += c;
        }
    }
    return out;
}

// A side of a sheet or test against its items: each row's spans hold its
// items' text ("Q =", or "Q = A" with the answer), and laid out, the row is
// its number and those items, one a tab stop.
void ExpectSpansHoldItems(const Sheet& sheet, Side side) {
    const std::vector<SheetLine>& lines = sheet.Lines(side);
    QTextDocument read;
    ReadMarkup(JoinedMarkup(sheet, side), &read);
    const std::unique_ptr<QTextDocument> laid = SheetDocument(sheet, side, {});
    ASSERT_EQ(read.blockCount(), static_cast<int>(lines.size()));
    ASSERT_EQ(laid->blockCount(), static_cast<int>(lines.size()));
    std::size_t row = 0;
    QTextBlock a = read.begin();
    QTextBlock b = laid->begin();
    for (const SheetLine& line : lines) {
        if (line.role == LineRole::Row) {
            ASSERT_LT(row, sheet.items.size());
            const std::vector<Item>& items = sheet.items[row++];
            ASSERT_EQ(line.items.size(), items.size()) << a.text().toStdString();
            QStringList fields = {a.text().left(line.numberEnd)};
            for (std::size_t k = 0; k < items.size(); ++k) {
                const Item& item = items[k];
                const std::string expected =
                    side == Side::Question ? item.q + " =" : item.q + " = " + item.a;
                const QString found = PrintedItem(a, line.items[k].start, line.items[k].end);
                EXPECT_EQ(found.toStdString(), expected) << a.text().toStdString();
                fields << a.text().mid(line.items[k].start,
                                       line.items[k].end - line.items[k].start);
            }
            EXPECT_EQ(b.text().remove(QChar(0x2028)), fields.join(u'\t'));
        }
        a = a.next();
        b = b.next();
    }
    EXPECT_EQ(row, sheet.items.size());
}

TEST(SheetLayout, ItemSpansHoldTheItemsOfEveryKindAndLevel) {
    Rng rng(77);
    for (const KindInfo& info : Kinds()) {
        for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
            for (const Notation notation : {Notation::Point, Notation::French}) {
                SheetSettings settings;
                settings.questions = 40;
                settings.level = level;
                settings.notation = notation;
                settings.spacing = level - 1;
                const Sheet sheet = NewSheet(info.kind, settings, rng);
                SCOPED_TRACE(sheet.ref);
                for (const Side side : {Side::Question, Side::Correction}) {
                    if (!sheet.Markup(side).empty())
                        ExpectSpansHoldItems(sheet, side);
                }
            }
        }
    }
    // A test's sections one after the other, each of its kind.
    for (const TestForm form : {TestForm::Rows, TestForm::Fair}) {
        for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
            TestPlan plan;
            plan.form = form;
            for (const KindInfo& info : Kinds()) {
                if (IsExercise(info.kind))
                    plan.sections.push_back({info.kind, level, 7, 4, {}});
            }
            Rng session(static_cast<std::uint64_t>(level) * 10 + static_cast<int>(form));
            const TestVersion version =
                GenerateTest(plan, DrawTestReferences(plan, 1, session).front(), "Léa");
            SCOPED_TRACE(version.ref);
            for (const Side side : {Side::Question, Side::Correction})
                ExpectSpansHoldItems(version, side);
        }
    }
}

// A kind written here alone, its row and its drawer: three doubles a row.
RowBodies DrawDoubles(Rng& rng, UsedItems& used, int) {
    RowBodies row;
    for (int k = 0; k < 3; ++k) {
        const int n = used.DrawUnused([&rng] { return rng.Between(10, 99); },
                                      [](int v) { return std::to_string(v); });
        const std::string asked = std::to_string(n) + " x 2";
        if (k > 0) {
            row.question += TabString(2);
            row.correction += TabString(2);
        }
        AppendItem(row.question, row.questionItems, asked + " =");
        AppendItem(row.correction, row.correctionItems,
                   asked + " = <cf=jaune>" + std::to_string(2 * n));
        row.correction += "<cf=auto>";
        row.items.push_back(ItemOf(asked, std::to_string(2 * n)));
    }
    row.question += "<br>";
    row.correction += "<br>";
    return row;
}

// A kind of its own row is laid out from the facts its row and its cells
// give: its spans, and its items per line at large print.
TEST(SheetLayout, AKindOfItsOwnRowLaysOutByItsRowsFacts) {
    const KindInfo doubles{
        .kind = static_cast<Kind>(kKindCount),
        .prefix = "D_",
        .testLetters = {},
        .name = "doubles",
        .caption = "Doubles",
        .description = "doubles",
        .header = {"</u></b><br><br>", "<br><ce=noir><te=18><arial><br>"},
        .instruction = "Doubler",
        .testInstruction = "Doubler",
        .drawRow = DrawDoubles,
        .rowItems = 3,
        .drawFair = nullptr,
        .fairLevel = nullptr,
        .levelDescription = nullptr,
        .largeAnswerItems = {1, 1, 1},
    };
    SheetSettings settings;
    settings.questions = 6;
    settings.instruction = "Doubler";
    settings.notation = Notation::French;
    const Sheet sheet = GenerateSheet(doubles, settings, "D_123456");
    ASSERT_EQ(sheet.items.size(), 6u);
    for (const Side side : {Side::Question, Side::Correction})
        ExpectSpansHoldItems(sheet, side);
    const Item& first = sheet.items.front().front();
    for (const bool large : {false, true}) {
        for (const Side side : {Side::Question, Side::Correction}) {
            SCOPED_TRACE(std::string(large ? "large " : "") +
                         (side == Side::Correction ? "correction" : "questions"));
            const std::unique_ptr<QTextDocument> doc = SheetDocument(sheet, side, {large});
            EXPECT_EQ(doc->metaInformation(QTextDocument::DocumentTitle),
                      side == Side::Correction ? "D_123456 - Corrigé" : "D_123456");
            // The row's facts: at large print one item with its answer a
            // line, three without.
            const QString row = doc->findBlock(doc->find(QStringLiteral("1°)")).position()).text();
            EXPECT_EQ(row.count(QChar(0x2028)), large && side == Side::Correction ? 2 : 0);
            const QByteArray text = WritePlainText(*doc);
            const std::string shown =
                side == Side::Correction ? first.q + " = " + first.a : first.q + " =";
            // In Windows-1252, as a text file holds it.
            EXPECT_TRUE(text.contains(QString::fromStdString("1°)\t" + shown).toLatin1()))
                << text.left(400).toStdString();
        }
    }
}

// What a teacher types is laid out as text wherever it stands, however it
// reads: a title or an instruction like a row ("1°) Nom") or a separator,
// a section's instruction like the next section's heading, a pupil whose
// name reads like the name line's own words.
TEST(SheetLayout, TypedTextIsLaidOutAsText) {
    const std::string hyphens(300, '-');
    struct Case {
        const char* what;
        std::string title;
        std::string instruction;
        std::string pupil; // a test's; none for a sheet
    };
    const std::vector<Case> cases = {
        {"title like a row", "1°) Nom", "Calculer", ""},
        {"instruction like a row", "Contrôle", "1°) Nom   Prénom", ""},
        {"instruction of hyphens", "Contrôle", hyphens, ""},
        {"title of hyphens", hyphens, "Calculer", ""},
        {"test: instruction like a row", "Évaluation", "12°) x   y", "Léa"},
        {"test: instruction of hyphens", "Évaluation", hyphens, "Léa"},
        {"test: instruction like the next heading", "Évaluation", "Exercice 2 (3 points)", "Léa"},
        {"test: pupil like the name line", "Évaluation", "", "Prénom : Léa"},
        {"test: pupil like a heading", "Nom : X", "", "Exercice 1 (5 points)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool test = std::string_view(c.what).starts_with("test");
        Sheet sheet;
        if (test) {
            TestPlan plan;
            plan.header.title = c.title;
            plan.sections = {{Kind::Regles, kLevelStandard, 9, 4, c.instruction},
                             {Kind::Decomp, kLevelStandard, 4, 4, {}}};
            sheet = GenerateTest(plan, DrawTestReference(plan.sections, *std::make_unique<Rng>(5)),
                                 c.pupil);
        } else {
            SheetSettings settings;
            settings.title = c.title;
            settings.instruction = c.instruction;
            sheet = GenerateSheet(Kind::Regles, settings, "R_070319");
        }
        for (const Side side : {Side::Question, Side::Correction}) {
            QTextDocument read;
            ReadMarkup(JoinedMarkup(sheet, side), &read);
            const std::unique_ptr<QTextDocument> laid = SheetDocument(sheet, side, {true});
            ASSERT_EQ(laid->blockCount(), read.blockCount());
            const auto typed = [&c](const QString& text) {
                for (const std::string* field : {&c.title, &c.instruction, &c.pupil}) {
                    if (!field->empty() && text.contains(QString::fromStdString(*field)))
                        return true;
                }
                return false;
            };
            int headings = 0;
            for (QTextBlock a = read.begin(), b = laid->begin(); a.isValid();
                 a = a.next(), b = b.next()) {
                const QString text = a.text();
                if (typed(text)) {
                    EXPECT_EQ(b.text(), text) << "laid out as no text is";
                    continue;
                }
                if (text.startsWith(QStringLiteral("Exercice "))) {
                    ++headings;
                    EXPECT_TRUE(b.blockFormat().boolProperty(kKeepWithNext)) << text.toStdString();
                } else if (!text.isEmpty() && text.front().isDigit()) {
                    // A row of rules at large print with its answers (and
                    // a test's copy, in its correction's columns): two
                    // items a line, 2 + 1; without, three.
                    const bool answers = test || side == Side::Correction;
                    const auto items = b.text().count(u'\t');
                    EXPECT_EQ(b.text().count(QChar(0x2028)), answers && items == 3 ? 1 : 0)
                        << b.text().toStdString();
                }
            }
            if (test) {
                EXPECT_EQ(headings, 2);
                const QString pupil = QString::fromStdString(c.pupil);
                EXPECT_TRUE(laid->metaInformation(QTextDocument::DocumentTitle)
                                .endsWith(QStringLiteral(" - Nom : ") + pupil));
            }
        }
    }
}

TEST(SheetLayout, ClassSetsKeepItemsWholeAndInColumns) {
    if (!HavePoppler())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    Rng rng(2026);
    for (const Set& set : Sets()) {
        for (const bool large : {false, true}) {
            SCOPED_TRACE(Name(set).toStdString() + (large ? " large" : " normal"));
            SheetSettings settings;
            settings.questions = 40;
            settings.notation = large ? Notation::French : Notation::Point;
            MarkupPdf questions, corrections;
            questions.path = dir.filePath(Name(set) + (large ? "-large.pdf" : ".pdf"));
            corrections.path = dir.filePath(Name(set) + (large ? "-large_Cor.pdf" : "_Cor.pdf"));
            for (const std::string& ref : DrawReferences(set.kind, 8, rng, set.level)) {
                const Sheet sheet = GenerateSheet(set.kind, settings, ref);
                questions.sheets.push_back(sheet);
                corrections.sheets.push_back(sheet);
            }
            corrections.side = Side::Correction;
            questions.style.large = corrections.style.large = large;
            WriteFailure failure;
            ASSERT_TRUE(WriteMarkupPdfs({questions, corrections}, &failure))
                << EnglishMessage(failure.file).toStdString();
            for (const bool correction : {false, true}) {
                SCOPED_TRACE(correction ? "correction" : "questions");
                std::map<int, std::vector<double>> starts;
                int rows = 0;
                CheckRows(correction ? corrections.path : questions.path,
                          ExpectedOf(set.kind, set.level, correction, large), &starts, &rows);
                EXPECT_EQ(rows, 8 * 40);
                ExpectColumns(starts);
            }
        }
    }
}

// The same sheets saved as RTF and laid out by LibreOffice, which must keep
// every item whole (no-break blanks) and start them at the tab stops.
TEST(SheetLayout, SavedRtfKeepsItemsWholeAndInColumnsInLibreOffice) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        VX_GTEST_NEEDS("soffice (libreoffice-writer-nogui)");
    if (!HavePoppler())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    QStringList files;
    struct Made {
        Kind kind;
        int level;
        bool correction;
        bool large;
        QString name;
    };
    std::vector<Made> made;
    for (const Set& set : Sets()) {
        SheetSettings settings;
        settings.questions = 40;
        settings.separator = 200; // the longest: still one line
        settings.notation = Notation::French;
        const Sheet sheet =
            GenerateSheet(set.kind, settings, ReferencePrefix(set.kind, set.level) + "551204");
        for (const bool large : {false, true}) {
            for (const bool correction : {false, true}) {
                SheetStyle style;
                style.large = large;
                const auto doc =
                    SheetDocument(sheet, correction ? Side::Correction : Side::Question, style);
                const QString name = QStringLiteral("%1%2%3").arg(Name(set), large ? "-large" : "",
                                                                  correction ? "_Cor" : "");
                QFile rtf(dir.filePath(name + ".rtf"));
                ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
                rtf.write(WriteRtf(*doc));
                files << rtf.fileName();
                made.push_back({set.kind, set.level, correction, large, name});
            }
        }
    }
    QString loErrors;
    ASSERT_TRUE(test_support::ConvertToPdf(soffice, QDir(dir.path()), files, &loErrors))
        << "LibreOffice did not finish";
    for (const Made& m : made) {
        SCOPED_TRACE(m.name.toStdString());
        const QString pdf = dir.filePath(QStringLiteral("lo/") + m.name + ".pdf");
        ASSERT_TRUE(QFile::exists(pdf)) << loErrors.toStdString();
        std::map<int, std::vector<double>> starts;
        int rows = 0;
        CheckRows(pdf, ExpectedOf(m.kind, m.level, m.correction, m.large), &starts, &rows);
        EXPECT_EQ(rows, 40);
        ExpectColumns(starts);
    }
}

// A graded test's sections are laid out as sheets of their kinds and levels:
// a test of every kind at each level (the kinds in another order at each),
// at normal and large print, its items whole and in the columns of their
// section, the copy's rows as many items a line as its correction's (whose
// answers make them wider: at large print the rules' three go 2 + 1 in
// both). The first section's instruction reads like the next section's
// heading, which must not move its rows to the next kind's columns (at
// level 1 the rules' three items, then decompositions' two).
TEST(SheetLayout, TestSectionsKeepItemsWholeAndInColumnsAsTheirSheets) {
    if (!HavePoppler())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    std::vector<Kind> kinds;
    for (const KindInfo& info : Kinds()) {
        if (IsExercise(info.kind))
            kinds.push_back(info.kind);
    }
    for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
        std::rotate(kinds.begin(), kinds.begin() + 2, kinds.end());
        TestPlan plan;
        for (const Kind kind : kinds) {
            TestSection section;
            section.kind = kind;
            section.level = level;
            section.questions = 8;
            plan.sections.push_back(section);
        }
        plan.sections.front().instruction = "Exercice 2 (suite)";
        Rng session(static_cast<std::uint64_t>(level));
        std::vector<TestVersion> versions;
        for (const std::string& ref : DrawTestReferences(plan.sections, 3, session))
            versions.push_back(GenerateTest(plan, ref));
        for (const bool large : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(level) + (large ? " large" : " normal"));
            MarkupPdf questions, corrections;
            const QString name = QStringLiteral("test%1%2").arg(level).arg(large ? "-large" : "");
            questions.path = dir.filePath(name + ".pdf");
            corrections.path = dir.filePath(name + "_Cor.pdf");
            questions.sheets.assign(versions.begin(), versions.end());
            corrections.sheets.assign(versions.begin(), versions.end());
            corrections.side = Side::Correction;
            questions.style.large = corrections.style.large = large;
            WriteFailure failure;
            ASSERT_TRUE(WriteMarkupPdfs({questions, corrections}, &failure))
                << EnglishMessage(failure.file).toStdString();
            for (const bool correction : {false, true}) {
                SCOPED_TRACE(correction ? "correction" : "questions");
                std::vector<Expected> expected;
                for (const TestSection& section : plan.sections)
                    expected.push_back(ExpectedOf(section.kind, level, true, large));
                std::vector<std::map<int, std::vector<double>>> starts;
                int rows = 0;
                CheckSectionRows(correction ? corrections.path : questions.path, expected, &starts,
                                 &rows);
                EXPECT_EQ(rows, 3 * 6 * 8);
                for (std::size_t s = 0; s < starts.size(); ++s) {
                    SCOPED_TRACE("section " + std::to_string(s + 1));
                    ExpectColumns(starts[s]);
                }
            }
        }
    }
}

// The running line of a test's pages holds its code, " - Corrigé" on the
// correction, the pupil (here room for the name) and the page: the code of
// eight sections (87 characters) still fits whole beside the page's number,
// at normal and large print, the name's room cut short before the number.
TEST(SheetLayout, TestCodeOfEightSectionsFitsTheRunningLine) {
    if (!HavePoppler())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    TestPlan plan;
    for (const Kind kind : {Kind::Puiss1, Kind::Puiss2, Kind::P10Nb, Kind::NbP10, Kind::Puiss1,
                            Kind::Puiss2, Kind::P10Nb, Kind::NbP10}) {
        TestSection section;
        section.kind = kind;
        section.level = kLevelDeep;
        section.questions = 10;
        section.quarters = 11;
        plan.sections.push_back(section);
    }
    const TestVersion version = GenerateTest(plan, TestReference(plan.sections, "070319"));
    ASSERT_EQ(version.ref.size(), 87u) << version.ref;
    const QString code = QString::fromStdString(version.ref);
    for (const bool large : {false, true}) {
        for (const bool correction : {false, true}) {
            SCOPED_TRACE(std::string(large ? "large " : "normal ") +
                         (correction ? "correction" : "questions"));
            const Side side = correction ? Side::Correction : Side::Question;
            const QString head = (correction ? code + " - Corrigé" : code) + " - Nom :";
            EXPECT_EQ(SheetDocument(version, side, SheetStyle{large})
                          ->metaInformation(QTextDocument::DocumentTitle),
                      head + QLatin1Char(' ') + QString(20, QLatin1Char('_')));
            MarkupPdf file;
            file.path = dir.filePath(QStringLiteral("long.pdf"));
            file.sheets = {version};
            file.side = side;
            file.style.large = large;
            WriteFailure failure;
            ASSERT_TRUE(WriteMarkupPdfs({file}, &failure));
            const std::vector<test_support::PdfPage> pages = test_support::PdfWords(file.path);
            ASSERT_GT(pages.size(), 1u);
            for (std::size_t p = 0; p < pages.size(); ++p) {
                std::vector<test_support::PdfWord> foot;
                double lowest = 0;
                for (const test_support::PdfWord& w : pages[p].words)
                    lowest = std::max(lowest, w.centre());
                for (const test_support::PdfWord& w : pages[p].words) {
                    if (lowest - w.centre() < 2)
                        foot.push_back(w);
                }
                std::sort(foot.begin(), foot.end(),
                          [](const auto& a, const auto& b) { return a.x0 < b.x0; });
                QStringList words;
                for (const test_support::PdfWord& w : foot)
                    words << w.text;
                const QString line = words.join(' ');
                EXPECT_TRUE(line.startsWith(head + QLatin1Char(' '))) << line.toStdString();
                EXPECT_TRUE(line.endsWith(QStringLiteral(" %1/%2").arg(p + 1).arg(pages.size())))
                    << line.toStdString();
                for (std::size_t i = 0; i + 1 < foot.size(); ++i)
                    EXPECT_LT(foot[i].x1, foot[i + 1].x0);
                EXPECT_LT(foot.back().x1, pages[p].width);
            }
        }
    }
}

// A class list's name pasted with a right-to-left override reads as typed,
// and the rest of its line as the program wrote it: "Note", then "/ 20",
// left to right after the name.
TEST(TestLayout, ANameTurnsNothingAroundButItself) {
    TestPlan plan;
    plan.sections.push_back(TestSection{});
    const TestVersion version = GenerateTest(plan, TestReference(plan.sections, "070319"),
                                             "\u202E"
                                             "Ali \u2069Ben");
    const auto doc = SheetDocument(version, Side::Question, SheetStyle{});
    doc->size(); // lays it out
    const QTextBlock block = doc->findBlock(doc->find(QStringLiteral("Note")).position());
    ASSERT_TRUE(block.isValid());
    const QString text = block.text();
    ASSERT_TRUE(text.startsWith(QStringLiteral("Nom : "))) << text.toStdString();
    const QTextLayout* layout = block.layout();
    const auto x = [&](qsizetype at) {
        return layout->lineForTextPosition(static_cast<int>(at)).cursorToX(static_cast<int>(at));
    };
    const qsizetype note = text.indexOf(QStringLiteral("Note"));
    const qsizetype total = text.lastIndexOf(QLatin1Char('/'));
    // Left to right: "Nom", the name, "N", "o", "t", "e", ":", "/".
    EXPECT_LT(x(0), x(6));
    for (qsizetype i = note; i < note + 4; ++i)
        EXPECT_LT(x(i), x(i + 1)) << i;
    EXPECT_LT(x(note + 4), x(total));
    const qsizetype ali = text.indexOf(QStringLiteral("Ali"));
    // The name itself is turned around, as its override asks (a cursor
    // between two of its letters: the edge of the run is both sides').
    EXPECT_GT(x(ali + 1), x(ali + 2));
}

} // namespace
} // namespace vx
