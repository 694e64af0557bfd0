/*
 * Checks the RTF and the plain text written from a QTextDocument. Some tests compare exact pieces
 * of the output, mostly its end, where the body follows the header. The others go through
 * ExpectRoundTrip, which writes a document, reads it back with ReadRtf, compares the two and
 * writes once more; a failure there may therefore lie in the reader as well as in the writer.
 * Documents come from markup, from cursor edits or from a seeded random generator.
 */
#include "output/rtfwriter.h"

#include "markup/markup.h"
#include "tests/output/docprobe.h"
#include "tests/support/rtfreader.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace vx {
namespace {

using test::AllFormats;
using test::DocText;
using test::FormatAt;

// Besides returning the RTF, this leaves the document in `doc`, so a test can edit it or send it
// through ExpectRoundTrip.
QByteArray FromMarkup(const char* markup, QTextDocument& doc) {
    ReadRtf(QByteArray::fromStdString(MarkupToRtf(markup)), &doc);
    return WriteRtf(doc);
}

// Written and read back: the same text and the same formats, character by
// character, and the same RTF once more.
void ExpectRoundTrip(const QTextDocument& doc) {
    const QByteArray rtf = WriteRtf(doc);
    // Characters beyond ASCII must be written as escapes. The cast matters where char is signed:
    // the byte 0xE9 would be negative there and pass the comparison.
    ASSERT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
    })) << rtf.toStdString();
    QTextDocument back;
    ReadRtf(rtf, &back);
    EXPECT_EQ(DocText(back), DocText(doc)) << rtf.toStdString();
    EXPECT_EQ(AllFormats(back), AllFormats(doc)) << rtf.toStdString();
    EXPECT_EQ(back.defaultTextOption().tabStopDistance(),
              doc.defaultTextOption().tabStopDistance());
    // Equal bytes on the second writing also catch differences that the comparisons above do not
    // look at, such as the order of table entries.
    EXPECT_EQ(WriteRtf(back), rtf);
}

// The table holds no inner groups, so its first closing brace is its end. The result is a view
// into the argument, which has to outlive it.
std::string_view ColourTable(std::string_view rtf) {
    const std::size_t start = rtf.find("{\\colortbl");
    return rtf.substr(start, rtf.find('}', start) - start + 1);
}

TEST(WriteRtf, HeaderKeepsTheMarkupTables) {
    QTextDocument doc;
    const std::string rtf = FromMarkup("", doc).toStdString();
    EXPECT_TRUE(rtf.starts_with(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036\\deftab2880{\\fonttbl"
        "{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}"
        "{\\f2\\fmodern\\fprq1\\fcharset0 Courier New;}{\\f3\\froman\\fprq2\\fcharset2 Symbol;}}"))
        << rtf;
    // Equal tables mean that a colour keeps its number from the markup's header, so \cf and
    // \highlight numbers need no translation.
    EXPECT_EQ(ColourTable(rtf), ColourTable(kRtfHeader));
    EXPECT_NE(rtf.find("\\uc1"), std::string::npos);
}

TEST(WriteRtf, WritesOnlyFormatChanges) {
    QTextDocument doc;
    EXPECT_TRUE(FromMarkup("<b>x</b>y", doc).endsWith("\\pard\\plain\\f0\\fs24\\b x\\b0 y}"));
    // Of the two blanks after \nosupersub the first ends the control word and the second is the
    // text.
    EXPECT_TRUE(FromMarkup("<te=20><courier>a<br><br><sup>2</sup> <cf=jaune>b", doc)
                    .endsWith("\\pard\\plain\\f0\\fs24\\f2\\fs20 a\\par\r\n\\par\r\n"
                              "\\super 2\\nosupersub  {\\highlight12 b}}"));
    EXPECT_TRUE(FromMarkup("<i><u><s>a</s></u></i><ce=rouge><sub>b", doc)
                    .endsWith("\\i\\ul\\strike a\\i0\\ulnone\\strike0\\sub\\cf10 b}"));
}

// A4 with margins of 10 mm, as the PDF sheets; a highlight ends with its
// group, never with \highlight0, which some word processors take for a
// colour; what changed inside the group is taken back with it.
TEST(WriteRtf, PageAndHighlightGroups) {
    QTextDocument doc;
    const QByteArray rtf =
        FromMarkup("a = <cf=jaune>1<b>2<cf=auto> b<br><cf=jaune>c<br>d<br><cf=jaune><br>", doc);
    // Lengths are in twips, 1440 to the inch: 210 mm / 25.4 * 1440 rounds to 11906, 297 mm to
    // 16838 and 10 mm to 567.
    EXPECT_TRUE(rtf.contains("}\\paperw11906\\paperh16838\\margl567\\margr567\\margt567\\margb567"
                             "\\viewkind4"))
        << rtf.toStdString();
    // In the ending expected below, \b appears twice: the group's end takes the first one back,
    // but the text after it is still bold.
    EXPECT_FALSE(rtf.contains("\\highlight0")) << rtf.toStdString();
    // The last paragraph, empty, has no mark of its own to carry its
    // highlight: it stays in force to the end instead.
    EXPECT_TRUE(rtf.endsWith("a = {\\highlight12 1\\b 2}\\b  b\\par\r\n{\\highlight12 c\\par\r\n"
                             "d\\par\r\n\\par\r\n}\\highlight12}"))
        << rtf.toStdString();
    ExpectRoundTrip(doc);
}

TEST(WriteRtf, EscapesText) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(12);
    // One of each kind: RTF's own signs, a tab, a line break, letters inside and outside
    // Windows-1252, a surrogate pair and the special blanks and hyphens. Halves of a pair exceed
    // 32767 and are written as negative numbers: 0xD83D is 55357, less 65536 is -10179.
    cursor.insertText(QString::fromUtf8("{a}\\ \tb\u2028é€α😀\u00A0\u00AD\u2011?"), f);
    // No blank is needed between a control word and an escape.
    EXPECT_TRUE(WriteRtf(doc).endsWith("\\fs24\\{a\\}\\\\ \\tab b\\line\\'e9\\'80\\u945?"
                                       "\\u-10179?\\u-8704?\\~\\-\\_?}"))
        << WriteRtf(doc).toStdString();
    ExpectRoundTrip(doc);
}

