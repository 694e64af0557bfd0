#include "output/testpdf.h"
#include "output/utf8.h"

#include "output/answerkey.h"
#include "output/drawnpages.h"
#include "output/marksods.h"
#include "output/markssheet.h"
#include "output/markstable.h"
#include "output/pages.h"
#include "output/pdfcanvas.h"
#include "output/sheetlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace vx {

namespace {

using vx::FromUtf8;

// The grid is drawn at the resolution the sheets' PDF files are written at.
constexpr qreal kGridDpi = 1200;

// The grid's text is as large as lets it take the fewest pages, from
// kLargestPoints down to kSmallestPoints: thirty versions of a dozen items
// fit one page at the smallest.
constexpr qreal kLargestPoints = 10;
constexpr qreal kSmallestPoints = 8;
constexpr qreal kPointsStep = 0.5;
// A cell whose text is wider than its column sets it smaller, down to
// this, and only then elides it; a name goes on over lines at this size
// rather than lose a letter.
constexpr qreal kShrunkPoints = 7;
constexpr qreal kTitlePoints = 12;
// Text is measured once at this size; advances grow in proportion to it on
// a device of this resolution, where nothing is hinted.
constexpr qreal kMeasurePoints = 10;

constexpr qreal kCellPaddingMm = 1;  // left and right of a cell's text
constexpr qreal kRowPaddingMm = 1.6; // above and below a line of text, together
// Above and below a name's lines, together: the lines themselves keep
// them apart.
constexpr qreal kWrappedPaddingMm = 0.6;
// A short grid's rows grow up to this height: room for a mark by hand.
constexpr qreal kTallestRowMm = 8;
constexpr qreal kTitleBandMm = 9; // the page's title and the gap below it
// Columns that would take too much of the page: a long name, the code of
// many sections, a long answer. Their text shrinks within them.
constexpr qreal kNameCapMm = 50;
// A grid a little too wide for one page gets there by narrower columns:
// first the names' (kNarrowNameCapMm), then also the answers', each as wide
// as most of its answers (kMostShare of them), the others set smaller,
// never below kLeastShrink of the size.
constexpr qreal kNarrowNameCapMm = 32;
constexpr double kMostShare = 0.9;
constexpr qreal kLeastShrink = 0.85;
constexpr qreal kCodeCapShare = 0.45; // of the page's width
constexpr qreal kAnswerCapMm = 60;
// The total, written by hand.
constexpr qreal kTotalMinMm = 16;

constexpr qreal kThinLineMm = 0.15;
constexpr qreal kThickLineMm = 0.4;

QFont GridFont(qreal points, bool bold = false) {
    // Arial's metrics, as the sheets; characters the font lacks (some
    // superscript digits) come from another font that has them.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A section's subtotal follows its items; the total ends every page.
enum class Role { Number, Name, Code, Item, Subtotal, Total };

struct Column {
    Role role;
    std::size_t part = 0; // an item's section
    std::size_t row = 0;  // its question row in the section
    std::size_t item = 0; // its place in the row
    QString label;        // the item's "1a", or the header of the others
    QString points;       // under the label: an item's points, a maximum
    qreal natural = 0;    // the widest text, at kMeasurePoints, in device units
    qreal most = 0;       // the width that holds most of its answers, likewise
};

// A cell's text and its width at kMeasurePoints.
struct Text {
    QString text;
    qreal width = 0;
};

// How far columns are narrowed to fit a page: not at all, the names, the
// names and the answers.
enum class Narrow { None, Names, Answers };

// How the grid goes on its pages at one size of text.
struct Layout {
    qreal points = kSmallestPoints;
    qreal rowHeight = 0;  // of a version's row
    qreal headHeight = 0; // of each of the three header rows
    std::vector<qreal> widths;
    // The columns beside the version's columns, page by page across.
    std::vector<std::vector<std::size_t>> groups;
    // The versions, page by page down: first and end.
    std::vector<std::pair<std::size_t, std::size_t>> bands;
    std::size_t pages() const { return groups.size() * bands.size(); }
};

class GridRenderer {
public:
    GridRenderer(const std::vector<TestVersion>& versions, const QString& title)
        : versions_(versions), title_(TitleOf(versions, title)) {}

    // Into `sink`, or in memory into `bytes` without one.
    bool render(ByteSink* sink, QByteArray* bytes, const std::function<bool()>& stopped) {
        if (versions_.empty())
            return false;
        PdfCanvas writer(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                        QMarginsF(kSheetMarginMm, kSheetMarginMm, kSheetMarginMm, kSheetMarginMm),
                        QPageLayout::Millimeter),
            static_cast<int>(kGridDpi), title_, QStringLiteral("Vexalor"), sink);
        device_ = &writer;
        page_ = QSizeF(writer.width(), writer.height());
        measure();
        const Layout layout = choose();
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        std::size_t page = 0;
        for (const auto& band : layout.bands) {
            for (const std::vector<std::size_t>& group : layout.groups) {
                if (stopped && stopped()) {
                    painter.end();
                    return false;
                }
                if (page > 0 && !writer.newPage())
                    return false;
                paintPage(painter, layout, band, group, page++);
            }
        }
        if (!painter.end())
            return false;
        if (sink)
            return true;
        *bytes = writer.bytes();
        return !bytes->isEmpty();
    }

private:
    // The title, then the part of the codes that every version shares: a
    // row then shows only what tells its version apart.
    static QString TitleOf(const std::vector<TestVersion>& versions, const QString& title) {
        QString text = title.trimmed().isEmpty()
                           ? QStringLiteral("Grille de correction")
                           : title + QStringLiteral(" - Grille de correction");
        if (!versions.empty() && !CodeHead(versions.front().ref).isEmpty())
            text += QStringLiteral(" - ") + CodeHead(versions.front().ref) + QStringLiteral("_…");
        return text;
    }

    qreal mm(qreal millimetres) const { return millimetres / 25.4 * kGridDpi; }

    qreal width(const QString& text, qreal points, bool bold = false) const {
        return QFontMetricsF(GridFont(points, bold), device_).horizontalAdvance(text);
    }

    Text measured(QString text) const {
        const qreal w = text.isEmpty() ? 0 : measure_->horizontalAdvance(text);
        return {std::move(text), w};
    }

    // The columns and every cell's text, measured once.
    void measure() {
        const QFont font = GridFont(kMeasurePoints);
        QFontMetricsF metrics(font, device_);
        measure_ = &metrics;
        const TestVersion& first = reference();
        const bool names = std::any_of(versions_.begin(), versions_.end(),
                                       [](const TestVersion& v) { return !v.name.empty(); });
        columns_.push_back({Role::Number, 0, 0, 0, QStringLiteral("N°"), {}});
        if (names)
            columns_.push_back({Role::Name, 0, 0, 0, QStringLiteral("Nom"), {}});
        columns_.push_back({Role::Code, 0, 0, 0, QStringLiteral("Code"), {}});
        for (std::size_t p = 0; p < first.sections.size(); ++p) {
            const VersionSection& part = first.sections[p];
            const auto& rows = part.items;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const QString points = FromUtf8(PointsText(ItemPoints(part, r), first.notation));
                for (std::size_t i = 0; i < rows[r].size(); ++i)
                    columns_.push_back(
                        {Role::Item, p, r, i, ItemLabel(r, i, rows[r].size()), points});
            }
            columns_.push_back({Role::Subtotal, p, 0, 0, QStringLiteral("Σ"),
                                QStringLiteral("/ ") + PointsLabel(part.quarters, first.notation)});
        }
        columns_.push_back(
            {Role::Total, 0, 0, 0, QStringLiteral("Total"),
             QStringLiteral("/ ") + PointsLabel(first.totalQuarters, first.notation)});

        cells_.reserve(versions_.size() * columns_.size());
        for (std::size_t v = 0; v < versions_.size(); ++v) {
            const TestVersion& version = versions_[v];
            for (Column& column : columns_) {
                Text cell;
                switch (column.role) {
                case Role::Number:
                    cell = measured(QString::number(v + 1) +
                                    (names ? QString() : adaptedMark(version)));
                    break;
                case Role::Name:
                    cell = measured(FromUtf8(version.name) + adaptedMark(version));
                    break;
                case Role::Code:
                    cell = measured(CodeTail(version.ref));
                    break;
                case Role::Item:
                    if (column.part < version.sections.size() &&
                        column.row < version.sections[column.part].items.size() &&
                        column.item < version.sections[column.part].items[column.row].size()) {
                        cell = measured(FromUtf8(
                            version.sections[column.part].items[column.row][column.item].a));
                    } else if (version.adaptation.Adapted()) {
                        // Not on this pupil's copy.
                        cell = measured(QStringLiteral("—"));
                    }
                    break;
                case Role::Subtotal:
                    // An adapted copy marked on its own maxima: the section's
                    // points of the items it keeps.
                    if (column.part < version.sections.size() &&
                        column.part < first.sections.size() &&
                        version.sections[column.part].quarters !=
                            first.sections[column.part].quarters)
                        cell = measured(QStringLiteral("/ ") +
                                        FromUtf8(PointsText(version.sections[column.part].quarters,
                                                            version.notation)));
                    break;
                case Role::Total:
                    if (version.totalQuarters != first.totalQuarters)
                        cell =
                            measured(QStringLiteral("/ ") +
                                     FromUtf8(PointsText(version.totalQuarters, version.notation)));
                    break;
                }
                column.natural = std::max(column.natural, cell.width);
                cells_.push_back(std::move(cell));
            }
        }
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            Column& column = columns_[c];
            if (column.role != Role::Item)
                continue;
            std::vector<qreal> widths;
            widths.reserve(versions_.size());
            for (std::size_t v = 0; v < versions_.size(); ++v)
                widths.push_back(cells_[v * columns_.size() + c].width);
            const auto most = widths.begin() +
                              static_cast<std::ptrdiff_t>(
                                  std::ceil(kMostShare * static_cast<double>(widths.size())) - 1);
            std::nth_element(widths.begin(), most, widths.end());
            column.most = std::max(*most, column.natural * kLeastShrink);
        }
        // The headers are in bold.
        const QFontMetricsF bold(GridFont(kMeasurePoints, true), device_);
        for (Column& column : columns_) {
            const qreal head = std::max(bold.horizontalAdvance(column.label),
                                        metrics.horizontalAdvance(column.points));
            column.natural = std::max(column.natural, head);
            column.most = std::max(column.most, head);
        }
        measure_ = nullptr;
    }

    // What a name takes in a column `room` wide at `points`: one line at
    // that size, else one at a smaller size down to kShrunkPoints, else as
    // many lines as it needs at kShrunkPoints.
    struct NameLines {
        qreal points = 0;
        QStringList lines;
    };
    NameLines nameLines(const Text& name, qreal room, qreal points) const {
        const qreal wide = name.width * points / kMeasurePoints;
        const qreal fits = room * 0.995;
        if (wide <= fits)
            return {points, {name.text}};
        const qreal smaller = std::floor(points * fits / wide * 10) / 10;
        if (smaller >= kShrunkPoints)
            return {smaller, {name.text}};
        return {kShrunkPoints,
                WrappedLines(QFontMetricsF(GridFont(kShrunkPoints), device_), name.text, fits)};
    }

    // The layout of the fewest pages: at each size, with every text at its
    // size, then with narrower columns; of two as few, the one of the
    // columns less narrowed, then of the larger text.
    Layout choose() const {
        Layout best = layOut(kLargestPoints, Narrow::None);
        for (const Narrow narrow : {Narrow::None, Narrow::Names, Narrow::Answers}) {
            for (qreal points = kLargestPoints; points >= kSmallestPoints - 1e-9;
                 points -= kPointsStep) {
                Layout candidate = layOut(points, narrow);
                if (candidate.pages() < best.pages())
                    best = std::move(candidate);
            }
        }
        return best;
    }

    static bool versionColumn(Role role) {
        return role == Role::Number || role == Role::Name || role == Role::Code;
    }
    // Of the section's columns: its items and its subtotal.
    static bool sectionColumn(Role role) { return role == Role::Item || role == Role::Subtotal; }

    Layout layOut(qreal points, Narrow narrow) const {
        Layout layout;
        layout.points = points;
        const qreal scale = points / kMeasurePoints;
        const QFontMetricsF metrics(GridFont(points), device_);
        layout.headHeight = metrics.lineSpacing() + mm(kRowPaddingMm);
        layout.rowHeight = layout.headHeight;
        qreal fixed = 0;
        for (const Column& column : columns_) {
            const qreal text = narrow == Narrow::Answers && column.role == Role::Item
                                   ? column.most
                                   : column.natural;
            qreal w = text * scale + 2 * mm(kCellPaddingMm);
            switch (column.role) {
            case Role::Name:
                w = std::min(w, mm(narrow == Narrow::None ? kNameCapMm : kNarrowNameCapMm));
                break;
            case Role::Code:
                w = std::min(w, page_.width() * kCodeCapShare);
                break;
            case Role::Item:
                w = std::min(w, mm(kAnswerCapMm));
                break;
            case Role::Subtotal:
            case Role::Total:
                w = std::max(w, mm(kTotalMinMm));
                break;
            case Role::Number:
                break;
            }
            layout.widths.push_back(w);
            if (versionColumn(column.role) || column.role == Role::Total)
                fixed += w;
        }

        // Across: the items of a question stay on one page, and a section's
        // subtotal with its last question, never on a page of its own; the
        // total ends every page, so that each page is marked in full.
        const qreal room = std::max(page_.width() - fixed, mm(kTotalMinMm));
        std::vector<std::vector<std::size_t>> units;
        std::size_t total = 0;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            const Column& column = columns_[c];
            if (column.role == Role::Total)
                total = c;
            if (versionColumn(column.role) || column.role == Role::Total)
                continue;
            const bool sameQuestion =
                column.role == Role::Item && c > 0 && columns_[c - 1].role == Role::Item &&
                columns_[c - 1].part == column.part && columns_[c - 1].row == column.row;
            if (units.empty() || (!sameQuestion && column.role != Role::Subtotal))
                units.emplace_back();
            units.back().push_back(c);
        }
        std::vector<std::size_t> group;
        qreal used = 0;
        const auto place = [&](std::size_t c) {
            const qreal w = std::min(layout.widths[c], room);
            if (!group.empty() && used + w > room) {
                layout.groups.push_back(std::move(group));
                group.clear();
                used = 0;
            }
            group.push_back(c);
            used += w;
        };
        for (const std::vector<std::size_t>& unit : units) {
            qreal w = 0;
            for (const std::size_t c : unit)
                w += layout.widths[c];
            if (!group.empty() && used + w > room && w <= room) {
                layout.groups.push_back(std::move(group));
                group.clear();
                used = 0;
            }
            for (const std::size_t c : unit)
                place(c);
        }
        if (!group.empty())
            layout.groups.push_back(std::move(group));
        for (auto& g : layout.groups) {
            for (const std::size_t c : g)
                layout.widths[c] = std::min(layout.widths[c], room);
            g.push_back(total);
        }

        // A row as high as its longest name's lines.
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (columns_[c].role != Role::Name)
                continue;
            const qreal nameRoom = layout.widths[c] - 2 * mm(kCellPaddingMm);
            const QFontMetricsF small(GridFont(kShrunkPoints), device_);
            for (std::size_t v = 0; v < versions_.size(); ++v) {
                const NameLines lines =
                    nameLines(cells_[v * columns_.size() + c], nameRoom, points);
                if (lines.lines.size() > 1)
                    layout.rowHeight =
                        std::max(layout.rowHeight,
                                 small.lineSpacing() * static_cast<qreal>(lines.lines.size()) +
                                     mm(kWrappedPaddingMm));
            }
        }

        // Down: as many rows as the page holds, the pages filled alike.
        const qreal body =
            page_.height() - mm(kTitleBandMm) - 3 * layout.headHeight - mm(kRunningLineMm);
        const std::size_t perPage =
            std::max<std::size_t>(1, static_cast<std::size_t>(body / layout.rowHeight));
        const std::size_t n = versions_.size();
        const std::size_t bands = (n + perPage - 1) / perPage;
        const std::size_t rows = (n + bands - 1) / bands;
        for (std::size_t first = 0; first < n; first += rows)
            layout.bands.push_back({first, std::min(n, first + rows)});
        if (bands == 1) {
            layout.rowHeight = std::max(layout.rowHeight,
                                        std::min(mm(kTallestRowMm), body / static_cast<qreal>(n)));
        }
        return layout;
    }

    // A font of the grid and its heights, made once for each size: a grid
    // draws thousands of cells in a few sizes.
    struct Face {
        QFont font;
        qreal ascent = 0;
        qreal descent = 0;
    };
    const Face& faceAt(qreal points, bool bold) const {
        const std::pair<int, bool> key{static_cast<int>(std::lround(points * 100)), bold};
        auto it = faces_.find(key);
        if (it == faces_.end()) {
            Face face{GridFont(points, bold)};
            const QFontMetricsF metrics(face.font, device_);
            face.ascent = metrics.ascent();
            face.descent = metrics.descent();
            it = faces_.emplace(key, std::move(face)).first;
        }
        return it->second;
    }

    // Draws `text` in `cell` at `points`, smaller when it is too wide, down
    // to kShrunkPoints, and elided beyond: never over a neighbour.
    void drawText(QPainter& painter, const QRectF& cell, const Text& text, qreal points,
                  Qt::Alignment align, Qt::TextElideMode elide, bool bold = false) const {
        if (text.text.isEmpty())
            return;
        const qreal room = cell.width() - 2 * mm(kCellPaddingMm);
        if (room <= 0)
            return;
        // Bold text is measured as it is drawn; the rest was measured once.
        qreal wide = bold ? width(text.text, points, true) : text.width * points / kMeasurePoints;
        QString shown = text.text;
        // A hair under the room, for the rounding of the advances.
        const qreal fits = room * 0.995;
        if (wide > fits) {
            const qreal smaller = std::floor(points * fits / wide * 10) / 10;
            if (smaller >= kShrunkPoints) {
                wide = wide * smaller / points;
                points = smaller;
            } else {
                points = kShrunkPoints;
                const QFontMetricsF metrics(GridFont(points, bold), device_);
                shown = metrics.elidedText(text.text, elide, fits);
                wide = metrics.horizontalAdvance(shown);
            }
        }
        const Face& face = faceAt(points, bold);
        if (painter.font() != face.font)
            painter.setFont(face.font);
        qreal x = cell.left() + mm(kCellPaddingMm);
        if (align & Qt::AlignHCenter)
            x = cell.center().x() - wide / 2;
        else if (align & Qt::AlignRight)
            x = cell.right() - mm(kCellPaddingMm) - wide;
        const qreal y = cell.top() + (cell.height() - face.ascent - face.descent) / 2 + face.ascent;
        painter.drawText(QPointF(x, y), shown);
    }

    // A text measured when drawn, for the few of the header.
    Text measuredAt(const QString& text, qreal points) const {
        return {text, width(text, points) * kMeasurePoints / points};
    }

    // A name: on one line, smaller when it must be, then on as many lines
    // as it takes at kShrunkPoints; never cut.
    void drawName(QPainter& painter, const QRectF& cell, const Text& name, qreal points) const {
        if (name.text.isEmpty())
            return;
        const qreal room = cell.width() - 2 * mm(kCellPaddingMm);
        const NameLines lines = nameLines(name, room, points);
        const Face& face = faceAt(lines.points, false);
        if (painter.font() != face.font)
            painter.setFont(face.font);
        const qreal step = QFontMetricsF(face.font, device_).lineSpacing();
        const qreal height =
            step * static_cast<qreal>(lines.lines.size() - 1) + face.ascent + face.descent;
        qreal y = cell.top() + (cell.height() - height) / 2 + face.ascent;
        for (const QString& line : lines.lines) {
            painter.drawText(QPointF(cell.left() + mm(kCellPaddingMm), y), line);
            y += step;
        }
    }

    // The version whose items and points head the columns: the first
    // whose copy keeps every item, else the first.
    const TestVersion& reference() const {
        const auto whole =
            std::find_if(versions_.begin(), versions_.end(),
                         [](const TestVersion& v) { return v.adaptation.percent >= 100; });
        return whole != versions_.end() ? *whole : versions_.front();
    }

    // After the pupil of an adapted copy (or its number, without names).
    static QString adaptedMark(const TestVersion& version) {
        return version.adaptation.Adapted() ? QStringLiteral(" (adapté)") : QString();
    }

    // What a section's header says, as long as its columns let it: "Exercice
    // 2 (3,5 points)", then shorter.
    Text sectionText(std::size_t part, qreal room, qreal points) const {
        const TestVersion& first = reference();
        const int quarters = part < first.sections.size() ? first.sections[part].quarters : 0;
        const QString k = QString::number(part + 1);
        const QString p = FromUtf8(PointsText(quarters, first.notation));
        const QString unit = quarters < 8 ? QStringLiteral("point") : QStringLiteral("points");
        const QString candidates[] = {
            QStringLiteral("Exercice %1 (%2 %3)").arg(k, p, unit),
            QStringLiteral("Exercice %1 (%2 pt)").arg(k, p),
            QStringLiteral("Ex. %1 (%2 pt)").arg(k, p),
            QStringLiteral("Ex. %1").arg(k),
        };
        for (const QString& candidate : candidates) {
            const qreal w = width(candidate, points, true);
            if (w <= room - 2 * mm(kCellPaddingMm))
                return {candidate, w * kMeasurePoints / points};
        }
        return {k, width(k, points, true) * kMeasurePoints / points};
    }

    void paintPage(QPainter& painter, const Layout& layout,
                   std::pair<std::size_t, std::size_t> band, const std::vector<std::size_t>& group,
                   std::size_t page) const {
        const qreal points = layout.points;
        // The page's title.
        {
            const QFont font = GridFont(kTitlePoints, true);
            painter.setFont(font);
            const QFontMetricsF metrics(font, device_);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(0, metrics.ascent()),
                             metrics.elidedText(title_, Qt::ElideRight, page_.width()));
        }

        // The columns of this page: the version's, then the group's.
        std::vector<std::size_t> shown;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (versionColumn(columns_[c].role))
                shown.push_back(c);
        }
        shown.insert(shown.end(), group.begin(), group.end());
        std::vector<qreal> left;
        qreal x = 0;
        for (const std::size_t c : shown) {
            left.push_back(x);
            x += layout.widths[c];
        }
        const qreal tableWidth = x;
        const qreal top = mm(kTitleBandMm);
        const qreal head = layout.headHeight;
        const qreal bodyTop = top + 3 * head;
        const qreal bottom =
            bodyTop + static_cast<qreal>(band.second - band.first) * layout.rowHeight;

        // Shading: the header, and every other version's row.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xe4, 0xe4, 0xe4));
        painter.drawRect(QRectF(0, top, tableWidth, 3 * head));
        painter.setBrush(QColor(0xf3, 0xf3, 0xf3));
        for (std::size_t v = band.first + 1; v < band.second; v += 2) {
            painter.drawRect(QRectF(0,
                                    bodyTop + static_cast<qreal>(v - band.first) * layout.rowHeight,
                                    tableWidth, layout.rowHeight));
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);

        // The header rows: a section's over its columns, then each column's
        // label and, under it, an item's points or a maximum.
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const Column& column = columns_[shown[k]];
            const qreal w = layout.widths[shown[k]];
            if (sectionColumn(column.role)) {
                drawText(painter, QRectF(left[k], top + head, w, head), {column.label, 0}, points,
                         Qt::AlignHCenter, Qt::ElideRight, true);
                drawText(painter, QRectF(left[k], top + 2 * head, w, head),
                         measuredAt(column.points, points), points, Qt::AlignHCenter,
                         Qt::ElideRight);
                if (k == 0 || !sectionColumn(columns_[shown[k - 1]].role) ||
                    columns_[shown[k - 1]].part != column.part) {
                    std::size_t end = k;
                    while (end < shown.size() && sectionColumn(columns_[shown[end]].role) &&
                           columns_[shown[end]].part == column.part)
                        ++end;
                    const qreal span = (end < shown.size() ? left[end] : tableWidth) - left[k];
                    drawText(painter, QRectF(left[k], top, span, head),
                             sectionText(column.part, span, points), points, Qt::AlignHCenter,
                             Qt::ElideRight, true);
                }
            } else if (column.role == Role::Total) {
                drawText(painter, QRectF(left[k], top, w, 2 * head), {column.label, 0}, points,
                         Qt::AlignHCenter, Qt::ElideRight, true);
                drawText(painter, QRectF(left[k], top + 2 * head, w, head),
                         measuredAt(column.points, points), points, Qt::AlignHCenter,
                         Qt::ElideRight, true);
            } else {
                drawText(painter, QRectF(left[k], top, w, 3 * head), {column.label, 0}, points,
                         Qt::AlignHCenter, Qt::ElideRight, true);
            }
        }

        // The versions' rows.
        for (std::size_t v = band.first; v < band.second; ++v) {
            const qreal y = bodyTop + static_cast<qreal>(v - band.first) * layout.rowHeight;
            for (std::size_t k = 0; k < shown.size(); ++k) {
                const std::size_t c = shown[k];
                const Role role = columns_[c].role;
                const QRectF cell(left[k], y, layout.widths[c], layout.rowHeight);
                const Text& text = cells_[v * columns_.size() + c];
                if (role == Role::Name)
                    drawName(painter, cell, text, points);
                else
                    drawText(painter, cell, text, points,
                             role == Role::Code ? Qt::AlignLeft : Qt::AlignHCenter, Qt::ElideRight);
            }
        }

        // The lines: thin between cells, thick around the header and
        // between the version's columns, the sections and the total.
        QPen thin(QColor(0x80, 0x80, 0x80));
        thin.setWidthF(mm(kThinLineMm));
        QPen thick(Qt::black);
        thick.setWidthF(mm(kThickLineMm));
        painter.setPen(thin);
        for (std::size_t v = band.first + 1; v < band.second; ++v) {
            const qreal y = bodyTop + static_cast<qreal>(v - band.first) * layout.rowHeight;
            painter.drawLine(QPointF(0, y), QPointF(tableWidth, y));
        }
        for (std::size_t k = 1; k < shown.size(); ++k) {
            const Column& column = columns_[shown[k]];
            const Column& before = columns_[shown[k - 1]];
            const bool boundary = !sectionColumn(column.role) || !sectionColumn(before.role) ||
                                  column.part != before.part;
            painter.setPen(boundary && !versionColumn(column.role) ? thick : thin);
            // Within a section, the rows under its header are split, not
            // the header.
            const qreal from = boundary ? top : top + head;
            painter.drawLine(QPointF(left[k], from), QPointF(left[k], bottom));
        }
        // Under the sections' headers, between the labels and the points.
        painter.setPen(thin);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const Role role = columns_[shown[k]].role;
            const qreal right = left[k] + layout.widths[shown[k]];
            if (sectionColumn(role))
                painter.drawLine(QPointF(left[k], top + head), QPointF(right, top + head));
            if (sectionColumn(role) || role == Role::Total)
                painter.drawLine(QPointF(left[k], top + 2 * head), QPointF(right, top + 2 * head));
        }
        painter.setPen(thick);
        painter.drawRect(QRectF(0, top, tableWidth, bottom - top));
        painter.drawLine(QPointF(0, bodyTop), QPointF(tableWidth, bodyTop));

        // The running line: the title and the page.
        QFont font = GridFont(kRunningLinePoints);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QFontMetricsF metrics(font, device_);
        const QString number = QStringLiteral("%1/%2").arg(page + 1).arg(layout.pages());
        const qreal numberWidth = metrics.horizontalAdvance(number);
        const qreal baseline = page_.height() - metrics.descent();
        painter.drawText(
            QPointF(0, baseline),
            metrics.elidedText(title_, Qt::ElideRight, page_.width() - numberWidth - mm(10)));
        painter.drawText(QPointF(page_.width() - numberWidth, baseline), number);
    }

    const std::vector<TestVersion>& versions_;
    const QString title_;
    QPaintDevice* device_ = nullptr;
    QSizeF page_;
    const QFontMetricsF* measure_ = nullptr;
    std::vector<Column> columns_;
    std::vector<Text> cells_; // version by version, a cell per column
    mutable std::map<std::pair<int, bool>, Face> faces_;
};

