// ReadMarkup gives, without the RTF between, exactly the document that
// MarkupToRtf and ReadRtf give: block for block, fragment for fragment,
// format for format, with the same document settings, before and after
// LayOutSheet; for random sheets of every kind, level, notation and print,
// the table of primes, odd and random markup; and the same PDF bytes.
#include "output/markupdocument.h"

#include "markup/markup.h"
#include "markup/rtfvocabulary.h"
#include "output/pdf.h"
#include "output/sheetlayout.h"
#include "sheets/kinds.h"
#include "sheets/rng.h"
#include "sheets/sheet.h"
#include "tests/support/rtfreader.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vx {
namespace {

// The way every sheet was read before: its markup written as RTF, read back.
std::unique_ptr<QTextDocument> RoundTripDocument(std::string_view markup) {
    auto doc = std::make_unique<QTextDocument>();
    // fromStdString copies by length, so the control characters and bytes that are not UTF-8 in
    // the odd cases reach ReadRtf as MarkupToRtf wrote them.
    ReadRtf(QByteArray::fromStdString(MarkupToRtf(markup)), doc.get());
    return doc;
}

// The way under test. Like RoundTripDocument it starts from a fresh QTextDocument with Qt's
// defaults, so a difference that SameDocument finds comes from the reading and not from the
// document it was read into.
std::unique_ptr<QTextDocument> DirectDocument(std::string_view markup) {
    auto doc = std::make_unique<QTextDocument>();
    ReadMarkup(markup, doc.get());
    return doc;
}

// SheetDocument as it was, through the RTF.
std::unique_ptr<QTextDocument> RoundTripSheet(const Sheet& sheet, Side side,
                                              const SheetStyle& style) {
    // Reading comes before the layout, because reading replaces the whole content of a document:
    // the other way round, the formats set by LayOutSheet would be thrown away.
    auto doc = RoundTripDocument(JoinedMarkup(sheet, side));
    LayOutSheet(doc.get(), sheet, side, style);
    return doc;
}

// Markup that no sheet wrote, as the question of a sheet that says nothing
// of its lines: laid out, it only takes its line heights and print.
Sheet SheetOfMarkup(const std::string& markup) {
    // The correction stays empty, so such a sheet is compared through its question, which is the
    // side SameEveryWay takes by default.
    Sheet sheet;
    sheet.question = markup;
    return sheet;
}

// Text for the failure message, through the type's own QDebug operator. It plays no part in the
// comparison, which is done with == on the values themselves.
template <typename T> std::string Show(const T& value) {
    QString text;
    // The temporary QDebug ends with this statement and flushes its stream, so text is complete
    // when the next line reads it.
    QDebug(&text).nospace() << value;
    return text.toStdString();
}

std::string Show(const QString& text) {
    QString escaped;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return '"' + escaped.toStdString() + '"';
}

// A digest for the message when SameOption has found a difference. The tab stops are given by
// their number alone, while SameOption compares each of them.
std::string Show(const QTextOption& o) {
    return "align " + std::to_string(o.alignment()) + " flags " + std::to_string(o.flags()) +
           " wrap " + std::to_string(o.wrapMode()) + " tab " + std::to_string(o.tabStopDistance()) +
           " tabs " + std::to_string(o.tabs().size()) + " dir " + std::to_string(o.textDirection());
}

// QTextOption has no operator==, so the options are compared getter by getter. A property that
// reading or layout begins to set has to be added here, or a difference in it goes unseen.
bool SameOption(const QTextOption& a, const QTextOption& b) {
    return a.alignment() == b.alignment() && a.flags() == b.flags() &&
           a.wrapMode() == b.wrapMode() && a.tabStopDistance() == b.tabStopDistance() &&
           a.tabs() == b.tabs() && a.textDirection() == b.textDirection() &&
           a.useDesignMetrics() == b.useDesignMetrics();
}

// Everything of the two documents that reading sets or that the layout,
// the panes and the PDF writer read, compared in full; the first
// difference is named.
::testing::AssertionResult SameDocument(const QTextDocument& direct, const QTextDocument& trip) {
    // Builds the failure that SameDocument returns. The first value is always that of the direct
    // document and the second that of the round trip, so the arguments of VX_SAME must keep this
    // order.
    auto differ = [](const std::string& what, const std::string& a, const std::string& b) {
        return ::testing::AssertionFailure()
               << what << " differs:\n  direct:     " << a << "\n  round trip: " << b;
    };
// A macro and not a function, because it has to return from SameDocument at the first difference.
// The do-while makes it one statement, so it can be the body of a loop without braces. On a
// difference both arguments are evaluated a second time, so they must have no side effects.
#define VX_SAME(what, a, b)                                                                        \
    do {                                                                                           \
        if (!((a) == (b)))                                                                         \
            return differ(what, Show(a), Show(b));                                                 \
    } while (false)
    if (!SameOption(direct.defaultTextOption(), trip.defaultTextOption()))
        return differ("the default text option", Show(direct.defaultTextOption()),
                      Show(trip.defaultTextOption()));
    VX_SAME("the default font", direct.defaultFont(), trip.defaultFont());
    VX_SAME("the title", direct.metaInformation(QTextDocument::DocumentTitle),
            trip.metaInformation(QTextDocument::DocumentTitle));
    // The state of the history counts as part of the result: a reader that left its own edits to
    // be undone, or the document marked as modified, would differ here even with the same text.
    VX_SAME("modified", direct.isModified(), trip.isModified());
    VX_SAME("undo enabled", direct.isUndoRedoEnabled(), trip.isUndoRedoEnabled());
    VX_SAME("undo steps", direct.availableUndoSteps(), trip.availableUndoSteps());
    VX_SAME("redo steps", direct.availableRedoSteps(), trip.availableRedoSteps());
    VX_SAME("the document margin", direct.documentMargin(), trip.documentMargin());
    VX_SAME("the page size", direct.pageSize(), trip.pageSize());
    VX_SAME("the indent width", direct.indentWidth(), trip.indentWidth());
    VX_SAME("the root frame", direct.rootFrame()->frameFormat(), trip.rootFrame()->frameFormat());
    // Compared before the blocks are walked: the loop below stops as soon as either document runs
    // out, so without this check extra blocks at the end of one would pass unseen.
    VX_SAME("the block count", direct.blockCount(), trip.blockCount());
    VX_SAME("the character count", direct.characterCount(), trip.characterCount());
    int index = 0;
    for (QTextBlock a = direct.begin(), b = trip.begin(); a.isValid() && b.isValid();
         a = a.next(), b = b.next(), ++index) {
        // Names the block by its index from 0 and by the round trip's text, which is the expected
        // one, so the label still helps when it is the text that differs.
        const std::string block = "block " + std::to_string(index) + " " + Show(b.text()) + ": ";
        VX_SAME(block + "text", a.text(), b.text());
        VX_SAME(block + "position", a.position(), b.position());
        VX_SAME(block + "block format", a.blockFormat(), b.blockFormat());
        // The paragraph mark belongs to no fragment, so its format is compared apart. For an empty
        // paragraph, as "<te=40><br>" may give, it is the one character format there is to
        // compare.
        VX_SAME(block + "paragraph mark's format", a.charFormat(), b.charFormat());
        QTextBlock::iterator ia = a.begin();
        QTextBlock::iterator ib = b.begin();
        // Goes on while either side has a fragment left, so that a missing one is reported: with
        // two fragments against three, the pass with f = 2 returns "none" against "one". That
        // return also keeps an iterator at its end from being read or moved on.
        for (int f = 0; !ia.atEnd() || !ib.atEnd(); ++ia, ++ib, ++f) {
            const std::string fragment = block + "fragment " + std::to_string(f) + " ";
            if (ia.atEnd() || ib.atEnd())
                return differ(fragment + "presence", ia.atEnd() ? "none" : "one",
                              ib.atEnd() ? "none" : "one");
            const QTextFragment fa = ia.fragment();
            const QTextFragment fb = ib.fragment();
            VX_SAME(fragment + "text", fa.text(), fb.text());
            VX_SAME(fragment + "position", fa.position(), fb.position());
            VX_SAME(fragment + Show(fb.text()) + " format", fa.charFormat(), fb.charFormat());
        }
    }
    // The formats the document holds, in the order they came: the same
    // edits, one for one.
    const QList<QTextFormat> formatsA = direct.allFormats();
    // A document keeps a format in its list even when no text uses it any more, so this comparison
    // also finds a passing edit that has left no trace in the blocks.
    const QList<QTextFormat> formatsB = trip.allFormats();
    // The sizes come first, so that each index of the loop below exists in both lists.
    VX_SAME("the number of formats", formatsA.size(), formatsB.size());
    for (qsizetype i = 0; i < formatsA.size(); ++i)
        VX_SAME("format " + std::to_string(i), formatsA[i], formatsB[i]);
#undef VX_SAME
    return ::testing::AssertionSuccess();
}

// Read both ways, then laid out both ways at normal and large print.
::testing::AssertionResult SameEveryWay(const Sheet& sheet, Side side = Side::Question) {
    const std::string& markup = sheet.Markup(side);
    // The plain reading is compared first, so a fault of the reader is reported as such and not as
    // one of the layout. The documents are temporaries that live until SameDocument has returned,
    // and the result holds its message as text of its own.
    if (auto r = SameDocument(*DirectDocument(markup), *RoundTripDocument(markup)); !r)
        return r << "\nread from the markup";
    // Each pass builds both documents anew, since the layout changes the document it is given:
    // normal print must leave nothing behind for large print.
    for (const bool large : {false, true}) {
        const SheetStyle style{large};
        if (auto r = SameDocument(*SheetDocument(sheet, side, style),
                                  *RoundTripSheet(sheet, side, style));
            !r)
            return r << "\nlaid out" << (large ? " in large print" : "");
    }
    return ::testing::AssertionSuccess();
}

// Cuts the markup to its first 300 UTF-16 units before escaping it, so that the line of 100 000
// characters does not flood the log. An escaped unit takes six characters, so at most 1 800 are
// shown between the quotes.
std::string Printable(const std::string& markup) {
    return Show(QString::fromUtf8(markup.data(), static_cast<qsizetype>(markup.size())).left(300));
}

// Text of every sort a teacher may type as a sheet's title: accents, the
// euro sign, signs outside the code page, characters beyond 16 bits, tags
// typed as text, RTF's own specials, tabs and control characters, the
// paragraph and line separators, bytes that are not UTF-8.
constexpr std::string_view kOddPieces[] = {
    "Nom, Prénom, Classe",
    " ",
    "   ",
    "<b>",
    "<",
    ">",
    "\t",
    "{",
    "}",
    "\\",
    "\\par ",
    "é",
    "€",
    "ÿ",
    "Œ",
    "ω",
    "−",
    "≠",
    "\xF0\x9D\x91\xA5", // U+1D465, beyond 16 bits
    "\xF0\x9F\x98\x80", // U+1F600
    "\xE2\x80\xA8",     // line separator
    "\xE2\x80\xA9",     // paragraph separator
    "\xEF\xBF\xBC",     // object replacement character
    "\xEF\xB7\x90",     // U+FDD0
    "\xEF\xBB\xBF",     // byte order mark
    "\xC2\x80",         // U+0080
    "\xC2\x81",         // U+0081
    "\x01",
    "\x7F",
    "\r\n",
    "\xC3",             // a lead byte alone
    "\xE2\x82",         // a sequence cut short
    "\xED\xA0\x80",     // a surrogate
    "\xC0\xAF",         // an overlong form
    "\x80\x81\x8D\x9D", // continuation bytes alone
    "\xFF",
};

// Pieces are joined as bytes with nothing between them, so neighbours can make characters that
// neither holds: "\xC3" followed by "\x80\x81\x8D\x9D" begins with C3 80, which is a valid "À",
// and leaves three stray bytes after it.
std::string OddText(Rng& rng, int pieces) {
    std::string text;
    for (int i = 0; i < pieces; ++i)
        text += kOddPieces[rng.Below(std::size(kOddPieces))];
    return text;
}

// Every draw moves the shared generator on, so adding, removing or reordering one here changes the
// sheets that the rest of the test sees. A title or an instruction is drawn when Below(4) gives 0;
// otherwise the default stays.
SheetSettings RandomSettings(Rng& rng, int level) {
    SheetSettings settings;
    settings.level = level;
    settings.questions = rng.Between(kQuestionsRange.min, kQuestionsRange.max);
    settings.spacing = rng.Between(kSpacingRange.min, kSpacingRange.max);
    settings.separator = rng.Between(kSeparatorRange.min, kSeparatorRange.max);
    settings.notation = rng.Below(2) == 0 ? Notation::Point : Notation::French;
    if (rng.Below(4) == 0)
        settings.title = OddText(rng, rng.Between(1, 8));
    if (rng.Below(4) == 0)
        settings.instruction = OddText(rng, rng.Between(1, 8));
    return settings;
}

// Thousands of sheets (120 of each kind and level: 2 160, both sides), both
// notations, of every length, with their settings drawn, as read from their
// markup.
TEST(ReadMarkup, RandomSheetsReadAsTheirRtf) {
    // The seed is fixed, so that a failure comes back with the same sheet on the next run.
    Rng rng(20261216);
    for (const KindInfo& info : Kinds()) {
        // Kinds that are not exercises are passed over; the table of primes, which depends on a
        // bound and not on a number of questions, has a test of its own below.
        if (!IsExercise(info.kind))
            continue;
        for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
            for (int n = 0; n < 120; ++n) {
                const SheetSettings settings = RandomSettings(rng, level);
                const Sheet sheet = NewSheet(info.kind, settings, rng);
                // Pointers spare copying the markup, and their identity tells the failure message
                // which of the two sides it was. Nothing is laid out here, which keeps so many
                // sheets affordable.
                for (const std::string* markup : {&sheet.question, &sheet.correction}) {
                    ASSERT_TRUE(SameDocument(*DirectDocument(*markup), *RoundTripDocument(*markup)))
                        << sheet.ref << (markup == &sheet.correction ? " correction" : "");
                }
            }
        }
    }
}

