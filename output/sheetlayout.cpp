#include "output/sheetlayout.h"

#include "output/pages.h"
#include "sheets/evaluation.h"
#include "sheets/sheet.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace vx {

namespace {

// Tab positions are in 1/96 inch, as QTextOption has them, whatever the
// device: they scale with it as point sizes do.
constexpr qreal kTabUnitsPerInch = 96;

// The width of the sheet's page (A4 less its margins), in tab units.
qreal PageWidthUnits() {
    return A4PrintableArea().widthTwips() / 1440.0 * kTabUnitsPerInch;
}

// Text is measured as the page layout sets it, at its fixed fine
// resolution, so that what fits here fits on every device.
QPaintDevice* MeasuringDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(PagedDocument::kLayoutDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// Widths and line spacings a sheet asks of its few fonts, each measured
// once: a sheet measures the same two or three fonts for each of its rows.
class Measures {
public:
    // The width of a hyphen in `format`'s font, in tab units.
    qreal hyphen(const QTextCharFormat& format) { return find(format.font()).hyphen; }
    // The width of the column of a row's numbers: room for "40°) " in
    // `format`'s font, in whole tab units.
    qreal numbers(const QTextCharFormat& format) { return find(format.font()).numbers; }
    // The line spacing of `font`, in points.
    qreal lineSpacingPoints(const QFont& font) { return find(font).lineSpacing; }

private:
    struct Entry {
        QFont font;
        qreal hyphen;
        qreal numbers;
        qreal lineSpacing;
    };
    const Entry& find(const QFont& font);
    std::vector<Entry> entries_;
};

const Measures::Entry& Measures::find(const QFont& font) {
    for (const Entry& e : entries_) {
        if (e.font == font)
            return e;
    }
    const QFontMetricsF metrics(font, MeasuringDevice());
    // Widths in tab units.
    const auto width = [&](const QString& text) {
        return metrics.horizontalAdvance(text) * kTabUnitsPerInch / PagedDocument::kLayoutDpi;
    };
    entries_.push_back({font, width(QStringLiteral("-")), std::ceil(width(QStringLiteral("40°) "))),
                        metrics.lineSpacing() * 72 / PagedDocument::kLayoutDpi});
    return entries_.back();
}

// Large print: the body at least 14 points, everything else in proportion
// (Qt sets exponents at two thirds of their size: at least 9 points then).
constexpr qreal kLargeBodyPoints = 14;
constexpr qreal kLargeFactor = 1.4;
constexpr int kLargeLineHeightPercent = 150;

qreal LargeSize(qreal points) {
    return std::max(kLargeBodyPoints, points * kLargeFactor);
}

// What a question row is laid out as: a row of a sheet of this kind and
// level, or of its correction.
struct RowLook {
    std::optional<Kind> kind;
    int level = kLevelStandard;
    bool correction = false;
};

// Which sheet or test the document is: its code opens its first line
// ("P1_070319 - ...", "TNP_100   Table...", "P1S10x1RA5x2_070319 - ..."),
// followed by " - Corrigé - " on a correction. A test's rows are laid out
// section by section, each as its kind's sheets lay theirs out.
struct Identity {
    QString code;
    RowLook look;                  // a sheet's rows
    std::vector<RowLook> sections; // a test's rows, section by section
    QString pupil;                 // a test's: what its name line says after "Nom : "
};

// The pupil a test's name line names ("Nom : Zoé Martin     Note : … / 20"),
// or nothing when it leaves room to write the name ("Nom :    Prénom : …").
QString PupilOf(const QString& nameLine) {
    static const QString kName = QStringLiteral("Nom : ");
    const qsizetype note = nameLine.lastIndexOf(QStringLiteral("     Note"));
    const QString name = nameLine.mid(kName.size(), note < 0 ? -1 : note - kName.size()).trimmed();
    return name.startsWith(QStringLiteral("Prénom :")) ? QString() : name;
}

// The name line of a test: among the lines above its first section.
QString PupilOfTest(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (text.startsWith(QStringLiteral("Exercice ")))
            break;
        if (text.startsWith(QStringLiteral("Nom : ")))
            return PupilOf(text);
    }
    return {};
}

Identity Identify(const QTextDocument& document) {
    const QString first = document.begin().text();
    Identity id;
    id.code = first.section(QLatin1Char(' '), 0, 0);
    const std::string code = id.code.toStdString();
    const bool correction = first.mid(id.code.size()).startsWith(QStringLiteral(" - Corrigé - "));
    if (const std::optional<ParsedReference> sheet = ParseReference(code)) {
        id.look = {sheet->kind, sheet->level, correction};
    } else if (const std::optional<ParsedTestReference> test = ParseTestReference(code)) {
        id.look.correction = correction;
        // A copy's rows are laid out as its correction's, whose answers
        // make them wider: a pupil and the teacher find each item on the
        // same line of the same row.
        for (const TestSection& section : test->sections)
            id.sections.push_back({section.kind, section.level, true});
        id.pupil = PupilOfTest(document);
    } else {
        id.code.clear();
    }
    return id;
}

// How many items of a row share a line. A row holds all its items on one
// line, but at large print, where four items, or two or three long ones, no
// longer fit the width. Fixed for a kind and level, whatever the items drawn, so that
// every version of a class set has the same columns.
int ItemsPerLine(const RowLook& look, int items, bool large) {
    if (!large)
        return items;
    // A product with its value at large print takes more than half the line.
    if (look.kind == Kind::Puiss2 && look.correction)
        return 1;
    // A chain of rules with its answer at large print ("(10⁻⁴ × 10⁻⁴)/(10⁻³)⁻² =
    // 10⁻¹⁴") takes more than a third of the line; its question alone fits.
    if (look.kind == Kind::Regles && look.correction)
        return 2;
    // So does a value of four significant digits far from the unit with its
    // scientific form ("−8,641 × 10¹⁴ = −864 100 000 000 000").
    if ((look.kind == Kind::P10Nb || look.kind == Kind::NbP10) && look.correction &&
        look.level == kLevelDeep)
        return 1;
    return items >= 4 ? (items + 1) / 2 : items;
}

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0);
}

