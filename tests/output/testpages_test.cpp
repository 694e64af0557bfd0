// The pages of a graded test for a class, read back from its PDF files with
// poppler: every heading on the page of its first row, every page naming
// its pupil, its code and "page k/n", and pupils' adapted copies (large
// print, fewer items) in the same files and grid as the others.
#include "output/markstable.h"
#include "output/testpdf.h"

#include "output/pages.h"
#include "sheets/evaluation.h"
#include "tests/output/pdfwords.h"
#include "tests/support/ci_skip.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vx {
namespace {

using test_support::PdfPage;
using test_support::PdfWord;
using test_support::PdfWords;

// A page's lines, top to bottom, each its words left to right joined by a
// blank: words whose middles lie within a few points of each other (an
// exponent sits a little higher than its base).
std::vector<QString> PageLines(const PdfPage& page) {
    std::vector<PdfWord> words = page.words;
    std::sort(words.begin(), words.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.centre() < b.centre(); });
    std::vector<std::vector<PdfWord>> lines;
    double top = -100;
    for (const PdfWord& w : words) {
        if (w.centre() - top > 4.5) {
            lines.emplace_back();
            top = w.centre();
        }
        lines.back().push_back(w);
    }
    std::vector<QString> texts;
    for (std::vector<PdfWord>& line : lines) {
        std::sort(line.begin(), line.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.x0 < b.x0; });
        QStringList parts;
        for (const PdfWord& w : line)
            parts << w.text;
        texts.push_back(parts.join(QLatin1Char(' ')));
    }
    return texts;
}

TestSection Section(Kind kind, int questions) {
    TestSection section;
    section.kind = kind;
    section.questions = questions;
    return section;
}

// The teacher's test for a 4e class: four exercises, on 20.
TestPlan FourSections() {
    TestPlan plan;
    plan.sections = {Section(Kind::Puiss1, 6), Section(Kind::Puiss2, 4), Section(Kind::Decomp, 4),
                     Section(Kind::Regles, 6)};
    plan.header.className = "4B";
    plan.header.scale = 20;
    return plan;
}

// Names as class lists hold them: accents, hyphens, apostrophes, particles.
std::vector<std::string> ClassOf(int count) {
    const char* const first[] = {"Zoé", "Jean-Baptiste", "Aïcha", "Maël", "Chloé", "Noah", "Inès"};
    const char* const last[] = {"Lefèvre-Dupont", "N'Diaye", "de La Tour", "Ben Saïd"};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(std::string(first[i % 7]) + ' ' + last[i % 4] + ' ' + std::to_string(i));
    return names;
}

std::vector<TestVersion> VersionsOf(const TestPlan& plan, const std::vector<std::string>& names,
                                    std::uint64_t seed) {
    Rng session(seed);
    const std::vector<std::string> refs =
        DrawTestReferences(plan.sections, static_cast<int>(names.size()), session);
    std::vector<TestVersion> versions;
    for (std::size_t i = 0; i < refs.size(); ++i)
        versions.push_back(GenerateTest(plan, refs[i], names[i]));
    return versions;
}

// The pages of each version in a file of the set: a version starts where
// the running line says "1/n".
std::vector<std::vector<std::vector<QString>>> PagesByVersion(const QString& pdf) {
    static const QRegularExpression page(QStringLiteral(" (\\d+)/(\\d+)$"));
    std::vector<std::vector<std::vector<QString>>> versions;
    for (const PdfPage& p : PdfWords(pdf)) {
        std::vector<QString> lines = PageLines(p);
        if (lines.empty())
            continue;
        const QRegularExpressionMatch m = page.match(lines.back());
        if (m.hasMatch() && m.captured(1) == QLatin1String("1"))
            versions.emplace_back();
        if (versions.empty())
            versions.emplace_back();
        versions.back().push_back(std::move(lines));
    }
    return versions;
}

TestHeader Titled(const char* title) {
    TestHeader header;
    header.title = title;
    return header;
}

TestPdfPaths Write(const std::vector<TestVersion>& versions, const QTemporaryDir& dir, bool large) {
    const TestPdfPaths paths = TestPdfPathsIn(dir.path(), versions);
    WriteFailure failure;
    EXPECT_TRUE(
        WriteTestPdfs(versions, Titled("Contrôle"), paths, SheetStyle{large}, false, &failure))
        << EnglishMessage(failure.file).toStdString();
    return paths;
}