// The versions made by `source` with what the files for marking read (the
// code, the name, the sections' points and answers), without the markup of
// their documents and the questions, which none of them needs: made once,
// on the first thread that asks, for all of those files.
class MarkingVersions {
public:
    explicit MarkingVersions(const TestVersionSource& source) : source_(source) {}

    // Null when the work was stopped before every version was made.
    const std::vector<TestVersion>* get(PdfWork& work) {
        std::call_once(once_, [&] { complete_ = collect(work); });
        return complete_ ? &versions_ : nullptr;
    }

private:
    bool collect(PdfWork& work) {
        versions_.reserve(source_.count);
        for (std::size_t i = 0; i < source_.count; ++i) {
            if (work.stopped())
                return false;
            TestVersion version = source_.make(i);
            // What is not read goes, with its room (an emptied string keeps
            // it).
            std::string().swap(version.question);
            std::string().swap(version.correction);
            for (VersionSection& part : version.sections) {
                for (std::vector<Item>& row : part.items) {
                    for (Item& item : row)
                        std::string().swap(item.q);
                }
            }
            versions_.push_back(std::move(version));
        }
        return true;
    }

    const TestVersionSource& source_;
    std::once_flag once_;
    bool complete_ = false;
    std::vector<TestVersion> versions_;
};

