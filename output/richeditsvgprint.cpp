#include "output/richeditsvgprint.h"

#include "output/savefile.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

namespace vx {

namespace {
// The picture's units are those of the page layout: the generator turns font
// sizes into its own units at its resolution, so any other resolution would
// scale the text twice.
constexpr qreal kSvgDpi = PagedDocument::kLayoutDpi;
} // namespace

QString SvgPageName(const QString& prefix, int index) {
    return QStringLiteral("%1%2.svg").arg(prefix).arg(index);
}

bool RenderSvgPage(const PagedDocument& pages, const QString& fileName, int index) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        // The frame is the page area, given in hundredths of a millimetre.
        const QSize size(qRound(pages.area().width / 2540.0 * kSvgDpi),
                         qRound(pages.area().height / 2540.0 * kSvgDpi));
        svg.setResolution(qRound(kSvgDpi));
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        QPainter painter(&svg);
        pages.paintPage(painter, index, kSvgDpi, kSvgDpi);
    }
    // The pages lie in the working folder, which may be shared: whatever
    // stands under their names is replaced, never written through.
    return ReplaceFileAtomically(fileName, buffer.data(), nullptr);
}

int RenderSvgPages(const PagedDocument& pages, const QString& prefix) {
    int written = 0;
    for (int i = 0; i < qMin(kPreviewPages, pages.pageCount()); ++i) {
        if (!RenderSvgPage(pages, SvgPageName(prefix, i), i))
            break;
        ++written;
    }
    return written;
}

void RichEditToSvg(const QTextDocument& document, const QString& prefix, PageArea area) {
    RenderSvgPages(PagedDocument(document, area), prefix);
}

} // namespace vx
