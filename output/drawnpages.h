// A4 pages drawn cell by cell rather than laid out from a document: the
// marks sheet and the answer key. One painter on one PDF canvas, sizes in
// millimetres and points, text measured on the canvas it is drawn on.
#pragma once

#include "output/pdfcanvas.h"
#include "output/savefile.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

class QFontMetricsF;

namespace vx {

// The words of `text` in lines no wider than `room` in `metrics`; a word
// wider than the line is broken between its letters, so nothing is ever
// cut off.
QStringList WrappedLines(const QFontMetricsF& metrics, const QString& text, qreal room);

// Text and sizes on pages painted by `painter` on `device` (a PDF canvas, a
// printer, a PDF writer): millimetres in the device's units, text measured
// on the device it is drawn on, so that the same drawing code makes the
// same pages on any of them.
class PageDrawer {
public:
    PageDrawer(QPainter& painter, const QPaintDevice& device)
        : painter_(painter), device_(device) {}

    QPainter& painter() { return painter_; }
    // Millimetres in the device's units.
    qreal mm(qreal millimetres) const;

    static QFont Font(qreal points, bool bold = false);
    qreal width(const QString& text, qreal points, bool bold = false) const;
    // From one line's baseline to the next's.
    qreal lineStep(qreal points) const;
    // From the top of a line to its baseline.
    qreal ascent(qreal points) const;

    // `text` with its baseline's left end at `at`.
    void text(QPointF at, const QString& text, qreal points, bool bold = false);
    // `lines` centred on the cell's height, one under the other (`step`
    // apart, the font's line spacing when 0), each aligned left, right or
    // centred within the cell less `padding`.
    void lines(const QRectF& cell, const QStringList& lines, qreal points, Qt::Alignment align,
               qreal padding, bool bold = false, qreal step = 0);

    // WrappedLines at `points`.
    QStringList wrapped(const QString& text, qreal room, qreal points, bool bold = false) const;

private:
    QPainter& painter_;
    const QPaintDevice& device_;
};

class DrawnPages {
public:
    // Pages of A4 in `orientation`, with the sheets' margins, into `sink`.
    DrawnPages(const QString& title, QPageLayout::Orientation orientation, ByteSink& sink);

    // The painter on the first page; false when it cannot be had.
    bool begin();
    bool newPage();
    // Ends the file; false when it could not be made or written.
    bool end();

    QPainter& painter() { return painter_; }
    PageDrawer& drawer() { return drawer_; }
    // Millimetres in the canvas's units.
    qreal mm(qreal millimetres) const { return drawer_.mm(millimetres); }
    // The page within its margins, in the canvas's units.
    QSizeF page() const;

    static QFont Font(qreal points, bool bold = false) { return PageDrawer::Font(points, bold); }
    qreal width(const QString& text, qreal points, bool bold = false) const {
        return drawer_.width(text, points, bold);
    }
    qreal lineStep(qreal points) const { return drawer_.lineStep(points); }
    qreal ascent(qreal points) const { return drawer_.ascent(points); }
    void text(QPointF at, const QString& text, qreal points, bool bold = false) {
        drawer_.text(at, text, points, bold);
    }
    void lines(const QRectF& cell, const QStringList& lines, qreal points, Qt::Alignment align,
               qreal padding, bool bold = false, qreal step = 0) {
        drawer_.lines(cell, lines, points, align, padding, bold, step);
    }
    QStringList wrapped(const QString& text, qreal room, qreal points, bool bold = false) const {
        return drawer_.wrapped(text, room, points, bold);
    }

private:
    PdfCanvas canvas_;
    QPainter painter_;
    PageDrawer drawer_{painter_, canvas_};
};

} // namespace vx
