// The page that corrects itself, read back by a reader of the test's own:
// its fields against the items, the labels the grid numbers them by, what
// it runs and what it may fetch, and what it writes of the teacher's and
// the pupil's texts.
#include "output/formats.h"
#include "output/formatwriters.h"
#include "output/htmlpage.h"
#include "sheets/quiz.h"
#include "testversions.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

// One <input> of the page: its name and what it carries.
struct Field {
    std::string name;
    std::string question;
    std::string answer;
    std::string form;
};

std::string Unescaped(std::string text) {
    static const std::pair<std::string, std::string> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, c] : kEntities) {
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, entity.size(), c);
    }
    return text;
}

std::string Attribute(const QString& tag, const char* name) {
    const QRegularExpression re(QStringLiteral(" %1=\"([^\"]*)\"").arg(QLatin1String(name)));
    return Unescaped(re.match(tag).captured(1).toStdString());
}

std::vector<Field> Fields(const std::string& html) {
    std::vector<Field> fields;
    static const QRegularExpression input(QStringLiteral("<input [^>]*>"));
    for (const auto& m : input.globalMatch(QString::fromStdString(html))) {
        const QString tag = m.captured(0);
        fields.push_back({Attribute(tag, "name"), Attribute(tag, "data-question"),
                          Attribute(tag, "data-answer"), Attribute(tag, "data-form")});
    }
    return fields;
}

// The grid's labels by the test's own counting: the row from 1, a letter
// when the row holds several items.
std::vector<std::string> Labels(const std::vector<std::vector<Item>>& rows,
                                const std::string& prefix) {
    std::vector<std::string> labels;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t i = 0; i < rows[r].size(); ++i)
            labels.push_back(prefix + std::to_string(r + 1) +
                             (rows[r].size() > 1 ? std::string(1, char('a' + i)) : ""));
    }
    return labels;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string Sha256(const std::string& text) {
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
        .toBase64()
        .toStdString();
}

// Every exercise kind's page holds a field per item, named as the grid
// numbers it, with the item's answer and form; the hooks once each.
TEST(HtmlPage, EveryKindHasAFieldPerItemNamedAsTheGrid) {
    for (const KindInfo& info : Kinds()) {
        if (!IsExercise(info))
            continue;
        SCOPED_TRACE(std::string(info.name));
        SheetSettings settings;
        settings.notation = Notation::French;
        const Sheet sheet = GenerateSheet(info.kind, settings, std::string(info.prefix) + "551204");
        const std::string html = HtmlPage(PageOfSheet(sheet, "Calculer"));
        const std::vector<Field> fields = Fields(html);
        const std::vector<std::string> labels = Labels(sheet.items, "");
        ASSERT_EQ(fields.size(), labels.size());
        std::size_t k = 0;
        for (const auto& row : sheet.items) {
            for (const Item& item : row) {
                EXPECT_EQ(fields[k].name, labels[k]);
                EXPECT_EQ(fields[k].question, item.q);
                EXPECT_EQ(fields[k].answer, item.a);
                EXPECT_EQ(fields[k].form, FormName(QuizFormOf(info.kind, item)));
                ++k;
            }
        }
        for (const char* hook : {"id=\"verifier\"", "id=\"correction\"", "id=\"score\""})
            EXPECT_EQ(Count(html, hook), 1u) << hook;
        EXPECT_NE(html.find(">0 / " + std::to_string(labels.size()) + "<"), std::string::npos);
        EXPECT_NE(html.find("Code : <b>" + sheet.ref + "</b>"), std::string::npos);
    }
}

// A test's page: a section per exercise, its fields "k.ra", its pupil.
TEST(HtmlPage, TestVersionsNameTheirFieldsBySection) {
    const std::vector<TestVersion> versions = test_support::Versions(
        {test_support::Section(Kind::Puiss1, 2, 4), test_support::Section(Kind::Regles, 2, 3)}, 1,
        7, {"Zoé Martin"});
    const TestVersion& version = versions[0];
    const std::string html = HtmlPage(PageOfTest(version));
    std::vector<std::string> labels;
    for (std::size_t k = 0; k < version.sections.size(); ++k) {
        for (const std::string& label :
             Labels(version.sections[k].items, std::to_string(k + 1) + "."))
            labels.push_back(label);
    }
    std::vector<std::string> names;
    for (const Field& f : Fields(html))
        names.push_back(f.name);
    EXPECT_EQ(names, labels);
    EXPECT_NE(html.find("<h2>Exercice 2</h2>"), std::string::npos);
    EXPECT_NE(html.find("Élève : Zoé Martin"), std::string::npos);
}