// 28 copies of a four-section test and their corrections, at normal and at
// large print: no page ends on a heading or its instruction (a heading is
// followed by a row of its section on its page), and every page ends on
// the running line "CODE - Nom : PUPIL k/n" ("CODE - Corrigé - Nom : …").
TEST(TestPages, HeadingsStandWithTheirRowsAndEveryPageNamesItsPupil) {
    if (!test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    static const QRegularExpression heading(QStringLiteral("^Exercice \\d+ \\("));
    static const QRegularExpression row(QStringLiteral("^\\d+°\\)"));
    const std::vector<TestVersion> versions = VersionsOf(FourSections(), ClassOf(28), 4);
    for (const bool large : {false, true}) {
        QTemporaryDir dir;
        const TestPdfPaths paths = Write(versions, dir, large);
        for (const bool correction : {false, true}) {
            SCOPED_TRACE(std::string(large ? "large " : "normal ") +
                         (correction ? "corrections" : "tests"));
            const auto copies = PagesByVersion(correction ? paths.correction : paths.test);
            ASSERT_EQ(copies.size(), versions.size());
            int headings = 0;
            for (std::size_t v = 0; v < copies.size(); ++v) {
                const TestVersion& version = versions[v];
                const QString head = QString::fromStdString(version.ref) +
                                     (correction ? " - Corrigé" : "") +
                                     " - Nom : " + QString::fromStdString(version.name);
                const std::size_t n = copies[v].size();
                for (std::size_t p = 0; p < n; ++p) {
                    const std::vector<QString>& lines = copies[v][p];
                    EXPECT_EQ(lines.back(), head + QStringLiteral(" %1/%2").arg(p + 1).arg(n));
                    for (std::size_t l = 0; l < lines.size(); ++l) {
                        if (!heading.match(lines[l]).hasMatch())
                            continue;
                        ++headings;
                        const bool followed = std::any_of(
                            lines.begin() + static_cast<std::ptrdiff_t>(l), lines.end(),
                            [](const QString& line) { return row.match(line).hasMatch(); });
                        EXPECT_TRUE(followed) << version.ref << " page " << p + 1 << ": '"
                                              << lines[l].toStdString() << "' alone at its foot";
                    }
                }
            }
            EXPECT_EQ(headings, 28 * 4);
        }
    }
}

// Items as a list of questions and answers, section by section.
std::vector<std::vector<std::pair<std::string, std::string>>> ItemsOf(const TestVersion& version) {
    std::vector<std::vector<std::pair<std::string, std::string>>> sections;
    for (const VersionSection& part : version.sections) {
        sections.emplace_back();
        for (const auto& items : part.items) {
            for (const Item& item : items)
                sections.back().emplace_back(item.q, item.a);
        }
    }
    return sections;
}

// The median height of the words of a copy's pages but their running
// lines: how large its print is.
double MedianHeight(const std::vector<PdfPage>& pages) {
    std::vector<double> heights;
    for (const PdfPage& page : pages) {
        double foot = 0;
        for (const PdfWord& w : page.words)
            foot = std::max(foot, w.centre());
        for (const PdfWord& w : page.words) {
            if (foot - w.centre() > 2)
                heights.push_back(w.height());
        }
    }
    if (heights.empty())
        return 0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

// A pupil's copy in large print among copies in normal print, in the same
// files: its own code and items (those of its version unadapted, and its
// page's text that of its version printed in large print for the whole
// class), its test and its correction both larger than its neighbours'.
TEST(TestPages, ALargePrintCopyAmongTheOthersKeepsItsVersion) {
    if (!test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    const TestPlan plan = FourSections();
    std::vector<TestVersion> versions = VersionsOf(plan, ClassOf(3), 9);
    TestAdaptation large;
    large.large = true;
    const TestVersion adapted = GenerateTest(plan, versions[1].ref, versions[1].name, large);
    EXPECT_EQ(ItemsOf(adapted), ItemsOf(versions[1]));
    EXPECT_EQ(adapted.question, versions[1].question);
    EXPECT_EQ(adapted.totalQuarters, versions[1].totalQuarters);
    const std::vector<TestVersion> wholeClassLarge = versions;
    versions[1] = adapted;

    QTemporaryDir mixed;
    QTemporaryDir allLarge;
    const TestPdfPaths mixedPaths = Write(versions, mixed, false);
    const TestPdfPaths largePaths = Write(wholeClassLarge, allLarge, true);
    for (const bool correction : {false, true}) {
        SCOPED_TRACE(correction ? "corrections" : "tests");
        const auto copies = PagesByVersion(correction ? mixedPaths.correction : mixedPaths.test);
        const auto large = PagesByVersion(correction ? largePaths.correction : largePaths.test);
        ASSERT_EQ(copies.size(), 3u);
        ASSERT_EQ(large.size(), 3u);
        EXPECT_EQ(copies[1], large[1]) << "the adapted copy as the whole class's large print";
        EXPECT_NE(copies[0], large[0]);
        EXPECT_GT(copies[1].size(), copies[0].size());
        const std::vector<PdfPage> pages =
            PdfWords(correction ? mixedPaths.correction : mixedPaths.test);
        const std::vector<PdfPage> first(
            pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(copies[0].size()));
        const std::vector<PdfPage> second(
            pages.begin() + static_cast<std::ptrdiff_t>(copies[0].size()),
            pages.begin() + static_cast<std::ptrdiff_t>(copies[0].size() + copies[1].size()));
        EXPECT_GT(MedianHeight(second), 1.3 * MedianHeight(first));
    }
}

// The grid of a set with a copy that keeps the first half of each section's
// items (made here by hand): its row says "(adapté)" after the pupil, its
// answers kept, a dash for each item not on its copy and its own total; the
// other rows as they were.
TEST(TestPages, AnAdaptedCopysRowInTheGrid) {
    if (!test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    TestPlan plan;
    plan.sections = {Section(Kind::Puiss1, 2), Section(Kind::Regles, 2)};
    std::vector<TestVersion> versions = VersionsOf(plan, ClassOf(3), 12);
    TestVersion& half = versions[1];
    half.adaptation.percent = 50;
    int dropped = 0;
    int total = 0;
    for (VersionSection& part : half.sections) {
        const std::size_t rows = part.items.size() / 2;
        for (std::size_t r = rows; r < part.items.size(); ++r)
            dropped += static_cast<int>(part.items[r].size());
        part.items.resize(rows);
        // Whole points per question: a question kept, its points kept.
        part.quarters = static_cast<int>(rows) * part.section.quarters;
        total += part.quarters;
    }
    half.totalQuarters = total;
    ASSERT_GT(dropped, 0);

    QByteArray bytes;
    ASSERT_TRUE(RenderGridPdf(versions, QStringLiteral("Contrôle"), &bytes));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const std::vector<PdfPage> pages = PdfWords(path);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<QString> lines = PageLines(pages.front());
    // What a row holds after its code's digits, blanks and dashes left out:
    // the answers in order (with each exercise's subtotal room between
    // them), then its total when it has one of its own.
    const auto squeezed = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("[\\s\u00A0—]")));
    };
    const auto inOrder = [](const QString& row, const QStringList& parts) {
        qsizetype at = 0;
        for (const QString& part : parts) {
            at = row.indexOf(part, at);
            if (at < 0)
                return false;
            at += part.size();
        }
        return true;
    };
    for (std::size_t v = 0; v < versions.size(); ++v) {
        const QString code = CodeTail(versions[v].ref);
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const QString& l) { return l.contains(code); });
        ASSERT_NE(line, lines.end()) << versions[v].ref;
        const QString name = QString::fromStdString(versions[v].name);
        const QString after = squeezed(line->mid(line->indexOf(code) + code.size()));
        QStringList answers;
        for (const auto& items : ItemsOf(versions[v])) {
            for (const auto& [q, a] : items)
                answers << squeezed(QString::fromStdString(a));
        }
        if (v != 1) {
            EXPECT_FALSE(line->contains(QStringLiteral("adapté"))) << line->toStdString();
            EXPECT_TRUE(inOrder(after, answers)) << line->toStdString();
            continue;
        }
        EXPECT_TRUE(line->contains(name + QStringLiteral(" (adapté)"))) << line->toStdString();
        EXPECT_EQ(line->count(QStringLiteral("—")), dropped) << line->toStdString();
        EXPECT_TRUE(inOrder(after, answers)) << line->toStdString();
        EXPECT_TRUE(after.endsWith(QStringLiteral("/") + QString::number(total / 4)))
            << line->toStdString();
        // Each exercise's subtotal on its own maximum, then the total.
        QStringList maxima;
        for (const VersionSection& part : versions[v].sections)
            maxima << QStringLiteral("/") +
                          QString::fromStdString(PointsText(part.quarters, versions[v].notation));
        maxima << QStringLiteral("/") + QString::number(total / 4);
        EXPECT_TRUE(inOrder(after, maxima)) << line->toStdString();
        EXPECT_EQ(after.count(QLatin1Char('/')), maxima.size()) << line->toStdString();
    }
}

} // namespace
} // namespace vx