// An item of a row: where it starts and ends in its block's text.
struct Span {
    int start;
    int end;
};

// The items of a question row after its number: runs of text parted by
// tabs or by three blanks or more (the padding of the columns); an item
// holds single or double blanks (digit groups, " x ", "= " before a
// highlighted answer) but never three.
std::vector<Span> RowItems(const QString& text, int from) {
    std::vector<Span> items;
    const int n = static_cast<int>(text.size());
    int i = from;
    while (i < n) {
        while (i < n && (IsBlank(text[i]) || text[i] == QLatin1Char('\t')))
            ++i;
        if (i >= n)
            break;
        const int start = i;
        int end = i;
        while (i < n) {
            if (text[i] == QLatin1Char('\t'))
                break;
            if (IsBlank(text[i])) {
                int run = i;
                while (run < n && IsBlank(text[run]))
                    ++run;
                if (run - i >= 3 || run == n || text[run] == QLatin1Char('\t'))
                    break;
                i = run;
                continue;
            }
            end = ++i;
        }
        items.push_back({start, end});
    }
    return items;
}

// The char format of the character at `position` of `block`, as a cursor
// just after it reads it, found among the block's few fragments rather than
// by a cursor placed in the document.
QTextCharFormat FormatAt(const QTextBlock& block, int position) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (position >= fragment.position() && position < fragment.position() + fragment.length()) {
            QTextCharFormat format = fragment.charFormat();
            format.clearProperty(QTextFormat::ObjectIndex);
            return format;
        }
    }
    QTextCursor cursor(block);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

void Replace(QTextCursor& cursor, int from, int to, const QString& text,
             const QTextCharFormat& format) {
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.insertText(text, format);
}