// Laid out as sheets print, at normal and large print: the longest sheets
// of every kind, level and notation, questions and corrections.
TEST(ReadMarkup, LaidOutSheetsAsTheRoundTripLaidThemOut) {
    Rng rng(1216);
    for (const KindInfo& info : Kinds()) {
        if (!IsExercise(info.kind))
            continue;
        for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
            for (const Notation notation : {Notation::Point, Notation::French}) {
                // The spacing, the separator, the title and the instruction keep their defaults
                // here; RandomSettings varies those in the test above.
                SheetSettings settings;
                settings.questions = kQuestionsRange.max;
                settings.level = level;
                settings.notation = notation;
                // One sheet serves all four layouts, two sides by two print sizes, so that a
                // failure in just one of them points at the side or the size and not at other
                // content.
                const Sheet sheet = NewSheet(info.kind, settings, rng);
                for (const Side side : {Side::Question, Side::Correction}) {
                    for (const bool large : {false, true}) {
                        const SheetStyle style{large};
                        ASSERT_TRUE(SameDocument(*SheetDocument(sheet, side, style),
                                                 *RoundTripSheet(sheet, side, style)))
                            << sheet.ref << (side == Side::Correction ? " correction" : "")
                            << (large ? " large" : "");
                    }
                }
            }
        }
    }
}