// Nothing to fetch: no address, no outside script, style or font; a policy
// that refuses any request and names by their digests exactly the script
// and the style the page holds, which would otherwise not run.
TEST(HtmlPage, RunsItsOwnScriptsAndFetchesNothing) {
    const Sheet sheet = GenerateSheet(Kind::Puiss1, {}, "P1_070319");
    const std::string html = HtmlPage(PageOfSheet(sheet, "Calculer"));
    for (const char* outside : {"src=", "href=", "http:", "https:", "url(", "@import"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    EXPECT_NE(html.find("default-src 'none'"), std::string::npos);
    static const QRegularExpression inline_(QStringLiteral("<(script|style)>(.*?)</\\1>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    std::vector<std::string> scripts;
    for (const auto& m : inline_.globalMatch(QString::fromStdString(html))) {
        const std::string text = m.captured(2).toStdString();
        EXPECT_NE(html.find("'sha256-" + Sha256(text) + "'"), std::string::npos)
            << m.captured(1).toStdString();
        if (m.captured(1) == QLatin1String("script"))
            scripts.push_back(text);
    }
    EXPECT_EQ(scripts, (std::vector<std::string>{std::string(PageAnswersScript()),
                                                 std::string(PageScript())}));
    EXPECT_EQ(Count(html, "<script"), 2u);
}

// The teacher's texts and a pupil's name are written as text, never as
// markup; what a pupil types is only ever set as text by the script.
TEST(HtmlPage, EscapesEveryTextItWrites) {
    const std::string hostile = "<script>alert(\"x\")</script>&<img src=x onerror=alert(1)>";
    PageContent content{"P1_070319", hostile, hostile, {}};
    content.sections.push_back({hostile, hostile, {{{"1a", {"7⁴", "2 401"}, AnswerForm::Value}}}});
    content.sections[0].rows[0][0].item.a = "\"><script>";
    const std::string html = HtmlPage(content);
    EXPECT_EQ(Count(html, "<script"), 2u);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_EQ(Fields(html).at(0).answer, "\"><script>");
    const std::string script(PageScript());
    EXPECT_EQ(script.find("innerHTML"), std::string::npos);
    EXPECT_EQ(script.find("insertAdjacentHTML"), std::string::npos);
    EXPECT_EQ(script.find("document.write"), std::string::npos);
}

// What a screen reader reads for an item instead of spelling its signs.
TEST(HtmlPage, SpeaksTheItems) {
    const std::pair<std::string, std::string> kCases[] = {
        {"7⁴", "7 puissance 4"},
        {"10⁻³", "10 puissance moins 3"},
        {"2² × 3 × 7", "2 puissance 2 fois 3 fois 7"},
        {"(−7)⁸/(−7)²", "(moins 7) puissance 8 sur (moins 7) puissance 2"},
        {"8,7 × 10⁻³", "8,7 fois 10 puissance moins 3"},
        {"a<b", "a&lt;b"},
    };
    for (const auto& [item, spoken] : kCases)
        EXPECT_EQ(SpokenItem(item), spoken) << item;
}

// REF.html per sheet of a class set, through the row of the table, each
// asking the kind's own instruction: "Calculer : 420" asks nothing.
TEST(HtmlPage, WritesAPagePerSheetAskingTheKindsInstruction) {
    const FormatInfo* format = FindFormat("html");
    ASSERT_NE(format, nullptr);
    std::vector<Sheet> sheets;
    for (const char* ref : {"Decomp_070319", "Decomp_551204"})
        sheets.push_back(GenerateSheet(Kind::Decomp, {}, ref));
    QTemporaryDir dir;
    OutputPlace place;
    place.folder = dir.path();
    const Written written =
        format->writeSheets(*format, {&InfoOf(Kind::Decomp), "Calculer", &sheets}, place);
    ASSERT_EQ(written.outcome, Written::Outcome::Done);
    ASSERT_EQ(written.paths.size(), sheets.size());
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        EXPECT_TRUE(written.paths[i].endsWith(QString::fromStdString(sheets[i].ref + ".html")));
        QFile file(written.paths[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::string html = file.readAll().toStdString();
        EXPECT_NE(html.find("<p class=\"instruction\">" +
                            std::string(TestInstruction(Kind::Decomp)) + "</p>"),
                  std::string::npos);
        EXPECT_EQ(Fields(html).size(), Labels(sheets[i].items, "").size());
    }
}

} // namespace
} // namespace vx
