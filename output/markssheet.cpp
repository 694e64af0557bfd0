#include "output/markssheet.h"

#include "output/drawnpages.h"

#include <QPen>

#include <algorithm>

namespace vx {

namespace {

constexpr qreal kTitlePoints = 14;
constexpr qreal kInfoPoints = 11;

constexpr qreal kPaddingMm = 1;      // left and right of a cell's text
constexpr qreal kRowPaddingMm = 0.8; // above and below a row's lines, together
// A name's lines are set this close (in em, a hair under the font's own
// line spacing and over its glyphs' height): thirty names of two lines
// each then hold on one page with eight exercises.
constexpr qreal kNameLeading = 1.1;
// A row is at least this high, to write a mark in; a short class gets
// rows up to the tallest.
constexpr qreal kRowMm = 7;
constexpr qreal kTallestRowMm = 10;
constexpr qreal kNumberMm = 9;
constexpr qreal kMarkMm = 15;      // an exercise's column, when there is room
constexpr qreal kTotalMm = 14;     // the total's and the scaled mark's
constexpr qreal kNameLeastMm = 70; // the name's column keeps at least this
constexpr qreal kTitleGapMm = 3;   // under the class and the date
constexpr qreal kFootMm = 4;       // a line under the table

constexpr qreal kThinLineMm = 0.15;
constexpr qreal kThickLineMm = 0.4;

const QString kAdaptedSign = QStringLiteral("*");

// One column: its two header lines and width.
struct Column {
    QString head;
    QString max; // "/ 4"
    qreal width = 0;
};

class MarksSheet {
public:
    MarksSheet(const MarksTable& table, ByteSink& sink)
        : table_(table), pages_(FileTitle(table.title, QStringLiteral("Relevé de notes")),
                                QPageLayout::Portrait, sink) {}

    bool render(const std::function<bool()>& stopped) {
        if (table_.rows.empty() || !pages_.begin())
            return false;
        columns();
        rows();
        const std::vector<std::pair<std::size_t, std::size_t>> bands = paginate();
        for (std::size_t p = 0; p < bands.size(); ++p) {
            if (stopped && stopped()) {
                pages_.end();
                return false;
            }
            if (p > 0 && !pages_.newPage())
                return false;
            paintPage(bands[p], p, bands.size());
        }
        return pages_.end();
    }

private:
    qreal mm(qreal millimetres) const { return pages_.mm(millimetres); }

    QString over(int quarters) const {
        return QStringLiteral("/ ") + PointsLabel(quarters, table_.notation);
    }

    bool named() const {
        return std::any_of(table_.rows.begin(), table_.rows.end(),
                           [](const MarksRow& r) { return !r.name.isEmpty(); });
    }

    // The widths: the number's, each exercise's, the total's, the scaled
    // mark's, and the name's the rest of the page.
    void columns() {
        const auto fitted = [&](const QString& a, const QString& b, qreal least) {
            return std::max({mm(least), pages_.width(a, kMarksPoints, true) + 2 * mm(kPaddingMm),
                             pages_.width(b, kMarksPoints, true) + 2 * mm(kPaddingMm)});
        };
        const std::size_t lastNumber = table_.rows.size();
        columns_.push_back({QStringLiteral("N°"), QString(),
                            fitted(QString::number(lastNumber) + kAdaptedSign, {}, kNumberMm)});
        columns_.push_back({named() ? QStringLiteral("Élève") : QStringLiteral("Version"), {}, 0});
        std::vector<Column> marks;
        for (std::size_t k = 0; k < table_.quarters.size(); ++k) {
            const QString max = over(table_.quarters[k]);
            marks.push_back({ExerciseLabel(k), max, fitted(ExerciseLabel(k), max, 0)});
        }
        const QString total = over(table_.totalQuarters);
        columns_.push_back({QStringLiteral("Total"), total, fitted("Total", total, kTotalMm)});
        if (table_.scale > 0) {
            const QString max = QStringLiteral("/ %1").arg(table_.scale);
            columns_.push_back({QStringLiteral("Note"), max, fitted("Note", max, kTotalMm)});
        }
        qreal fixed = 0;
        for (const Column& c : columns_)
            fixed += c.width;
        qreal least = 0;
        for (const Column& c : marks)
            least += c.width;
        // Each exercise's column as wide as kMarkMm while the name keeps its
        // least, narrower (never under its own text) when there are many.
        const qreal room = pages_.page().width() - fixed - mm(kNameLeastMm);
        const qreal each =
            marks.empty() ? 0
                          : std::clamp(room / static_cast<qreal>(marks.size()), 0.0, mm(kMarkMm));
        for (Column& c : marks)
            c.width = std::max(c.width, each);
        columns_.insert(columns_.begin() + 2, marks.begin(), marks.end());
        qreal used = 0;
        for (const Column& c : columns_)
            used += c.width;
        columns_[1].width = std::max(mm(20), pages_.page().width() - used);
    }

