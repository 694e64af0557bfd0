#include "output/pdf.h"

#include "output/pages.h"
#include "output/savefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace vx {

namespace {

// Fine enough for text; the layout itself is done at its own fixed
// resolution, so this changes no line or page break.
constexpr int kPdfDpi = 1200;

// The margins that leave A4PrintableArea() of an A4 page.
constexpr qreal kMarginMm = 10;

} // namespace

bool WritePdf(const QString& path, const std::vector<const QTextDocument*>& docs,
              const QString& title, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QFileInfo(path).absoluteFilePath(), why);
        return false;
    };
    if (docs.empty())
        return fail(QStringLiteral("no document to write"));
    if (std::find(docs.begin(), docs.end(), nullptr) != docs.end())
        return fail(QStringLiteral("a document is missing"));

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                              QPageLayout::Millimeter);
        writer.setResolution(kPdfDpi);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Vexalor"));

        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral("cannot start the PDF document"));
        const qreal dpi = writer.resolution();
        bool first = true;
        for (const QTextDocument* doc : docs) {
            // One document at a time, so a long bundle holds one laid-out
            // copy in memory, not all of them.
            const PagedDocument pages(*doc, A4PrintableArea());
            const int count = std::max(1, pages.pageCount());
            for (int i = 0; i < count; ++i) {
                if (!first && !writer.newPage()) {
                    painter.end();
                    return fail(QStringLiteral("cannot start a new PDF page"));
                }
                first = false;
                if (i < pages.pageCount())
                    pages.paintPage(painter, i, dpi, dpi);
            }
        }
        if (!painter.end())
            return fail(QStringLiteral("cannot finish the PDF document"));
    }
    return WriteFileAtomically(path, bytes, error);
}

} // namespace vx
