#include "output/pages.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vx {

namespace {

constexpr qreal kLayoutDpi = PagedDocument::kLayoutDpi;
// How far a line may reach over the edge of its page (a raised exponent):
// far less than any line is high.
constexpr qreal kLineOverlapMm = 0.8;
// Lines shorter than this are laid out each time: sharing them would save
// less than it costs.
constexpr int kShortestSharedLine = 16;

QPaintDevice* LayoutDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// Breaks the page before `block` and marks what follows for a new layout.
void BreakPageBefore(QTextDocument* document, const QTextBlock& block) {
    QTextCursor cursor(block);
    QTextBlockFormat format = block.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(format);
    // Qt lays out the changed block again but leaves the ones below it
    // unplaced: they are marked for a new layout too.
    document->markContentsDirty(block.position(), document->characterCount() - block.position());
}

} // namespace

void UseLayoutResolutionForFonts() {
    QGuiApplication::setFont(QFont(QGuiApplication::font(), LayoutDevice()));
}

PageArea PrintableArea(const QPagedPaintDevice& device) {
    const QRectF mm = device.pageLayout().paintRect(QPageLayout::Millimeter);
    return {static_cast<int>(std::floor(mm.width() + 1e-6)) * 100,
            static_cast<int>(std::floor(mm.height() + 1e-6)) * 100};
}

PageArea A4PrintableArea() {
    return {(kA4WidthMm - 2 * kSheetMarginMm) * 100, (kA4HeightMm - 2 * kSheetMarginMm) * 100};
}

PagedDocument::PagedDocument(const QTextDocument& source, PageArea area)
    : PagedDocument(std::unique_ptr<QTextDocument>(source.clone()), area) {}

PagedDocument::PagedDocument(std::unique_ptr<QTextDocument> document, PageArea area)
    : doc_(std::move(document)), area_(area) {
    // Creating the layout, changing the paint device, the margin and the page
    // size each lay the whole document out again. With a null page size the
    // layout waits, so the copy is laid out once, when its page size is set.
    doc_->setPageSize(QSizeF(0, 0));
    doc_->documentLayout()->setPaintDevice(LayoutDevice());
    doc_->setDocumentMargin(0);
    shareRepeatedLines();
    // Each line's glyphs are kept once laid out: painting the page would
    // otherwise shape the whole text a second time.
    for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    // The layout width is the page rectangle in twips, as the page is cut;
    // a sheet's running line takes the foot of its height.
    title_ = doc_->metaInformation(QTextDocument::DocumentTitle);
    const qreal band = title_.isEmpty() ? 0 : kRunningLineMm / 25.4 * kLayoutDpi;
    pageSize_ = QSizeF(area_.widthTwips() / 1440.0 * kLayoutDpi,
                       area_.heightTwips() / 1440.0 * kLayoutDpi - band);
    doc_->setPageSize(pageSize_);
    unshareLinesThatWrap();
    keepBlocksTogether();
}

