/*
 * Feeds RTF and plain text to ReadRtf and checks the QTextDocument it fills, by its text and by
 * the character format at chosen positions. Short cases stand in parameter tables: Doc wraps a
 * body in the header that the markup sheets share, Read loads it and returns the text, and
 * FormatAt looks into the same document afterwards. Later tests cover header tables, tab stops as
 * laid out, paragraph marks, undo history, input that is not RTF and whole sheets made by
 * MarkupToRtf. The last one feeds broken and random input, where the random part passes as long as
 * the reader returns.
 */
#include "tests/support/rtfreader.h"

#include "markup/markup.h"
#include "output/rtfwriter.h"
#include "tests/output/docprobe.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vx {
namespace {

using test::DocText;
using test::Format;
using test::FormatAt;

// Colours are opaque, alpha first, because Format equality compares the whole value.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kYellow = 0xFFFFFF00;

// A document with the sheet header around the given body.
QByteArray Doc(const std::string& body) {
    // The added brace closes the group that kRtfHeader opens, so a body has to balance its own
    // braces.
    return QByteArray::fromStdString(std::string(kRtfHeader) + body + "}");
}

// Loading replaces what the document held, so a test may read several inputs into one document in
// turn.
std::string Read(const QByteArray& rtf, QTextDocument& doc) {
    ReadRtf(rtf, &doc);
    return DocText(doc);
}

// Builds an expected format from the default one, so a case names just what differs and the
// comparison still covers the other fields. The lambdas passed in capture nothing, which lets them
// convert to a plain function pointer.
Format F(void (*change)(Format&)) {
    Format f;
    change(f);
    return f;
}

// `pos` counts document positions, and a paragraph break takes one: in "a\nb" the b is at 2.
struct WordCase {
    const char* body;
    const char* text; // UTF-8, paragraphs as "\n"
    int pos;
    Format format;
};

class ControlWords : public ::testing::TestWithParam<WordCase> {};

// The text is checked first because that call also loads the document FormatAt then looks into.
TEST_P(ControlWords, TextAndFormat) {
    const WordCase& c = GetParam();
    QTextDocument doc;
    EXPECT_EQ(Read(Doc(c.body), doc), c.text);
    EXPECT_EQ(FormatAt(doc, c.pos), c.format);
}

// One blank after a control word belongs to the word, so "a\b b" reads "ab". \fs counts half
// points: 21 gives 10.5, a missing or negative size falls back to 12, and a huge one is held at
// 1638. Colour 0 and numbers outside the table mean no colour. \plain resets the character format,
// while \pard and \par leave it alone. \bnonsense is one unknown word, not \b followed by text.
INSTANTIATE_TEST_SUITE_P(
    Character, ControlWords,
    ::testing::Values(
        WordCase{"a", "a", 0, Format{}}, // 12-point Arial before any \fs
        WordCase{"a\\b b", "ab", 1, F([](Format& f) { f.bold = true; })},
        WordCase{"\\b1 a", "a", 0, F([](Format& f) { f.bold = true; })},
        WordCase{"\\b a\\b0 b", "ab", 1, Format{}},
        WordCase{"\\i a", "a", 0, F([](Format& f) { f.italic = true; })},
        WordCase{"\\i a\\i0 b", "ab", 1, Format{}},
        WordCase{"\\ul a", "a", 0, F([](Format& f) { f.underline = true; })},
        WordCase{"\\ul a\\ul0 b", "ab", 1, Format{}},
        WordCase{"\\ul a\\ulnone b", "ab", 1, Format{}},
        WordCase{"\\strike a", "a", 0, F([](Format& f) { f.strike = true; })},
        WordCase{"\\strike a\\strike0 b", "ab", 1, Format{}},
        WordCase{"\\super a", "a", 0,
                 F([](Format& f) { f.valign = QTextCharFormat::AlignSuperScript; })},
        WordCase{"\\sub a", "a", 0,
                 F([](Format& f) { f.valign = QTextCharFormat::AlignSubScript; })},
        WordCase{"\\super a\\nosupersub b", "ab", 1, Format{}},
        WordCase{"\\f1 a", "a", 0, F([](Format& f) { f.family = "Times New Roman"; })},
        WordCase{"\\f2 a", "a", 0, F([](Format& f) { f.family = "Courier New"; })},
        WordCase{"\\f3 a", "a", 0, F([](Format& f) { f.family = "Symbol"; })},
        WordCase{"\\f2\\f77 a", "a", 0, Format{}}, // no such font: the default one
        WordCase{"\\fs20 a", "a", 0, F([](Format& f) { f.points = 10; })},
        WordCase{"\\fs21 a", "a", 0, F([](Format& f) { f.points = 10.5; })},
        WordCase{"\\fs20\\fs a", "a", 0, Format{}}, WordCase{"\\fs-30 a", "a", 0, Format{}},
        WordCase{"\\fs99999999999999999999 a", "a", 0, F([](Format& f) { f.points = 1638; })},
        WordCase{"\\cf1 a", "a", 0, F([](Format& f) { f.foreground = kBlack; })},
        WordCase{"\\cf10 a", "a", 0, F([](Format& f) { f.foreground = kRed; })},
        WordCase{"\\cf10 a\\cf0 b", "ab", 1, Format{}}, WordCase{"\\cf99 a", "a", 0, Format{}},
        WordCase{"\\highlight12 a", "a", 0, F([](Format& f) { f.highlight = kYellow; })},
        WordCase{"\\highlight12 a\\highlight0 b", "ab", 1, Format{}},
        WordCase{"\\b\\i\\ul\\strike\\super\\f2\\fs40\\cf10\\highlight12 a\\plain b", "ab", 1,
                 Format{}},
        WordCase{"\\b a\\pard b", "ab", 1, F([](Format& f) { f.bold = true; })},
        WordCase{"\\fs20 a\\par b", "a\nb", 2, F([](Format& f) { f.points = 10; })},
        WordCase{"\\bnonsense a", "a", 0, Format{}}));

// A closing brace brings back the format that was in force at its opening one. In "{\b a{\i b}c}d"
// the b is bold and italic, the c bold again and the d plain. In the last case \highlight0 holds
// just inside the inner group, so the b after it is yellow again.
INSTANTIATE_TEST_SUITE_P(Groups, ControlWords,
                         ::testing::Values(WordCase{"{\\b a}b", "ab", 1, Format{}},
                                           WordCase{"{\\b a{\\i b}c}d", "abcd", 2,
                                                    F([](Format& f) { f.bold = true; })},
                                           WordCase{"{\\b a{\\i b}c}d", "abcd", 1, F([](Format& f) {
                                                        f.bold = true;
                                                        f.italic = true;
                                                    })},
                                           WordCase{"\\highlight12 {\\highlight0 a}b", "ab", 1,
                                                    F([](Format& f) { f.highlight = kYellow; })}));

struct TextCase {
    const char* body;
    const char* text;
};

class Characters : public ::testing::TestWithParam<TextCase> {};

// The body is added to the failure message since test names carry only an index.
TEST_P(Characters, Text) {
    QTextDocument doc;
    EXPECT_EQ(Read(Doc(GetParam().body), doc), GetParam().text) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, Characters,
    ::testing::Values(
        TextCase{"a\\tab b\tc", "a\tb\tc"}, TextCase{"a\\line b", "a\u2028b"},
        TextCase{"a\\par b\\par\\par c", "a\nb\n\nc"}, TextCase{"a\\\r\nb", "a\nb"},
        TextCase{"a\r\nb\n", "ab"}, TextCase{"\\{\\}\\\\", "{}\\"},
        TextCase{"a\\~b\\-c\\_d", "a\u00A0b\u00ADc\u2011d"},
        TextCase{"\\'e9t\\'E9 \\'80\\'b0", "été €°"}, TextCase{"\xE9t\xE9 \x80", "été €"},
        // Bytes in the symbol font (\f3 of the header) are glyph codes.
        TextCase{"\\f3\\'80\\'e9a\x80\\u945?\\f0\\'80", "\u0080éa\u0080α€"},
        TextCase{"\\u233?t\\u233?", "été"}, TextCase{"\\u945?\\u-4064?", "α\uF020"},
        TextCase{"\\u-10179?\\u-8704?", "😀"}, TextCase{"\\u8364\\'80x", "€x"},
        TextCase{"\\uc2\\u8364 abc", "€c"}, TextCase{"{\\uc2\\u8364 ab}\\u8364 ab", "€€b"},
        TextCase{"\\uc0\\u8364 x", "€x"}, TextCase{"\\u8364{}x", "€x"},
        TextCase{"\\u-999999999?x", "\uFFFDx"}, TextCase{"\\u55357?a", "\uFFFDa"},
        TextCase{"\\u-9000?a", "\uFFFDa"}, TextCase{"\\emdash\\lquote", "\u2014\u2018"}));

// Groups that hold no body text are dropped with everything nested in them, and so is an unknown
// group marked \*. An unknown word without that mark loses only itself: the text after it stays. A
// field keeps its result and drops its instruction. \bin4 makes the next four bytes data even
// though they are braces; the fifth brace is the one that closes the picture.
INSTANTIATE_TEST_SUITE_P(
    Destinations, Characters,
    ::testing::Values(
        TextCase{"{\\*\\generator Vexalor;}a", "a"}, TextCase{"{\\*\\unknown {x}{{y}}}a", "a"},
        TextCase{"{\\info{\\title T}{\\author A}}a", "a"},
        TextCase{"{\\stylesheet{\\s0 Normal;}}a", "a"}, TextCase{"{\\header h}{\\footer f}a", "a"},
        TextCase{"{\\pict\\pngblip 89504e47}a", "a"}, TextCase{"{\\pict\\bin4 }}}}}a", "a"},
        TextCase{"{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}", "link"},
        TextCase{"\\unknownword a\\fsx b", "ab"}));

TEST(ReadRtf, HeaderTablesAndTabStops) {
    QTextDocument doc;
    Read(Doc("a"), doc);
    // Tab distances are in pixels at 96 to the inch: 2880 twips / 1440 * 96 = 192.
    EXPECT_DOUBLE_EQ(doc.defaultTextOption().tabStopDistance(), 192); // 2880 twips, 2 inches
    // Without \deftab the distance returns to RTF's default of 720 twips; the 192 of the document
    // read just before must not linger.
    Read("{\\rtf1 a}", doc);
    EXPECT_DOUBLE_EQ(doc.defaultTextOption().tabStopDistance(), 48); // half an inch
    Read("{\\rtf1\\deftab1440 a}", doc);
    EXPECT_DOUBLE_EQ(doc.defaultTextOption().tabStopDistance(), 96);

    // Old-style font table without groups; colour entries clamped.
    Read("{\\rtf1\\deff1{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman Times New Roman;}"
         "{\\colortbl;\\red300\\green-4\\blue0;\\red0\\green0\\blue255;}a\\f0\\cf1\\highlight2 b}",
         doc);
    // \deff1 picks the font for text before any \f, so the a is in Times New Roman although \f0
    // comes first in the table.
    EXPECT_EQ(FormatAt(doc, 0).family, "Times New Roman");
    EXPECT_EQ(FormatAt(doc, 1).family, "Arial");
    // Red 300 is cut to 255 and green -4 raised to 0, which makes entry 1 plain red. Entry 0 is
    // the empty one before the first ";", so \highlight2 means the blue.
    EXPECT_EQ(FormatAt(doc, 1).foreground, kRed);
    EXPECT_EQ(FormatAt(doc, 1).highlight, 0xFF0000FFu);
}

// Tab stops every two inches on screen and on paper alike.
TEST(ReadRtf, TabsLineUpOnEveryDevice) {
    for (int dpi : {96, 300, 600}) {
        QTextDocument doc;
        QImage device(8, 8, QImage::Format_RGB32);
        // QImage stores its resolution in dots per metre, and an inch is 0.0254 m.
        device.setDotsPerMeterX(qRound(dpi / 0.0254));
        device.setDotsPerMeterY(qRound(dpi / 0.0254));
        // The device is set before reading, so that tab stops and glyphs are both measured at its
        // resolution.
        doc.documentLayout()->setPaintDevice(&device);
        Read(Doc("\\fs20 ab\\tab x\\tab\\tab y"), doc);
        // Twenty inches of width keep the text on one line, so lineAt(0) holds both tab targets.
        doc.setTextWidth(20 * dpi);
        (void)doc.size(); // lays the document out
        const QTextLine line = doc.begin().layout()->lineAt(0);
        // In "ab\tx\t\ty" the x is at position 3 and the y at 6. The first tab leads to the stop
        // at 2 inches; the next two lead to 4 and then 6.
        EXPECT_DOUBLE_EQ(line.cursorToX(3) - line.cursorToX(0), 2.0 * dpi) << dpi;
        EXPECT_DOUBLE_EQ(line.cursorToX(6) - line.cursorToX(0), 6.0 * dpi) << dpi;
    }
}

TEST(ReadRtf, ParagraphMarks) {
    QTextDocument doc;
    // A document ending in "\par }" ends with an empty paragraph.
    EXPECT_EQ(Read(Doc("a\\par "), doc), "a\n");
    // \par ends a paragraph and opens the next one, so one mark makes two blocks. Even an empty
    // QTextDocument has one block, hence the 1 for an empty body.
    EXPECT_EQ(doc.blockCount(), 2);
    EXPECT_EQ(Read(Doc("a"), doc), "a");
    EXPECT_EQ(doc.blockCount(), 1);
    EXPECT_EQ(Read(Doc(""), doc), "");
    EXPECT_EQ(doc.blockCount(), 1);

    // An empty paragraph is as tall as its paragraph mark says.
    Read(Doc("\\fs48 a\\par\\fs20\\par\\fs48 b"), doc);
    ASSERT_EQ(doc.blockCount(), 3);
    // An empty paragraph has no character to ask, so the size is taken from its block's character
    // format. \fs20 stands before the second \par and gives that mark 10 points, between two lines
    // of 24.
    EXPECT_EQ(test::FormatOf(doc.begin().next().charFormat()).points, 10);
    Read(Doc("\\fs48 a\\par\\fs20\\par "), doc);
    EXPECT_EQ(test::FormatOf(doc.lastBlock().charFormat()).points, 10);
}

TEST(ReadRtf, ReplacesContentAndHistory) {
    QTextDocument doc;
    // setPlainText() resets the undo history itself; the cursor's insertion after it is what makes
    // an undo step for the reader to clear.
    doc.setPlainText("old text");
    QTextCursor(&doc).insertText("hand edit");
    ASSERT_TRUE(doc.isUndoAvailable());
    Read(Doc("new"), doc);
    EXPECT_EQ(DocText(doc), "new");
    EXPECT_FALSE(doc.isUndoAvailable());
    EXPECT_FALSE(doc.isRedoAvailable());
    EXPECT_FALSE(doc.isModified());
    // Clearing the history must not leave undo switched off for the user.
    EXPECT_TRUE(doc.isUndoRedoEnabled());
    // Undo still works for edits made afterwards.
    QTextCursor(&doc).insertText("x");
    EXPECT_TRUE(doc.isUndoAvailable());
    ReadRtf(Doc("a"), nullptr); // no document, nothing to do
}

TEST(ReadRtf, NonRtfIsPlainWindows1252Text) {
    QTextDocument doc;
    // Blanks and line ends before "{\rtf" are skipped, and the input still counts as RTF.
    EXPECT_EQ(Read("  \r\n{\\rtf1 \\b a}", doc), "a");
    EXPECT_TRUE(FormatAt(doc, 0).bold);
    // CR LF, a lone CR and a lone LF each make one paragraph break, and the control character 0x01
    // is dropped.
    EXPECT_EQ(Read("r\xE9sum\xE9 \x80\r\nline\tx\rthird\nfourth\x01\r\n", doc),
              "résumé €\nline\tx\nthird\nfourth\n");
    EXPECT_EQ(FormatAt(doc, 0), Format{});
    // The signature is case-sensitive: with capitals the whole input is shown as text, braces
    // included.
    EXPECT_EQ(Read("{\\RTF1 \\b a}", doc), "{\\RTF1 \\b a}");
    EXPECT_EQ(Read("", doc), "");
    // Saved as text and read again, it is the same text.
    const QByteArray text = "a\tb\r\n\r\n\xE9\r\n";
    ReadRtf(text, &doc);
    EXPECT_EQ(WritePlainText(doc), text);
}

// One sheet as markup with what reading its RTF must give. The body values describe the last line
// that has text, not the title, which is in 12-point Arial in each sample.
struct Sample {
    const char* name;
    const char* markup; // UTF-8
    const char* text;
    const char* highlighted; // the yellow text, runs joined by "|"
    // An empty <sup></sup> leaves no text and so no run: the tabbed row has five powers in its
    // markup but just three runs here.
    const char* superscripts;
    double bodyPoints;
    const char* bodyFamily;
};

// The shapes the sheets take: a powers sheet, a row with tabs, the courier
// table of primes.
const Sample kSamples[] = {
    {"powers",
     "<te=24>P1_070319 - Corrigé - <b><u>Classe 4B</u></b><br><br>Calculer les puissances "
     "suivantes :<br><ce=noir><te=20><arial><br>1°) 7<sup>4</sup> = <cf=jaune>2 "
     "401<cf=auto><br>------------<br>2°) 10<sup>3</sup> = <cf=jaune>1 000<cf=auto><br>",
     "P1_070319 - Corrigé - Classe 4B\n\nCalculer les puissances suivantes :\n\n1°) 7"
     "4 = 2 401\n------------\n2°) 103 = 1 000\n",
     "2 401|1 000", "4|3", 10, "Arial"},
    {"tabbed row",
     "<te=24>Decomp_120934 - Corrigé - <b><u>Classe 4B</u></b><br><br>Décomposer<br><ce=noir>"
     "<te=18><arial><br>1°) 360 = <cf=jaune> 2<sup>3</sup> x 3<sup>2</sup> x 5<sup></sup> "
     "<cf=auto><tab><tab>5 775 = <cf=jaune> 3<sup></sup> x 5<sup>2</sup> <cf=auto><br>",
     "Decomp_120934 - Corrigé - Classe 4B\n\nDécomposer\n\n1°) 360 =  23 x 32 x 5 \t\t5 775 "
     "=  3 x 52 \n",
     " 23 x 32 x 5 | 3 x 52 ", "3|2|2", 9, "Arial"},
    {"courier table",
     "<te=24>TNP_100                           <b><u>Table des nombres premiers jusqu'à 100 "
     "</u></b><br><br><ce=noir><te=20><courier><br>    2     3     5     7<br>   11    13<br>",
     "TNP_100                           Table des nombres premiers jusqu'à 100 \n\n\n    2 "
     "    3     5     7\n   11    13\n",
     "", "", 10, "Courier New"},
};

// The runs of text with the given property, joined by "|".
template <typename Pred> std::string Runs(const QTextDocument& doc, Pred pred) {
    // The raw text has one character for each document position, paragraph separators included, so
    // an index into it can be passed to FormatAt as it is.
    std::string out;
    bool inRun = false;
    const QString text = doc.toRawText();
    for (int i = 0; i < text.size(); ++i) {
        if (pred(FormatAt(doc, i))) {
            // The bar is put in front of a run, and not before the first, so the result neither
            // starts nor ends with one.
            if (!inRun && !out.empty())
                out += '|';
            out += QString(text[i]).toStdString();
            inRun = true;
        } else {
            inRun = false;
        }
    }
    return out;
}

TEST(ReadRtf, SheetsMadeFromMarkup) {
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.name);
        QTextDocument doc;
        EXPECT_EQ(Read(QByteArray::fromStdString(MarkupToRtf(s.markup)), doc), s.text);
        EXPECT_EQ(Runs(doc, [](const Format& f) { return f.highlight == kYellow; }), s.highlighted);
        EXPECT_EQ(
            Runs(doc,
                 [](const Format& f) { return f.valign == QTextCharFormat::AlignSuperScript; }),
            s.superscripts);
        // The title line: 12-point Arial, bold and underlined after the code.
        const Format title = FormatAt(doc, 0);
        EXPECT_EQ(title.points, 12);
        EXPECT_EQ(title.family, "Arial");
        EXPECT_FALSE(title.bold);
        // The title stands before <ce=noir>, so it has no colour of its own, unlike the body,
        // which is explicitly black.
        EXPECT_FALSE(title.foreground.has_value());
        // A sheet has one of the two headings; indexOf gives -1 for the other, and std::max keeps
        // the position that was found.
        const int classe = static_cast<int>(doc.toRawText().indexOf(QStringLiteral("Cla")));
        const int table = static_cast<int>(doc.toRawText().indexOf(QStringLiteral("Table")));
        const Format heading = FormatAt(doc, std::max(classe, table));
        EXPECT_TRUE(heading.bold && heading.underline);
        // The body: black, in the kind's font and size.
        const Format body = FormatAt(doc, doc.lastBlock().previous().position());
        // The samples end in <br>, so the last block is empty and the one before it is the last
        // line with text.
        EXPECT_EQ(body.points, s.bodyPoints);
        EXPECT_EQ(body.family, s.bodyFamily);
        EXPECT_EQ(body.foreground, kBlack);
        EXPECT_FALSE(body.bold || body.underline);
        EXPECT_DOUBLE_EQ(doc.defaultTextOption().tabStopDistance(), 192);
    }
}

