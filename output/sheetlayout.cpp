#include "output/sheetlayout.h"

#include "markup/markup.h"
#include "output/markupdocument.h"
#include "output/pages.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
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

// How many items of a row share a line. A row holds all its items on one
// line, but at large print, where four items, or two or three long ones, no
// longer fit the width. Fixed for a section's kind and level, whatever the
// items drawn, so that every version of a class set has the same columns:
// a row with its answers as its kind's row says (largeAnswerItems), else
// half of four or more.
int ItemsPerLine(const SheetSection* section, bool answers, int items, bool large) {
    if (!large)
        return items;
    if (answers && section && section->largeAnswerItems > 0)
        return section->largeAnswerItems;
    return items >= 4 ? (items + 1) / 2 : items;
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
// each item at the start of its column. Its items' blanks were joined in
// the markup, so an item (its question and its highlighted answer) stays
// whole on one line. A row too wide for the page would wrap at a tab,
// between two items.
void LayOutRow(QTextDocument* document, const QTextBlock& block, const SheetLine& line, int perLine,
               Measures& measures) {
    const std::vector<ItemSpan>& items = line.items;
    const int length = block.length() - 1;
    if (items.empty() || line.numberEnd > items.front().start || items.back().end > length)
        return;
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
    const int count = static_cast<int>(items.size());
    // From the end, so that the positions still to edit stay where they are.
    for (int k = count - 1; k >= -1; --k) {
        const int gapStart = k < 0 ? line.numberEnd : items[static_cast<std::size_t>(k)].end;
        const int gapEnd = k + 1 < count ? items[static_cast<std::size_t>(k + 1)].start : length;
        QTextCharFormat gap = FormatAt(block, base + gapStart - (gapStart > 0 ? 1 : 0));
        gap.clearBackground();
        gap.setVerticalAlignment(QTextCharFormat::AlignNormal);
        QString separator;
        if (k + 1 < count) {
            // A row that takes several lines goes on at the first column.
            separator = (k + 1) % perLine == 0 && k >= 0 ? QStringLiteral("\u2028\t")
                                                         : QStringLiteral("\t");
        }
        Replace(edit, base + gapStart, base + gapEnd, separator, gap);
    }
    QTextCursor cursor(document);
    cursor.setPosition(base);
    QTextBlockFormat format = cursor.blockFormat();
    format.setTabPositions(stops);
    // A row of several lines is not cut by a page break.
    if (perLine < count)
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
// and on a test the pupil as the copy prints the name, or room to write it,
// so that a page parted from its copy still says whose it is.
QString RunningTitle(const Sheet& sheet, Side side) {
    QString title = QString::fromStdString(sheet.ref);
    if (side == Side::Correction)
        title += QStringLiteral(" - Corrigé");
    if (!sheet.test)
        return title;
    const QString pupil =
        QString::fromStdString(DocumentText(EscapeMarkupText(sheet.pupil))).trimmed();
    return title + QStringLiteral(" - Nom : ") +
           (pupil.isEmpty() ? QString(20, QLatin1Char('_')) : pupil);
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

void LayOutSheet(QTextDocument* document, const Sheet& sheet, Side side, const SheetStyle& style) {
    if (!document || document->isEmpty())
        return;
    if (!sheet.ref.empty())
        document->setMetaInformation(QTextDocument::DocumentTitle, RunningTitle(sheet, side));
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    // One edit block for every edit below: without it each cursor move and
    // insertion has Qt analyse the block's text again just to place the
    // cursor, a good part of the time a sheet takes.
    QTextCursor batch(document);
    batch.beginEditBlock();
    if (style.large)
        EnlargeText(document, sheet.largePrintLines);
    const std::vector<SheetLine>& lines = sheet.Lines(side);
    // A test's copy takes the columns of its correction, whose answers make
    // them wider: a pupil and the teacher find each item on the same line
    // of the same row.
    const bool answers = side == Side::Correction || sheet.test;
    Measures measures;
    if (document->blockCount() == static_cast<int>(lines.size())) {
        std::size_t i = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++i) {
            const SheetLine& line = lines[i];
            const auto s = static_cast<std::size_t>(line.section);
            const SheetSection* section = s < sheet.sections.size() ? &sheet.sections[s] : nullptr;
            switch (line.role) {
            case LineRole::Row:
                LayOutRow(document, block, line,
                          ItemsPerLine(section, answers, static_cast<int>(line.items.size()),
                                       style.large),
                          measures);
                break;
            case LineRole::Separator:
                CutSeparator(document, block, measures);
                break;
            case LineRole::Heading:
                KeepWithNext(document, block);
                break;
            case LineRole::Blank:
            case LineRole::Text:
                break;
            }
        }
    }
    SetLineHeights(document, style.large ? kLargeLineHeightPercent : 100, measures);
    batch.endEditBlock();
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
}

std::string JoinedMarkup(const Sheet& sheet, Side side) {
    const std::string& markup = sheet.Markup(side);
    std::string joined;
    joined.reserve(markup.size() + markup.size() / 8);
    std::size_t from = 0;
    for (const SheetLine& line : sheet.Lines(side)) {
        for (const ItemSpan& item : line.items) {
            if (item.from < from || item.to > markup.size())
                continue;
            joined.append(markup, from, item.from - from);
            bool tag = false;
            for (std::size_t i = item.from; i < item.to; ++i) {
                const char c = markup[i];
                tag = c == '<' || (tag && c != '>');
                if (c == ' ' && !tag)
                    joined += "\xC2\xA0";
                else
                    joined += c;
            }
            from = item.to;
        }
    }
    joined.append(markup, from, std::string::npos);
    return joined;
}

std::unique_ptr<QTextDocument> SheetDocument(const Sheet& sheet, Side side,
                                             const SheetStyle& style) {
    auto document = std::make_unique<QTextDocument>();
    ReadMarkup(JoinedMarkup(sheet, side), document.get());
    LayOutSheet(document.get(), sheet, side, style);
    return document;
}

} // namespace vx