// Lays one question row on the tab stops of its columns: the number, then
// each item at the start of its column; blanks inside an item do not
// break, so an item (its question and its highlighted answer) stays whole
// on one line. A row too wide for the page would wrap at a tab, between
// two items.
void LayOutRow(QTextDocument* document, const QTextBlock& block, int numberEnd, const RowLook& look,
               bool large, Measures& measures) {
    const QString text = block.text();
    const std::vector<Span> items = RowItems(text, numberEnd);
    if (items.empty())
        return;
    const int perLine = ItemsPerLine(look, static_cast<int>(items.size()), large);
    const int base = block.position();

    // The column of the numbers, in the row's type.
    const qreal numbers = measures.numbers(FormatAt(block, base));
    const qreal column = (PageWidthUnits() - numbers) / perLine;
    QList<QTextOption::Tab> stops;
    // Left-aligned stops, given as delimiter stops whose delimiter (U+0000)
    // never occurs: Qt lays them out the same, but for a left stop it shapes
    // the whole rest of the line again at every tab, which made laying out
    // a sheet several times slower.
    for (int k = 0; k < perLine; ++k)
        stops << QTextOption::Tab(numbers + k * column, QTextOption::DelimiterTab, QChar());

    QTextCursor edit(document);
    // From the end, so that the positions still to edit stay where they are.
    for (int k = static_cast<int>(items.size()) - 1; k >= -1; --k) {
        const int gapStart = k < 0 ? numberEnd : items[static_cast<std::size_t>(k)].end;
        const int gapEnd = k + 1 < static_cast<int>(items.size())
                               ? items[static_cast<std::size_t>(k + 1)].start
                               : static_cast<int>(text.size());
        QTextCharFormat gap = FormatAt(block, base + gapStart - (gapStart > 0 ? 1 : 0));
        gap.clearBackground();
        gap.setVerticalAlignment(QTextCharFormat::AlignNormal);
        QString separator;
        if (k + 1 < static_cast<int>(items.size())) {
            // A row that takes several lines goes on at the first column.
            separator = (k + 1) % perLine == 0 && k >= 0 ? QStringLiteral("\u2028\t")
                                                         : QStringLiteral("\t");
        }
        Replace(edit, base + gapStart, base + gapEnd, separator, gap);
        if (k < 0)
            break;
        const Span item = items[static_cast<std::size_t>(k)];
        for (int i = item.end - 1; i >= item.start; --i) {
            if (text[i] == QLatin1Char(' '))
                Replace(edit, base + i, base + i + 1, QString(QChar(0x00A0)),
                        FormatAt(block, base + i));
        }
    }
    QTextCursor cursor(document);
    cursor.setPosition(base);
    QTextBlockFormat format = cursor.blockFormat();
    format.setTabPositions(stops);
    // A row of several lines is not cut by a page break.
    if (perLine < static_cast<int>(items.size()))
        format.setProperty(kKeepLinesTogether, true);
    cursor.setBlockFormat(format);
}

// A separator line is cut to the width of the page in its type, so that it
// never wraps onto a second line, whatever its length.
void CutSeparator(QTextDocument* document, const QTextBlock& block, Measures& measures) {
    const QString text = block.text();
    const qreal hyphen = measures.hyphen(FormatAt(block, block.position()));
    if (hyphen <= 0)
        return;
    // One hyphen less than fits: a word processor measures a little
    // differently.
    const int fits = std::max(0, static_cast<int>(std::floor(PageWidthUnits() / hyphen)) - 1);
    if (text.size() <= fits)
        return;
    QTextCursor cursor(document);
    cursor.setPosition(block.position() + fits);
    cursor.setPosition(block.position() + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Every block from the first, up to `blocks` of them (-1: all), in large
// print.
void EnlargeText(QTextDocument* document, int blocks) {
    struct Run {
        int start;
        int length;
        qreal points;
    };
    std::vector<Run> runs;
    int n = 0;
    for (QTextBlock block = document->begin(); block.isValid() && n != blocks;
         block = block.next(), ++n) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const qreal points = fragment.charFormat().fontPointSize();
            runs.push_back(
                {fragment.position(), fragment.length(), LargeSize(points > 0 ? points : 12)});
        }
    }
    QTextCursor cursor(document);
    for (const Run& run : runs) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        QTextCharFormat size;
        size.setFontPointSize(run.points);
        cursor.mergeCharFormat(size);
    }
    n = 0;
    for (QTextBlock block = document->begin(); block.isValid() && n != blocks;
         block = block.next(), ++n) {
        cursor.setPosition(block.position());
        // An empty paragraph takes its height from its mark.
        QTextCharFormat mark = cursor.blockCharFormat();
        mark.setFontPointSize(LargeSize(mark.fontPointSize() > 0 ? mark.fontPointSize() : 12));
        cursor.setBlockCharFormat(mark);
    }
}