    // Each row's lines of name and height.
    void rows() {
        const qreal room = columns_[1].width - 2 * mm(kPaddingMm);
        const qreal step = nameStep();
        for (const MarksRow& row : table_.rows) {
            QStringList lines =
                pages_.wrapped(row.name.isEmpty() ? row.code : row.name, room, kMarksPoints);
            heights_.push_back(std::max(mm(kRowMm), step * static_cast<qreal>(lines.size()) +
                                                        mm(kRowPaddingMm) / 2));
            names_.push_back(std::move(lines));
        }
        headHeight_ = 2 * pages_.lineStep(kMarksPoints) + mm(kRowPaddingMm);
    }

    qreal nameStep() const { return mm(kMarksPoints * kNameLeading / 72 * 25.4); }

    qreal top() const {
        return pages_.lineStep(kTitlePoints) + pages_.lineStep(kInfoPoints) + mm(kTitleGapMm);
    }
    qreal bottom() const {
        const qreal foot = table_.anyAdapted() ? 2 * pages_.lineStep(kMarksPoints) + mm(kFootMm)
                                               : pages_.lineStep(kMarksPoints) + mm(kFootMm);
        return pages_.page().height() - foot;
    }

    // The rows page by page: as many as a page holds, taller when the
    // class is short enough for one page.
    std::vector<std::pair<std::size_t, std::size_t>> paginate() {
        const qreal room = bottom() - top() - headHeight_;
        qreal all = 0;
        for (const qreal h : heights_)
            all += h;
        if (all <= room) {
            // One page: the rows share what is left, up to the tallest.
            const qreal grow = std::min(mm(kTallestRowMm) - mm(kRowMm),
                                        (room - all) / static_cast<qreal>(heights_.size()));
            for (qreal& h : heights_)
                h += std::max<qreal>(0, grow);
            return {{0, heights_.size()}};
        }
        std::vector<std::pair<std::size_t, std::size_t>> bands;
        std::size_t first = 0;
        qreal used = 0;
        for (std::size_t r = 0; r < heights_.size(); ++r) {
            if (r > first && used + heights_[r] > room) {
                bands.push_back({first, r});
                first = r;
                used = 0;
            }
            used += heights_[r];
        }
        bands.push_back({first, heights_.size()});
        return bands;
    }

    // The title, then the class, the date and the sections' code.
    void paintHead() {
        const qreal width = pages_.page().width();
        const qreal titleStep = pages_.lineStep(kTitlePoints);
        pages_.lines(QRectF(0, 0, width, titleStep),
                     {FileTitle(table_.title, QStringLiteral("Relevé de notes"))}, kTitlePoints,
                     Qt::AlignLeft, 0, true);
        QStringList info;
        if (!table_.className.isEmpty())
            info << QStringLiteral("Classe : ") + table_.className;
        if (!table_.date.isEmpty())
            info << QStringLiteral("Date : ") + table_.date;
        if (!table_.codeHead.isEmpty())
            info << QStringLiteral("Code : ") + table_.codeHead;
        pages_.lines(QRectF(0, titleStep, width, pages_.lineStep(kInfoPoints)),
                     {info.join(QStringLiteral("     "))}, kInfoPoints, Qt::AlignLeft, 0);
    }

    void paintPage(std::pair<std::size_t, std::size_t> band, std::size_t page, std::size_t pages) {
        QPainter& painter = pages_.painter();
        painter.setPen(Qt::black);
        paintHead();
        qreal y = top();
        const qreal tableTop = y;
        std::vector<qreal> left;
        qreal x = 0;
        for (const Column& c : columns_) {
            left.push_back(x);
            x += c.width;
        }
        const qreal tableWidth = x;
        const qreal pad = mm(kPaddingMm);

        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xe4, 0xe4, 0xe4));
        painter.drawRect(QRectF(0, y, tableWidth, headHeight_));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            QStringList head{columns_[c].head};
            if (!columns_[c].max.isEmpty())
                head << columns_[c].max;
            pages_.lines(QRectF(left[c], y, columns_[c].width, headHeight_), head, kMarksPoints,
                         c == 1 ? Qt::AlignLeft : Qt::AlignHCenter, pad, true);
        }
        y += headHeight_;
        const qreal bodyTop = y;