TEST(ReadMarkup, TablesOfPrimes) {
    Rng rng(9999);
    // Both ends of the range, two round bounds and four drawn ones make eight tables. SameEveryWay
    // compares each three times, as read and in the two prints, so the test makes 24 comparisons.
    std::vector<int> bounds = {kBoundRange.min, 100, 1000, kBoundRange.max};
    for (int i = 0; i < 4; ++i)
        bounds.push_back(rng.Between(kBoundRange.min, kBoundRange.max));
    for (const int bound : bounds) {
        SheetSettings settings;
        settings.bound = bound;
        settings.spacing = rng.Between(kSpacingRange.min, kSpacingRange.max);
        const Sheet table = NewSheet(Kind::Table, settings, rng);
        ASSERT_TRUE(SameEveryWay(table)) << table.ref;
    }
}

std::string AllColourTags() {
    std::string markup;
    // For the name "rouge" this adds "<ce=rouge>a<cf=rouge>b". No tag is closed between names, so
    // each new colour is met while the ones before it are still set.
    auto both = [&markup](std::string_view name) {
        markup += "<ce=" + std::string(name) + ">a<cf=" + std::string(name) + ">b";
    };
    for (const rtf::ColourEntry& c : rtf::kColours)
        both(c.name);
    // The automatic names come last, after real colours have been set, so that there is something
    // for them to change.
    for (std::string_view name : rtf::kAutoColourNames)
        both(name);
    return markup;
}