// Every line of a sheet gets the height its type gives it: the line
// spacing of its largest font (not raised), in whole twips, one and a half
// times at large print; and a saved RTF file has the same heights. A raised
// exponent then makes no line taller, and Qt's layout and a word
// processor's add up the same heights, so a saved sheet breaks its pages
// where its PDF does.
void SetLineHeights(QTextDocument* document, int lineHeightPercent, Measures& measures) {
    QTextCursor cursor(document);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextCharFormat tallest = block.charFormat();
        tallest.setVerticalAlignment(QTextCharFormat::AlignNormal);
        bool text = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.verticalAlignment() != QTextCharFormat::AlignNormal)
                continue;
            if (!text || f.fontPointSize() > tallest.fontPointSize())
                tallest = f;
            text = true;
        }
        const qreal points = measures.lineSpacingPoints(tallest.font());
        const qreal twips = std::round(points * 20 * lineHeightPercent / 100);
        cursor.setPosition(block.position());
        QTextBlockFormat format = cursor.blockFormat();
        format.setLineHeight(twips / 1440 * kTabUnitsPerInch, QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(format);
    }
}

// The title of the running line: the code, " - Corrigé" on a correction,
// and on a test the pupil, or room to write the name, so that a page
// parted from its copy still says whose it is.
QString RunningTitle(const Identity& id) {
    QString title = id.look.correction ? id.code + QStringLiteral(" - Corrigé") : id.code;
    if (id.sections.empty())
        return title;
    return title + QStringLiteral(" - Nom : ") +
           (id.pupil.isEmpty() ? QString(20, QLatin1Char('_')) : id.pupil);
}

// Marks a block of a test's heading (the heading, its instruction and the
// blank lines down to the first row) to stay on the page of the next.
void KeepWithNext(QTextDocument* document, const QTextBlock& block) {
    QTextCursor cursor(document);
    cursor.setPosition(block.position());
    QTextBlockFormat format = cursor.blockFormat();
    format.setProperty(kKeepWithNext, true);
    cursor.setBlockFormat(format);
}

} // namespace

void LayOutSheet(QTextDocument* document, const SheetStyle& style) {
    if (!document || document->isEmpty())
        return;
    const Identity id = Identify(*document);
    if (!id.code.isEmpty())
        document->setMetaInformation(QTextDocument::DocumentTitle, RunningTitle(id));
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    // One edit block for every edit below: without it each cursor move and
    // insertion has Qt analyse the block's text again just to place the
    // cursor, a good part of the time a sheet takes.
    QTextCursor batch(document);
    batch.beginEditBlock();
    // The table of primes is a reference sheet whose rows, in a fixed-pitch
    // font, fill the line: only its title grows.
    if (style.large)
        EnlargeText(document, id.look.kind == Kind::Table ? 1 : -1);
    static const QRegularExpression row(QStringLiteral("^\\d+°\\)"));
    static const QRegularExpression separator(QStringLiteral("^-+$"));
    // A test's section starts at its heading, "Exercice k (p points)"; only
    // the next section's heading counts, and only whole, so that an
    // instruction that reads like one ("Exercice 2 (suite)") changes nothing.
    static const QRegularExpression heading(
        QStringLiteral("^Exercice (\\d+) \\(\\d+(?:[.,]\\d+)? points?\\)$"));
    Measures measures;
    RowLook look = id.look;
    std::size_t section = 0;
    bool inHeading = false; // from a section's heading down to its first row
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (const QRegularExpressionMatch m = row.match(text); m.hasMatch()) {
            inHeading = false;
            LayOutRow(document, block, static_cast<int>(m.capturedEnd()), look, style.large,
                      measures);
            continue;
        }
        if (separator.match(text).hasMatch()) {
            CutSeparator(document, block, measures);
        } else if (section < id.sections.size()) {
            const QRegularExpressionMatch h = heading.match(text);
            if (h.hasMatch() && h.captured(1) == QString::number(section + 1)) {
                look = id.sections[section++];
                inHeading = true;
            }
        }
        if (inHeading)
            KeepWithNext(document, block);
    }
    SetLineHeights(document, style.large ? kLargeLineHeightPercent : 100, measures);
    batch.endEditBlock();
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
}