// Text in the default format follows the header's last control word
// directly: a blank or a digit must not run into it.
TEST(WriteRtf, TextRightAfterTheHeader) {
    // Without the RTF signature these are read as plain text in the default format. After \fs24 a
    // text "2 a" without a separating blank would turn into \fs242, and the blank of " a" would be
    // taken for the end of the control word.
    for (const char* text : {" a", "2 a", "a", "\t", "\\"}) {
        QTextDocument doc;
        ReadRtf(text, &doc);
        ExpectRoundTrip(doc);
    }
}

TEST(WriteRtf, AddsOtherFontsAndColours) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("DejaVu Sans")});
    f.setFontStyleHint(QFont::SansSerif);
    f.setFontPointSize(11);
    f.setForeground(QColor(1, 2, 3));
    // Black is already entry 1 of the table and is reused as \highlight1; the foreground is not
    // there, so it is appended and becomes \cf17.
    f.setBackground(QColor(0, 0, 0));
    cursor.insertText(QStringLiteral("a"), f);
    // This name has characters that mean something in a font table: the braces are escaped, the é
    // becomes \'e9 and the ";" is left out.
    f.setFontFamilies({QString::fromUtf8("Odd;{Name}é")});
    // Without a style hint the family is written as \fnil instead of \fswiss.
    f.clearProperty(QTextFormat::FontStyleHint);
    cursor.insertText(QStringLiteral("b"), f);
    const std::string rtf = WriteRtf(doc).toStdString();
    EXPECT_NE(rtf.find("{\\f4\\fswiss\\fcharset0 DejaVu Sans;}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\f5\\fnil\\fcharset0 Odd\\{Name\\}\\'e9;}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\blue255;\\red1\\green2\\blue3;}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\highlight1\\f4\\fs22\\cf17 a"), std::string::npos) << rtf;

    QTextDocument back;
    ReadRtf(QByteArray::fromStdString(rtf), &back);
    EXPECT_EQ(FormatAt(back, 0), FormatAt(doc, 0));
    // Only the family is compared, as it cannot come back identical.
    EXPECT_EQ(FormatAt(back, 1).family, "Odd{Name}é"); // ";" ends a name in RTF
}

