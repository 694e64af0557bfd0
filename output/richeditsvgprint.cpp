#include "output/richeditsvgprint.h"

#include <QBuffer>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace vx {

namespace {
// One picture unit per hundredth of a millimetre.
constexpr int kSvgDpi = 2540;
constexpr int kPreviewPages = 2;
} // namespace

bool RenderSvgPage(const PagedDocument& pages, const QString& fileName, int index) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setResolution(kSvgDpi);
        svg.setSize(QSize(pages.area().width, pages.area().height));
        svg.setViewBox(QRect(0, 0, pages.area().width, pages.area().height));
        QPainter painter(&svg);
        pages.paintPage(painter, index, kSvgDpi, kSvgDpi);
    }
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(buffer.data()) == buffer.data().size() &&
           file.commit();
}

int RenderSvgPages(const PagedDocument& pages, const QString& prefix) {
    int written = 0;
    for (int i = 0; i < qMin(kPreviewPages, pages.pageCount()); ++i) {
        if (!RenderSvgPage(pages, QStringLiteral("%1%2.svg").arg(prefix).arg(i), i))
            break;
        ++written;
    }
    return written;
}

void RichEditToSvg(const QTextDocument& document, const QString& prefix, PageArea area) {
    RenderSvgPages(PagedDocument(document, area), prefix);
}

} // namespace vx