std::string JoinItemBlanks(std::string_view markup) {
    // The visible characters of one line of markup: a tag shows nothing but
    // "<tab>", a tab; a character of text may take several bytes.
    struct Unit {
        std::size_t at;
        std::size_t size;
        char32_t c;
    };
    constexpr char32_t kTab = U'\t';
    constexpr char32_t kNoBreak = 0x00A0;
    const auto blank = [](char32_t c) { return c == U' ' || c == kNoBreak; };
    std::vector<std::size_t> joins; // where a blank inside an item stands
    std::vector<Unit> units;
    std::size_t lineStart = 0;
    while (lineStart <= markup.size()) {
        std::size_t lineEnd = markup.find("<br>", lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = markup.size();
        units.clear();
        for (std::size_t i = lineStart; i < lineEnd;) {
            if (markup[i] == '<') {
                const std::size_t close = markup.find('>', i);
                if (close == std::string_view::npos || close > lineEnd)
                    break;
                if (markup.substr(i, close - i + 1) == "<tab>")
                    units.push_back({i, close - i + 1, kTab});
                i = close + 1;
                continue;
            }
            const auto lead = static_cast<unsigned char>(markup[i]);
            std::size_t size = 1;
            char32_t c = lead;
            if (lead == 0xC2 && i + 1 < lineEnd &&
                static_cast<unsigned char>(markup[i + 1]) == 0xA0) {
                size = 2;
                c = kNoBreak;
            } else if (lead >= 0x80) {
                while (i + size < lineEnd &&
                       (static_cast<unsigned char>(markup[i + size]) & 0xC0) == 0x80)
                    ++size;
                c = 0xFFFD; // some other character: neither blank nor tab
            }
            units.push_back({i, size, c});
            i += size;
        }
        // A question row: digits, then "°)" (the degree sign in UTF-8).
        std::size_t k = 0;
        while (k < units.size() && units[k].c >= U'0' && units[k].c <= U'9')
            ++k;
        const bool row = k > 0 && k + 1 < units.size() && units[k].size == 2 &&
                         markup.substr(units[k].at, 2) == "\xC2\xB0" && units[k + 1].c == U')';
        if (row) {
            // The items as LayOutSheet finds them: parted by tabs or by three
            // blanks or more.
            const std::size_t n = units.size();
            std::size_t i = k + 2;
            while (i < n) {
                while (i < n && (blank(units[i].c) || units[i].c == kTab))
                    ++i;
                while (i < n && units[i].c != kTab) {
                    if (!blank(units[i].c)) {
                        ++i;
                        continue;
                    }
                    std::size_t run = i;
                    while (run < n && blank(units[run].c))
                        ++run;
                    if (run - i >= 3 || run == n || units[run].c == kTab)
                        break;
                    for (; i < run; ++i) {
                        if (units[i].c == U' ')
                            joins.push_back(units[i].at);
                    }
                }
                while (i < n && units[i].c != kTab && blank(units[i].c))
                    ++i;
            }
        }
        lineStart = lineEnd + 4;
    }
    std::string joined;
    joined.reserve(markup.size() + joins.size());
    std::size_t from = 0;
    for (const std::size_t at : joins) {
        joined.append(markup.substr(from, at - from));
        joined += "\xC2\xA0";
        from = at + 1;
    }
    joined.append(markup.substr(from));
    return joined;
}

} // namespace vx