// More sizes than a sheet ever has, each coming back later.
std::string ManySizes() {
    std::string markup;
    // The sizes run 2, 5, 8 up to 119, forty of them, each with a plain and a bold run. The second
    // round meets every one again after all the others, so a size must be found again as well as
    // added.
    for (int round = 0; round < 2; ++round) {
        for (int size = 2; size < 120; size += 3)
            markup += "<te=" + std::to_string(size) + ">" + std::to_string(size) + "<b>b</b>";
        markup += "<br>";
    }
    return markup;
}

std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(ReadMarkup, OddMarkup) {
    // Some literals are split in two because a hex escape takes in every hex digit that follows
    // it: "\x01" "2" is the byte 1 and then the digit 2, whereas "\x012" would be the single byte
    // 0x12. Joining the halves changes the case.
    const struct {
        const char* name;
        std::string markup;
    } cases[] = {
        {"empty", ""},
        {"a line break alone", "<br>"},
        {"line breaks alone", "<br><br><br>"},
        {"plain text", "Calculer"},
        {"styles", "<b>b</b> <i>i</i> <u>u</u> <s>s</s> x<sup>2</sup> y<sub>3</sub> <b><i><u>z"},
        {"styles switched off twice", "<b>a</b></b><sup>b</sub>c</sup>d"},
        {"fonts", "<arial>a <times>t <courier>c <symbol>s <arial>a"},
        {"sizes", "<te=8>a<te=20>b<te=72>c<te=24>d"},
        {"colours", AllColourTags()},
        {"colour names' case", "<CE=ROUGE>a<Cf=Jaune>b<ce=BLEU FONCÉ>c<ce=bleu foncé>d"},
        {"colour names with blanks", "<ce=rouge >a<ce= rouge>b<cf=jaune >c"},
        {"tabs and angle brackets", "a<tab>b<TAB>c<lt>d<gt>e<LT>f a>b"},
        {"unknown tags", "<x>a<bb>b<b >c< b>d<>e<<b>>f<b<i>g</>h<te>i<te =5>j<tee=5>k"},
        {"an unclosed tag", "a<"},
        {"an unclosed bold", "a<b"},
        {"an unclosed line break", "a<br"},
        {"an unclosed size", "x<te=40"},
        {"an unclosed tag swallowing the text", "a<sup b c d"},
        {"an empty size", "<te=>a"},
        {"a size of zero", "<te=40>a<te=0>b"},
        {"a negative size", "<te=40>a<te=-4>b"},
        {"a size below the least", "<te=1>a"},
        {"a size beyond int", "<te=99999999999999999999>a"},
        {"a size beyond the most", "<te=5000>a"},
        {"a size followed by letters", "<te=20x>y"},
        {"a size followed by a blank", "<te=12 3>y<te=14  >z"},
        {"a size of letters", "<te=abc>x"},
        {"a size making a font family word", "<te=cript>x<te=wiss5 x>y<te=roman>z"},
        {"sizes within sizes", "<te=te=te=16>x<te=tte=e=5>y<te=2te=0>z"},
        {"a size with RTF's specials", "<te=1{>x<te=\\>y<te=}>z<te=8\\par >w"},
        {"a size with a hyphen", "<te=-x>y<te=->z<te=--3>w<te=3-4>v"},
        {"a size of accents", "<te=é>x<te=€>y<te=ω>z<te=\xF0\x9F\x98\x80>w"},
        {"a size in the symbol font", "<symbol><te=é>x<te=€5>y"},
        {"a size with control characters", "<te=\x01"
                                           "2\x02"
                                           "0>x<te=\x01>y"},
        {"a size in capitals", "<TE=30>x<Te=20>y"},
        {"a size of broken UTF-8", "<te=2\xC3\x01\xA9>x<te=\xC3te=\xA9>y"},
        {"control characters", "a\x01"
                               "b\tc\nd\re\x7F"
                               "f\x1F"},
        {"broken UTF-8", "\xC3|\xC3(|\xE2\x82|\xF0\x9F\x98|\xFF\xFE|\xED\xA0\x80|\xC0\xAF|"
                         "\xF4\x90\x80\x80|\x80\x81\x8D\x8F\x90\x9D"},
        {"outside the code page", "€ ÿ Œ ω ≠ − \xF0\x9D\x91\xA5 \xF0\x9F\x98\x80 \xC2\x80 \xC2\x81 "
                                  "\xEF\xBB\xBF \xEF\xBF\xBE"},
        {"the separators", "a\xE2\x80\xA8"
                           "b\xE2\x80\xA9"
                           "c<b>\xE2\x80\xA9</b>d\xE2\x80\xA9"},
        {"characters the document keeps for itself", "a\xEF\xBF\xBC"
                                                     "b\xEF\xB7\x90"
                                                     "c\xEF\xB7\x91"
                                                     "d"},
        {"the symbol font", "<symbol>abc €é\x80\xFF ω \xF0\x9F\x98\x80 {}\\ <lt><tab>\xC2\x81 "
                            "\xC3 \x9D <arial>€é"},
        {"RTF in the text", "{\\rtf1 }\\par \\b x\\'e9\\u8364?{\\*\\x}}"},
        {"paragraph marks in formats", "<b><br></b><br><te=40><br><sup><br>a<br><te=10>"},
        {"formats at the end", "a<br>b<te=40><b><ce=rouge>"},
        {"formats before the first mark", "<te=30><cf=jaune>x<br>y"},
        {"many sizes", ManySizes()},
        {"a very long line", std::string(100'000, 'x')},
        // Each exponent a fragment of its own: the layout of such a line
        // takes long in itself, so a few hundred.
        {"a very long line of exponents", Repeat("2<sup>10</sup> ", 400)},
        {"a very long line of accents", Repeat("é€ω", 20'000)},
        {"very many lines", Repeat("1°) a<br>", 2'000)},
        {"a question row", "1°)   2<sup>3</sup> x 5   <cf=jaune>= 40<cf=auto>      7 x 3<br>"},
    };
    // EXPECT and not ASSERT, so that one failing case does not hide the ones after it; the name
    // tells them apart in the log.
    for (const auto& c : cases)
        EXPECT_TRUE(SameEveryWay(SheetOfMarkup(c.markup))) << c.name << ": " << Printable(c.markup);
}

// The document is replaced whole, whatever it held, its history too.
TEST(ReadMarkup, ReplacesContentAndHistory) {
    // Runs with the history on and off, since a reader that switches it off to clear it has to put
    // back the setting it found.
    for (const bool undo : {true, false}) {
        QTextDocument direct, trip;
        for (QTextDocument* doc : {&direct, &trip}) {
            // Set before the text goes in, so that when undo is on these edits leave steps behind,
            // which reading must then remove.
            doc->setUndoRedoEnabled(undo);
            QTextCursor cursor(doc);
            cursor.insertText(QStringLiteral("ancien"));
            cursor.insertBlock();
            cursor.insertText(QStringLiteral("texte"));
        }
        ReadMarkup("<b>neuf</b><br>x", &direct);
        ReadRtf(QByteArray::fromStdString(MarkupToRtf("<b>neuf</b><br>x")), &trip);
        EXPECT_TRUE(SameDocument(direct, trip));
        // From here on the direct document is checked against fixed values, because SameDocument
        // alone would also pass if both ways were wrong alike.
        EXPECT_EQ(direct.toPlainText(), QStringLiteral("neuf\nx"));
        EXPECT_EQ(direct.isUndoRedoEnabled(), undo);
        EXPECT_EQ(direct.availableUndoSteps(), 0);
        EXPECT_FALSE(direct.isModified());
    }
    ReadMarkup("a", nullptr); // no document, nothing to do
}

// Markup put together at random from tags, odd tags and odd text.
TEST(ReadMarkup, RandomMarkup) {
    // Joined pieces also make tags that none of them spells: "<te=", "12 345" and ">" in a row
    // give "<te=12 345>", and a lone "<" takes in whatever follows it. "<br>" is listed twice to
    // be drawn more often.
    std::vector<std::string> pieces = {
        "<b>",     "</b>",    "<i>",        "</i>",       "<u>",       "</u>",
        "<s>",     "</s>",    "<sup>",      "</sup>",     "<sub>",     "</sub>",
        "<arial>", "<times>", "<courier>",  "<symbol>",   "<br>",      "<br>",
        "<tab>",   "<lt>",    "<gt>",       "<te=20>",    "<te=8>",    "<te=>",
        "<te=3x>", "<te=a>",  "<ce=rouge>", "<cf=jaune>", "<cf=auto>", "<ce=automatique>",
        "<x>",     "<",       ">",          "<te=",       "1°) ",      "   ",
        "a",       "12 345"};
    // emplace_back is needed here, because a std::string is not made from a string_view
    // implicitly, as push_back would require.
    for (std::string_view piece : kOddPieces)
        pieces.emplace_back(piece);
    Rng rng(424242);
    for (int n = 0; n < 3000; ++n) {
        std::string markup;
        const int count = rng.Between(0, 40);
        for (int i = 0; i < count; ++i)
            markup += pieces[rng.Below(static_cast<std::uint32_t>(pieces.size()))];
        ASSERT_TRUE(SameDocument(*DirectDocument(markup), *RoundTripDocument(markup)))
            << Printable(markup);
        // Layout costs far more than reading, so one markup in ten, 300 of the 3000, is also
        // compared laid out in both prints.
        if (n % 10 == 0) {
            ASSERT_TRUE(SameEveryWay(SheetOfMarkup(markup))) << Printable(markup);
        }
    }
}

// The PDF of a sheet is byte for byte what it was, once the moment of its
// making is set aside.
QByteArray Timeless(QByteArray pdf) {
    // Matches a PDF date string, from "(D:" to its closing parenthesis, and leaves "(D:)" in both
    // files. Latin-1 maps each byte to one character and back, so the binary streams pass through
    // unchanged and everything but the dates is still compared.
    static const QRegularExpression date(QStringLiteral("\\(D:[0-9+\\-Z']*\\)"));
    return QString::fromLatin1(pdf).replace(date, QStringLiteral("(D:)")).toLatin1();
}

TEST(ReadMarkup, PdfBytesUnchanged) {
    Rng rng(31);
    // One set of settings serves all four kinds: the number of questions is meant for the
    // exercises and the bound for the table.
    for (const Kind kind : {Kind::Puiss1, Kind::Regles, Kind::NbP10, Kind::Table}) {
        SheetSettings settings;
        settings.questions = kQuestionsRange.max;
        settings.notation = Notation::French;
        settings.bound = 1000;
        const Sheet sheet = NewSheet(kind, settings, rng);
        for (const bool large : {false, true}) {
            const SheetStyle style{large};
            const auto direct = SheetDocument(sheet, Side::Question, style);
            const auto trip = RoundTripSheet(sheet, Side::Question, style);
            QByteArray a, b;
            // Both files get the same title, so it cannot make them differ. ASSERT stops the test
            // if rendering fails, since the comparison below would then say nothing.
            ASSERT_TRUE(RenderPdf({direct.get()}, QString::fromStdString(sheet.ref), &a));
            ASSERT_TRUE(RenderPdf({trip.get()}, QString::fromStdString(sheet.ref), &b));
            // Guards the comparison below, which two empty or cut-off files would pass as well.
            EXPECT_GT(a.size(), 1000);
            // The equality is tested inside EXPECT_TRUE, because EXPECT_EQ would print the bytes
            // of both files on a failure.
            EXPECT_TRUE(Timeless(a) == Timeless(b)) << sheet.ref << (large ? " large" : "");
        }
    }
}

} // namespace
} // namespace vx