// A line of a document that recurs whole (a sheet's forty separators, each
// of a hundred and more hyphens) is shaped, broken and laid out once: each
// later copy of its block is emptied, keeping the height of its one line,
// and drawn as the first one moved to its place. Only a block of one
// format and of a fixed line height, as a sheet's are, is shared: its empty
// copy then has a line of the same height and ascent, and goes on the page
// where the full one would.
void PagedDocument::shareRepeatedLines() {
    struct Seen {
        int block;
        int format;
        int charFormat;
    };
    std::unordered_multimap<QString, Seen> seen;
    std::vector<std::pair<QTextBlock, int>> copies;
    int number = 0;
    for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next(), ++number) {
        if (block.length() < kShortestSharedLine)
            continue;
        const QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::FixedHeight ||
            format.boolProperty(kKeepLinesTogether))
            continue;
        const QTextBlock::iterator first = block.begin();
        if (first.atEnd() || !(++QTextBlock::iterator(first)).atEnd())
            continue;
        const QString text = block.text();
        if (text.contains(QChar::ObjectReplacementCharacter))
            continue;
        const int charFormat = first.fragment().charFormatIndex();
        bool found = false;
        const auto [from, to] = seen.equal_range(text);
        for (auto it = from; it != to && !found; ++it) {
            if (it->second.format == block.blockFormatIndex() &&
                it->second.charFormat == charFormat) {
                copies.emplace_back(block, it->second.block);
                found = true;
            }
        }
        if (!found)
            seen.emplace(text, Seen{number, block.blockFormatIndex(), charFormat});
    }
    if (copies.empty())
        return;
    const bool undo = doc_->isUndoRedoEnabled();
    doc_->setUndoRedoEnabled(false);
    QTextCursor cursor(doc_.get());
    cursor.beginEditBlock();
    for (const auto& [block, original] : copies) {
        const QTextCharFormat format = block.begin().fragment().charFormat();
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setBlockCharFormat(format);
        shared_.emplace_back(block.blockNumber(), original);
    }
    cursor.endEditBlock();
    doc_->setUndoRedoEnabled(undo);
}

// A shared line that the page's width breaks in two (a repeated paragraph,
// not a separator cut to the width) is given back its copies' text.
void PagedDocument::unshareLinesThatWrap() {
    std::vector<std::pair<int, int>> kept;
    QTextCursor cursor(doc_.get());
    for (const auto& [copy, original] : shared_) {
        const QTextBlock source = doc_->findBlockByNumber(original);
        doc_->documentLayout()->blockBoundingRect(source);
        if (source.layout()->lineCount() == 1) {
            kept.emplace_back(copy, original);
            continue;
        }
        const QTextBlock block = doc_->findBlockByNumber(copy);
        cursor.setPosition(block.position());
        cursor.insertText(source.text(), source.begin().fragment().charFormat());
    }
    shared_ = std::move(kept);
}

int PagedDocument::pageOfLine(const QTextBlock& block, int line) const {
    // Asking for the block's place lays the document out down to it.
    const qreal top = doc_->documentLayout()->blockBoundingRect(block).top();
    const QTextLayout* lines = block.layout();
    const qreal y = lines->lineCount() > 0 ? lines->lineAt(line).y() : 0;
    return static_cast<int>((top + y) / pageSize_.height());
}

void PagedDocument::keepWithNext(const QTextBlock& block) {
    QTextBlock next = block.next();
    while (next.isValid() && next.blockFormat().boolProperty(kKeepWithNext))
        next = next.next();
    if (!next.isValid())
        return;
    // The block that follows goes whole with the run when it is kept
    // together: its last line then tells the page it takes.
    const int first = pageOfLine(next, 0);
    const int lines = next.layout()->lineCount();
    const int last =
        next.blockFormat().boolProperty(kKeepLinesTogether) && lines > 0 ? lines - 1 : 0;
    const int at = pageOfLine(block, 0);
    // A run that starts a page already is left there: it would only move a
    // page further, alone again.
    if (at != (last > 0 ? pageOfLine(next, last) : first) && block.previous().isValid() &&
        pageOfLine(block.previous(), 0) == at)
        BreakPageBefore(doc_.get(), block);
}

void PagedDocument::keepBlocksTogether() {
    static_assert(kKeepLinesTogether == QTextFormat::UserProperty + 1);
    static_assert(kKeepWithNext == QTextFormat::UserProperty + 2);
    bool inRun = false;
    for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const bool withNext = format.boolProperty(kKeepWithNext);
        if (withNext && !inRun)
            keepWithNext(block);
        inRun = withNext;
        if (!format.boolProperty(kKeepLinesTogether))
            continue;
        const int first = pageOfLine(block, 0);
        const int lines = block.layout()->lineCount();
        if (lines < 2 || first == pageOfLine(block, lines - 1))
            continue;
        BreakPageBefore(doc_.get(), block);
    }
}

PagedDocument::~PagedDocument() = default;

