// A PDF file painted in memory, as QPdfWriter paints one, at a fraction of
// its cost: the glyphs the text layout has placed go into the page as they
// are (the fonts cut down to them and embedded once per file), pages are
// compressed as they are finished, and nothing is shaped, measured or looked
// up a second time. Pages painted here look as QPdfWriter's do, to the
// point.
#pragma once

#include "output/savefile.h"

#include <QByteArray>
#include <QPageLayout>
#include <QPaintDevice>
#include <QString>

#include <memory>

namespace vx {

class PdfEngine;

class PdfCanvas : public QPaintDevice {
public:
    // Pages of `layout` (its margins are the device's edges, as a printer's
    // are), at `resolution` dots per inch; the file's title and creator.
    // With a `sink`, the file goes there as it is made, a few finished
    // pages at a time, then its tail when the painter ends, so that a file
    // of thousands of pages needs no more memory than a few of them; the
    // sink must outlive the painting. Without one it is kept for bytes().
    PdfCanvas(const QPageLayout& layout, int resolution, const QString& title,
              const QString& creator, ByteSink* sink = nullptr);
    ~PdfCanvas() override;

    QPaintEngine* paintEngine() const override;
    // Ends the page being painted and starts the next; false when no painter
    // is active on the canvas, or when the sink refused a write (the file is
    // lost: no more pages need painting). The painter's end() is false then
    // too.
    bool newPage();
    // The whole file, once the painter on it has ended, for a canvas
    // without a sink; empty before, with a sink, and when the file could
    // not be made (the painter's end() said false).
    QByteArray bytes() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<PdfEngine> engine_;
};

} // namespace vx