using MarkingSource = std::function<const std::vector<TestVersion>*(PdfWork& work)>;

// One of the files for marking, made from every version: its bytes from
// `make` into the sink, one document for the progress.
PdfFile MarkingFile(
    const QString& path, const MarkingSource& versions,
    std::function<bool(const std::vector<TestVersion>&, ByteSink&, const std::function<bool()>&)>
        make) {
    PdfFile file;
    file.path = path;
    file.render = [&versions, make = std::move(make)](ByteSink& sink, PdfWork& work) {
        const std::vector<TestVersion>* all = versions(work);
        if (!all || !make(*all, sink, [&work] { return work.stopped(); }))
            return false;
        work.documentDone();
        return true;
    };
    return file;
}

// The files made from every version at once: the grid, the marks sheet and
// its spreadsheet, the answer key.
std::vector<PdfFile> MarkingFiles(const MarkingSource& versions, const TestHeader& header,
                                  const TestPdfPaths& paths) {
    const QString title = FromUtf8(header.title);
    std::vector<PdfFile> files;
    files.push_back(MarkingFile(paths.grid, versions,
                                [title](const std::vector<TestVersion>& all, ByteSink& sink,
                                        const std::function<bool()>& stopped) {
                                    return GridRenderer(all, title).render(&sink, nullptr, stopped);
                                }));
    files.push_back(MarkingFile(paths.marks, versions,
                                [header](const std::vector<TestVersion>& all, ByteSink& sink,
                                         const std::function<bool()>& stopped) {
                                    return RenderMarksSheet(MarksTableOf(all, header), sink,
                                                            stopped);
                                }));
    files.push_back(MarkingFile(paths.marksSpreadsheet, versions,
                                [header](const std::vector<TestVersion>& all, ByteSink& sink,
                                         const std::function<bool()>&) {
                                    QByteArray bytes;
                                    return RenderMarksOds(MarksTableOf(all, header), &bytes) &&
                                           sink.write(bytes);
                                }));
    files.push_back(MarkingFile(paths.answers, versions,
                                [title](const std::vector<TestVersion>& all, ByteSink& sink,
                                        const std::function<bool()>& stopped) {
                                    return RenderAnswerKey(all, title, sink, stopped);
                                }));
    return files;
}

