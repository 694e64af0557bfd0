/*
 * Draws text on pages at given positions and measures it with the same fonts. DrawnPages owns the
 * PDF canvas and its painter: begin() must succeed before anything is drawn, newPage() moves on
 * with the painter still open, and end() closes it. PageDrawer does the measuring and drawing for
 * it. Measuring takes the device and a font made by Font(), not the painter's current font, so its
 * result does not depend on what was drawn before.
 */
#include "output/drawnpages.h"

#include "output/pages.h"

#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageSize>
#include <QTextBoundaryFinder>

namespace vx {

namespace {

// The resolution the sheets' PDF files are written at.
constexpr int kDrawnDpi = 1200;

} // namespace

QStringList WrappedLines(const QFontMetricsF& metrics, const QString& text, qreal room) {
    QStringList out;
    QString line;
    const auto fits = [&](const QString& candidate) {
        return metrics.horizontalAdvance(candidate) <= room;
    };
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            out.push_back(line);
        line.clear();
        // A word longer than the line goes on over as many as it needs,
        // broken between its letters as they are seen (a letter and its
        // accents stay together).
        QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, word);
        // A word that only failed to fit behind others passes here too, and stays whole if it fits
        // alone. What is left of a broken word remains in `line`, so the next word can follow it.
        for (qsizetype from = 0, to = letters.toNextBoundary(); to > from;
             from = to, to = letters.toNextBoundary()) {
            const QString letter = word.mid(from, to - from);
            // A letter wider than `room` by itself is still taken, on an empty line, so no empty
            // line is put out before it.
            if (!line.isEmpty() && !fits(line + letter)) {
                out.push_back(line);
                line.clear();
            }
            line += letter;
        }
    }
    // Empty or blank text gives one empty line, so callers get at least one.
    if (!line.isEmpty() || out.isEmpty())
        out.push_back(line);
    return out;
}

DrawnPages::DrawnPages(const QString& title, QPageLayout::Orientation orientation, ByteSink& sink)
    : canvas_(QPageLayout(QPageSize(QPageSize::A4), orientation,
                          QMarginsF(kSheetMarginMm, kSheetMarginMm, kSheetMarginMm, kSheetMarginMm),
                          QPageLayout::Millimeter),
              kDrawnDpi, title, QStringLiteral("Vexalor"), &sink) {}

bool DrawnPages::begin() {
    if (!painter_.begin(&canvas_))
        return false;
    painter_.setPen(Qt::black);
    return true;
}

bool DrawnPages::newPage() {
    return canvas_.newPage();
}

bool DrawnPages::end() {
    return painter_.end();
}

QSizeF DrawnPages::page() const {
    return QSizeF(canvas_.width(), canvas_.height());
}

QFont PageDrawer::Font(qreal points, bool bold) {
    // Arial's metrics, as the sheets; characters the font lacks (some
    // superscript digits) come from another font that has them.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

qreal PageDrawer::mm(qreal millimetres) const {
    // An inch is 25.4 mm: at 1200 dots per inch, 6 mm is about 283 units.
    return millimetres / 25.4 * device_.logicalDpiX();
}

qreal PageDrawer::width(const QString& text, qreal points, bool bold) const {
    return QFontMetricsF(Font(points, bold), &device_).horizontalAdvance(text);
}

qreal PageDrawer::lineStep(qreal points) const {
    // Measured in the regular face, also for lines that hold bold pieces.
    return QFontMetricsF(Font(points), &device_).lineSpacing();
}

qreal PageDrawer::ascent(qreal points) const {
    return QFontMetricsF(Font(points), &device_).ascent();
}

void PageDrawer::text(QPointF at, const QString& text, qreal points, bool bold) {
    if (text.isEmpty())
        return;
    const QFont font = Font(points, bold);
    if (painter_.font() != font)
        painter_.setFont(font);
    painter_.drawText(at, text);
}

void PageDrawer::lines(const QRectF& cell, const QStringList& lines, qreal points,
                       Qt::Alignment align, qreal padding, bool bold, qreal step) {
    const QFontMetricsF metrics(Font(points, bold), &device_);
    if (step <= 0)
        step = metrics.lineSpacing();
    const qreal height =
        step * static_cast<qreal>(lines.size() - 1) + metrics.ascent() + metrics.descent();
    // With a cell 100 high, two lines, step 12, ascent 8 and descent 2, the text is 22 high and
    // the baselines fall 47 and 59 below the cell's top. Text taller than the cell sticks out
    // equally above and below.
    qreal baseline = cell.top() + (cell.height() - height) / 2 + metrics.ascent();
    for (const QString& line : lines) {
        const qreal w = metrics.horizontalAdvance(line);
        qreal x = cell.left() + padding;
        if (align & Qt::AlignHCenter)
            x = cell.center().x() - w / 2;
        else if (align & Qt::AlignRight)
            x = cell.right() - padding - w;
        text(QPointF(x, baseline), line, points, bold);
        baseline += step;
    }
}

QStringList PageDrawer::wrapped(const QString& text, qreal room, qreal points, bool bold) const {
    return WrappedLines(QFontMetricsF(Font(points, bold), &device_), text, room);
}

} // namespace vx
