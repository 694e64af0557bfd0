#include "output/pages.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace vx {

namespace {

constexpr qreal kLayoutDpi = PagedDocument::kLayoutDpi;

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

} // namespace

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
    // Each line's glyphs are kept once laid out: painting the page would
    // otherwise shape the whole text a second time.
    for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    // The layout width is the page rectangle in twips, as the page is cut.
    pageSize_ =
        QSizeF(area_.widthTwips() / 1440.0 * kLayoutDpi, area_.heightTwips() / 1440.0 * kLayoutDpi);
    doc_->setPageSize(pageSize_);
}

PagedDocument::~PagedDocument() = default;

int PagedDocument::pageCount() const {
    if (doc_->isEmpty())
        return 0;
    return doc_->pageCount();
}

void PagedDocument::paintPage(QPainter& painter, int index, qreal dpiX, qreal dpiY) const {
    painter.save();
    painter.scale(dpiX / kLayoutDpi, dpiY / kLayoutDpi);
    const QRectF page(0, index * pageSize_.height(), pageSize_.width(), pageSize_.height());
    painter.translate(0, -page.top());
    painter.setClipRect(page);
    QAbstractTextDocumentLayout::PaintContext context;
    // A block that starts exactly where the page ends (or ends where it
    // starts) belongs to the next (previous) page, but the layout draws every
    // block touching the clip. The painter's clip hides it, yet its text
    // would still be in a PDF, twice over for text search and copying. One
    // layout unit in from each edge leaves those blocks out.
    context.clip = page.adjusted(0, 1, 0, -1);
    context.palette.setColor(QPalette::Text, Qt::black);
    doc_->documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace vx