// A version's test or correction in its print: the set's, or large print
// for a pupil whose copy is adapted so.
std::unique_ptr<QTextDocument> DocumentOf(const TestVersion& version, bool correction,
                                          const SheetStyle& style) {
    SheetStyle own = style;
    own.large = style.large || version.adaptation.large;
    return SheetDocument(version, correction ? Side::Correction : Side::Question, own);
}

using VersionDocument =
    std::function<std::unique_ptr<QTextDocument>(std::size_t i, bool correction)>;

// The files of `count` versions: the document of each one's test or
// correction in its print, made when its turn comes, and the files for
// marking.
bool WriteTestFiles(std::size_t count, const VersionDocument& document,
                    const MarkingSource& marking, const TestHeader& header,
                    const TestPdfPaths& paths, bool duplex, WriteFailure* failure,
                    const Progress& progress) {
    if (count == 0) {
        if (failure)
            *failure = {
                {QFileInfo(paths.test).absoluteFilePath(), FileError::Step::Write, kLayoutFailed},
                false};
        return false;
    }
    std::vector<PdfFile> files;
    for (const bool correction : {false, true}) {
        MarkupSource file;
        file.path = correction ? paths.correction : paths.test;
        file.title = QFileInfo(file.path).completeBaseName();
        file.duplex = duplex;
        file.count = count;
        file.document = [&document, correction](std::size_t i) { return document(i, correction); };
        files.push_back(PdfFileOf(file));
    }
    // The files for marking, quick to make, last: a core done with its file
    // takes the next.
    for (PdfFile& file : MarkingFiles(marking, header, paths))
        files.push_back(std::move(file));
    return WritePdfFiles(files, failure, progress);
}