int PagedDocument::pageCount() const {
    if (doc_->isEmpty())
        return 0;
    // Empty paragraphs at the end (the line break after a sheet's last row)
    // take no page of their own: a word processor does not print a page
    // for them either.
    QTextBlock last = doc_->lastBlock();
    const auto shared = [this](const QTextBlock& block) {
        return std::any_of(shared_.begin(), shared_.end(), [&](const std::pair<int, int>& s) {
            return s.first == block.blockNumber();
        });
    };
    while (last != doc_->begin() && last.length() <= 1 && !shared(last))
        last = last.previous();
    const QTextLayout* layout = last.layout();
    const qreal bottom =
        doc_->documentLayout()->blockBoundingRect(last).top() +
        (layout->lineCount() > 0 ? layout->lineAt(layout->lineCount() - 1).y() : 0);
    return std::clamp(static_cast<int>(bottom / pageSize_.height()) + 1, 1, doc_->pageCount());
}

void PagedDocument::paintPage(QPainter& painter, int index, qreal dpiX, qreal dpiY) const {
    painter.save();
    painter.scale(dpiX / kLayoutDpi, dpiY / kLayoutDpi);
    const QRectF page(0, index * pageSize_.height(), pageSize_.width(), pageSize_.height());
    painter.translate(0, -page.top());
    painter.setClipRect(page);
    QAbstractTextDocumentLayout::PaintContext context;
    // A line that starts where the page ends (or ends where it starts)
    // belongs to the next (previous) page, but the layout draws every line
    // touching the clip, and a raised exponent reaches a little above its
    // line. The painter's clip hides such a line, yet its text would still
    // be in a PDF, twice over for text search and copying. A clip a fraction
    // of a line in from each edge leaves those lines out.
    const qreal inset = kLineOverlapMm / 25.4 * kLayoutDpi;
    context.clip = page.adjusted(0, inset, 0, -inset);
    context.palette.setColor(QPalette::Text, Qt::black);
    doc_->documentLayout()->draw(&painter, context);
    // The shared lines on this page, each where its own block stands.
    for (const auto& [copy, original] : shared_) {
        const QTextLayout* place = doc_->findBlockByNumber(copy).layout();
        const QTextLayout* lines = doc_->findBlockByNumber(original).layout();
        if (place->lineCount() < 1 || lines->lineCount() < 1)
            continue;
        const QTextLine at = place->lineAt(0);
        const QTextLine from = lines->lineAt(0);
        const QPointF offset =
            (place->position() + at.position()) - (lines->position() + from.position());
        const qreal top = place->position().y() + at.y();
        if (top + at.height() <= context.clip.top() || top >= context.clip.bottom())
            continue;
        painter.setPen(context.palette.color(QPalette::Text));
        lines->draw(&painter, offset, {}, context.clip);
    }
    painter.restore();
    if (!title_.isEmpty()) {
        painter.save();
        painter.scale(dpiX / kLayoutDpi, dpiY / kLayoutDpi);
        paintRunningLine(painter, index);
        painter.restore();
    }
}

void PagedDocument::paintRunningLine(QPainter& painter, int index) const {
    // Sized in layout units, which the painter scales to its device.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(qRound(kRunningLinePoints / 72 * kLayoutDpi));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF band(0, pageSize_.height(), pageSize_.width(), kRunningLineMm / 25.4 * kLayoutDpi);
    const QString number = QStringLiteral("%1/%2").arg(index + 1).arg(pageCount());
    // A title too long for the line beside the page's number (a long name
    // after the code of eight sections) loses its end, never the number.
    const QFontMetricsF metrics(font);
    const qreal room = band.width() - metrics.horizontalAdvance(number) -
                       metrics.horizontalAdvance(QStringLiteral("    "));
    painter.drawText(band, Qt::AlignLeft | Qt::AlignBottom,
                     metrics.elidedText(title_, Qt::ElideRight, room));
    painter.drawText(band, Qt::AlignRight | Qt::AlignBottom, number);
}

} // namespace vx