// Broken documents load without failing, with what text can be recovered;
// random bytes and RTF-like noise at the end.
TEST(ReadRtf, MalformedInput) {
    // Groups nested this deep could exhaust the call stack of a reader that recursed once per
    // group.
    const std::string deep(100'000, '{');
    const std::string deepClose(100'000, '}');
    const struct {
        std::string rtf;
        const char* text; // nullptr: anything
    } cases[] = {
        {"{\\rtf1 a}}}} b", "a"},
        {"{\\rtf1 a} b", "a"},
        {"{\\rtf1 {{{a", "a"},
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1 a\\'", "a"},
        {"{\\rtf1 a\\'4", "a4"},
        {"{\\rtf1 a\\'zzb", "azzb"},
        {"{\\rtf1 \\fs99999999999999999999999999999999 a\\f-99999999999999999 b}", "ab"},
        // The second \\u is the fallback of the first.
        {"{\\rtf1 \\u-999999999\\u99999999999999999 a}", "\uFFFDa"},
        {"{\\rtf1 \\u-999999999?\\u99999999999999999?a}", "\uFFFD\uFFFDa"},
        {"{\\rtf1 \\uc99999999999 \\u8364 abc}", "€"},
        {"{\\rtf1 \\cf-5\\highlight99999999999 a}", "a"},
        {"{\\rtf1 \\bin99999999999 abc}", ""},
        {"{\\rtf1 \\bin-5 a}", "a"},
        {std::string("{\\rtf1 a\0b\0\\\0}", 15), "ab"},
        {"{\\rtf1 {\\fonttbl{\\f0 Ari", ""},
        {"{\\rtf1 {\\colortbl\\red1", ""},
        {"{\\rtf1 \\u55357", "\uFFFD"},
        {"{\\rtf1 " + deep + "a", "a"},
        {"{\\rtf1 " + deep + "a" + deepClose + "b}c", "ab"},
        {"{\\rtf1 " + deep + "\\b a" + deepClose, "a"},
        {"{\\rtf1 {\\*" + deep + "a", ""},
        {"{\\rtf1 \\" + std::string(100'000, 'x') + " a", "a"},
        {"{\\rtf1 \\b" + std::string(100'000, '9') + " a", "a"},
        {"{\\rtf1 {\\fonttbl{\\f0 " + std::string(100'000, 'n') + ";}}a", "a"},
    };
    for (const auto& c : cases) {
        QTextDocument doc;
        const std::string text = Read(QByteArray::fromStdString(c.rtf), doc);
        // Failure messages show the first 60 bytes, since some of these inputs run to 100,000.
        if (c.text) {
            EXPECT_EQ(text, c.text) << c.rtf.substr(0, 60);
        }
    }
    // Random bytes, and random RTF-like noise.
    std::mt19937 rng(20260115);
    // Mostly characters with a meaning in RTF, so that random strings form groups, escapes and
    // control words often enough.
    const std::string alphabet = "{}\\'*;0123456789-abfusprtl \r\n\t\xE9";
    for (int round = 0; round < 200; ++round) {
        // Odd rounds start with the RTF signature and go on in noise from the alphabet; even
        // rounds are raw bytes from the first one on.
        std::string rtf = round % 2 ? "{\\rtf1 " : "";
        const int n = static_cast<int>(rng() % 2000);
        for (int i = 0; i < n; ++i) {
            rtf += round % 2 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng());
        }
        QTextDocument doc;
        // Nothing is compared here: the round passes if the reader returns. The fixed seed gives
        // the same inputs on each run.
        Read(QByteArray::fromStdString(rtf), doc);
    }
}

} // namespace
} // namespace vx