        std::vector<qreal> lines;
        const std::size_t marks = table_.quarters.size();
        for (std::size_t r = band.first; r < band.second; ++r) {
            const MarksRow& row = table_.rows[r];
            const qreal h = heights_[r];
            if ((r - band.first) % 2 == 1) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0xf3, 0xf3, 0xf3));
                painter.drawRect(QRectF(0, y, tableWidth, h));
                painter.setBrush(Qt::NoBrush);
            }
            painter.setPen(Qt::black);
            const QString number =
                QString::number(row.number) + (row.adapted ? kAdaptedSign : QString());
            pages_.lines(QRectF(left[0], y, columns_[0].width, h), {number}, kMarksPoints,
                         Qt::AlignHCenter, pad, row.adapted);
            pages_.lines(QRectF(left[1], y, columns_[1].width, h), names_[r], kMarksPoints,
                         Qt::AlignLeft, pad, false, nameStep());
            // An adapted copy's own maxima, at the right of its cells: the
            // mark goes on their left.
            if (row.adapted) {
                painter.setPen(QColor(0x50, 0x50, 0x50));
                for (std::size_t k = 0; k < marks && k < row.quarters.size(); ++k) {
                    pages_.lines(QRectF(left[2 + k], y, columns_[2 + k].width, h),
                                 {over(row.quarters[k])}, kMarksPoints, Qt::AlignRight, pad);
                }
                pages_.lines(QRectF(left[2 + marks], y, columns_[2 + marks].width, h),
                             {over(row.totalQuarters)}, kMarksPoints, Qt::AlignRight, pad);
                painter.setPen(Qt::black);
            }
            y += h;
            lines.push_back(y);
        }
        const qreal tableBottom = y;

        QPen thin(QColor(0x80, 0x80, 0x80));
        thin.setWidthF(mm(kThinLineMm));
        QPen thick(Qt::black);
        thick.setWidthF(mm(kThickLineMm));
        painter.setPen(thin);
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            painter.drawLine(QPointF(0, lines[i]), QPointF(tableWidth, lines[i]));
        for (std::size_t c = 1; c < columns_.size(); ++c) {
            // Thick around the exercises, the total and the mark.
            painter.setPen(c == 2 || c >= 2 + marks ? thick : thin);
            painter.drawLine(QPointF(left[c], tableTop), QPointF(left[c], tableBottom));
        }
        painter.setPen(thick);
        painter.drawRect(QRectF(0, tableTop, tableWidth, tableBottom - tableTop));
        painter.drawLine(QPointF(0, bodyTop), QPointF(tableWidth, bodyTop));

        // The foot: what the sign says, and the page when there are several.
        painter.setPen(Qt::black);
        const qreal step = pages_.lineStep(kMarksPoints);
        qreal foot = tableBottom + mm(kFootMm) / 2;
        if (table_.anyAdapted()) {
            pages_.lines(QRectF(0, foot, tableWidth, step),
                         {kAdaptedSign + QStringLiteral(" Copie adaptée : les maxima de la ligne "
                                                        "sont ceux de sa copie.")},
                         kMarksPoints, Qt::AlignLeft, 0);
        }
        if (pages > 1) {
            pages_.lines(QRectF(0, pages_.page().height() - step, pages_.page().width(), step),
                         {QStringLiteral("%1/%2").arg(page + 1).arg(pages)}, kMarksPoints,
                         Qt::AlignRight, 0);
        }
    }

    const MarksTable& table_;
    DrawnPages pages_;
    std::vector<Column> columns_;
    std::vector<QStringList> names_;
    std::vector<qreal> heights_;
    qreal headHeight_ = 0;
};

} // namespace

bool RenderMarksSheet(const MarksTable& table, ByteSink& sink,
                      const std::function<bool()>& stopped) {
    return MarksSheet(table, sink).render(stopped);
}

} // namespace vx