TEST(WriteRtf, SheetsAndHandEditsRoundTrip) {
    const char* markups[] = {
        "<te=24>P1_070319 - Corrigé - <b><u>Classe 4B</u></b><br><br>Calculer<br><ce=noir>"
        "<te=20><arial><br>1°) 7<sup>4</sup> = <cf=jaune>2 401<cf=auto><br>",
        "<ce=noir><te=18><arial>1°) 360 = <cf=jaune> 2<sup>3</sup> x 5<sup></sup> "
        "<cf=auto><tab><tab>5 775 =<br><br>------------<br>",
        "<te=20><courier>    2     3<br>   11    13<br><symbol>abc<times><te=x>d",
    };
    for (const char* markup : markups) {
        SCOPED_TRACE(markup);
        QTextDocument doc;
        FromMarkup(markup, doc);
        ExpectRoundTrip(doc);
        // A hand edit: new bold text in the middle and an extra paragraph.
        QTextCursor cursor(&doc);
        // The new text goes in at position 3, so its first letter is the character checked after
        // the last reading.
        cursor.setPosition(3);
        // Starting from the format at the cursor keeps font, size and colours, so the edit differs
        // in weight alone.
        QTextCharFormat bold = cursor.charFormat();
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("edit{}"), bold);
        cursor.insertBlock();
        ExpectRoundTrip(doc);
        QTextDocument back;
        ReadRtf(WriteRtf(doc), &back);
        EXPECT_TRUE(FormatAt(back, 3).bold);
    }
}

// Properties are limited to values RTF can carry: sizes are whole half points, since \fs21 is
// 10.5. Two of the families are not in the header's font table, so the writer has to add them.
QTextCharFormat RandomFormat(std::mt19937& rng) {
    static const QStringList families = {"Arial",  "Times New Roman", "Courier New",
                                         "Symbol", "DejaVu Sans",     "Liberation Mono"};
    static const double sizes[] = {8, 9, 10, 10.5, 12, 20, 36};
    // The invalid first entry stands for "no colour": it leaves the property unset, which is not
    // the same as black.
    static const QColor colours[] = {QColor(),          QColor(0, 0, 0), QColor(255, 255, 0),
                                     QColor(255, 0, 0), QColor(1, 2, 3), QColor(200, 100, 50)};
    QTextCharFormat f;
    f.setFontFamilies({families[static_cast<int>(rng() % families.size())]});
    f.setFontPointSize(sizes[rng() % std::size(sizes)]);
    if (rng() % 3 == 0)
        f.setFontWeight(QFont::Bold);
    if (rng() % 3 == 0)
        f.setFontItalic(true);
    if (rng() % 4 == 0)
        f.setFontUnderline(true);
    if (rng() % 5 == 0)
        f.setFontStrikeOut(true);
    if (rng() % 4 == 0)
        f.setVerticalAlignment(rng() % 2 ? QTextCharFormat::AlignSuperScript
                                         : QTextCharFormat::AlignSubScript);
    if (const QColor c = colours[rng() % std::size(colours)]; c.isValid())
        f.setForeground(c);
    if (const QColor c = colours[rng() % std::size(colours)]; c.isValid())
        f.setBackground(c);
    return f;
}

TEST(WriteRtf, RandomDocumentsRoundTrip) {
    const QStringList pieces = {
        "a", "Z", " ", "  ", "é",      "€",      "α", "😀", "{",      "}",   "\\",     "\t",    "?",
        ";", "0", "9", "-",  "\u00A0", "\u2028", "ÿ", "Ω", "\u0081", "x y", "\u2011", "\u00AD"};
    std::mt19937 rng(4242);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        QTextDocument doc;
        QTextCursor cursor(&doc);
        // The first paragraph exists before any insertBlock, so its mark gets its random format
        // here. An empty paragraph has no other place to keep one.
        cursor.setBlockCharFormat(RandomFormat(rng));
        const int steps = static_cast<int>(rng() % 80);
        for (int i = 0; i < steps; ++i) {
            if (rng() % 8 == 0) {
                cursor.insertBlock(QTextBlockFormat(), RandomFormat(rng));
                continue;
            }
            QString text;
            // Counting down to 0 inclusive from 0 to 3 gives one to four pieces, so the inserted
            // text is not empty.
            for (int n = static_cast<int>(rng() % 4); n >= 0; --n)
                text += pieces[static_cast<int>(rng() % pieces.size())];
            cursor.insertText(text, RandomFormat(rng));
        }
        ExpectRoundTrip(doc);
        // An ASSERT in ExpectRoundTrip leaves just that function, so the loop has to stop itself;
        // the trace then names the first failing round.
        if (HasFailure())
            break;
    }
}

TEST(WritePlainText, Windows1252WithCrLf) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QString::fromUtf8("é€α😀\tx\u2028y"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("{z}"));
    cursor.insertBlock();
    // A character outside Windows-1252 becomes one "?", the emoji too although it takes two UTF-16
    // units. U+2028 is written as a line end like a paragraph break. CR LF stands between
    // paragraphs, so the last one here comes from the empty paragraph at the end.
    EXPECT_EQ(WritePlainText(doc), QByteArray("\xE9\x80??\tx\r\ny\r\n{z}\r\n"));
    EXPECT_EQ(WritePlainText(QTextDocument()), QByteArray());
}

} // namespace
} // namespace vx