TestPdfPaths PathsIn(const QString& folder, const QString& name) {
    const QDir dir(folder);
    const auto path = [&](const char* tail) {
        return QDir::cleanPath(dir.filePath(name + QLatin1String(tail)));
    };
    return {path(".pdf"),       path("_Cor.pdf"),   path("_Grille.pdf"),
            path("_Notes.pdf"), path("_Notes.ods"), path("_Reponses.pdf")};
}

} // namespace

TestPdfPaths TestPdfPathsIn(const QString& folder, const std::vector<TestVersion>& versions) {
    return PathsIn(folder, FromUtf8(TestBundleName(versions)));
}

TestPdfPaths TestPdfPathsIn(const QString& folder, std::string_view name) {
    return PathsIn(folder, FromUtf8(name));
}

bool RenderGridPdf(const std::vector<TestVersion>& versions, const QString& title,
                   QByteArray* bytes) {
    return GridRenderer(versions, title).render(nullptr, bytes, {});
}

bool WriteTestPdfs(const TestVersionSource& versions, const TestHeader& header,
                   const TestPdfPaths& paths, const SheetStyle& style, bool duplex,
                   WriteFailure* failure, const Progress& progress) {
    MarkingVersions marking(versions);
    return WriteTestFiles(
        versions.make ? versions.count : 0,
        [&versions, &style](std::size_t i, bool correction) {
            return DocumentOf(versions.make(i), correction, style);
        },
        [&marking](PdfWork& work) { return marking.get(work); }, header, paths, duplex, failure,
        progress);
}

bool WriteTestPdfs(const std::vector<TestVersion>& versions, const TestHeader& header,
                   const TestPdfPaths& paths, const SheetStyle& style, bool duplex,
                   WriteFailure* failure, const Progress& progress) {
    return WriteTestFiles(
        versions.size(),
        [&versions, &style](std::size_t i, bool correction) {
            return DocumentOf(versions[i], correction, style);
        },
        [&versions](PdfWork&) { return &versions; }, header, paths, duplex, failure, progress);
}

} // namespace vx
