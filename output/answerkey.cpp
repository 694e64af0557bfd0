#include "output/answerkey.h"

#include "output/drawnpages.h"
#include "output/markstable.h"
#include "output/utf8.h"

#include <QPen>

#include <algorithm>

namespace vx {

namespace {

constexpr qreal kTitlePoints = 12;
constexpr qreal kGutterMm = 6;     // between the two columns
constexpr qreal kBlockGapMm = 3.5; // between two pupils' blocks
constexpr qreal kIndentMm = 3;     // of an exercise's lines after its first
constexpr qreal kTitleGapMm = 3;
constexpr qreal kThinLineMm = 0.2;

// A piece of text on a line: where it starts, what it says, in bold or not.
struct Piece {
    qreal x = 0;
    QString text;
    bool bold = false;
};
using Line = std::vector<Piece>;

// A pupil's block: its lines, the first the pupil's.
struct Block {
    std::vector<Line> lines;
    std::size_t headLines = 1; // the pupil's
};

// Where a block's lines go: a page, a column, the top of its first line.
struct Placed {
    std::size_t block = 0;
    std::size_t first = 0; // its lines [first, end) here
    std::size_t end = 0;
    std::size_t page = 0;
    int column = 0;
    qreal top = 0;
};

class AnswerKey {
public:
    AnswerKey(const std::vector<TestVersion>& versions, const QString& title, ByteSink& sink)
        : versions_(versions), title_(FileTitle(title, QStringLiteral("Réponses"))),
          pages_(title_, QPageLayout::Portrait, sink) {}

    bool render(const std::function<bool()>& stopped) {
        if (versions_.empty() || !pages_.begin())
            return false;
        step_ = pages_.lineStep(kAnswerKeyPoints);
        columnWidth_ = (pages_.page().width() - mm(kGutterMm)) / 2;
        for (std::size_t v = 0; v < versions_.size(); ++v)
            blocks_.push_back(blockOf(v));
        place();
        std::size_t page = 0;
        paintHead(page);
        for (const Placed& at : placed_) {
            if (stopped && stopped()) {
                pages_.end();
                return false;
            }
            while (page < at.page) {
                if (!pages_.newPage())
                    return false;
                paintHead(++page);
            }
            paint(at);
        }
        return pages_.end();
    }

private:
    qreal mm(qreal millimetres) const { return pages_.mm(millimetres); }
    qreal space(bool bold) const {
        return pages_.width(QStringLiteral(" "), kAnswerKeyPoints, bold);
    }

    // `words` set from `x` on the line, going on over new lines (from
    // `indent`) when the column is full.
    void flow(std::vector<Line>& lines, qreal& x, qreal indent, const QString& text, bool bold) {
        const qreal room = columnWidth_;
        for (const QString& word : pages_.wrapped(text, room - indent, kAnswerKeyPoints, bold)) {
            const qreal w = pages_.width(word, kAnswerKeyPoints, bold);
            if (x > indent && x + w > room) {
                lines.emplace_back();
                x = indent;
            }
            lines.back().push_back({x, word, bold});
            x += w;
        }
    }

    Block blockOf(std::size_t v) {
        const TestVersion& version = versions_[v];
        Block block;
        // The pupil: number and name in bold, the code's tail after them.
        block.lines.emplace_back();
        qreal x = 0;
        const QString name = FromUtf8(version.name).simplified();
        flow(block.lines, x, 0,
             QString::number(v + 1) + QStringLiteral(".") +
                 (name.isEmpty() ? QString() : QStringLiteral(" ") + name),
             true);
        const QString code = QStringLiteral("(") + CodeTail(version.ref) + QStringLiteral(")");
        x += space(false);
        flow(block.lines, x, 0, code, false);
        if (version.adaptation.Adapted()) {
            x += space(false);
            flow(block.lines, x, 0, QStringLiteral("copie adaptée"), false);
        }
        block.headLines = block.lines.size();
        const qreal indent = mm(kIndentMm);
        for (std::size_t k = 0; k < version.sections.size(); ++k) {
            const VersionSection& part = version.sections[k];
            block.lines.emplace_back();
            x = 0;
            flow(block.lines, x, indent, ExerciseLabel(k) + QStringLiteral(" :"), true);
            for (std::size_t r = 0; r < part.items.size(); ++r) {
                for (std::size_t i = 0; i < part.items[r].size(); ++i) {
                    // A label and its answer stay on one line when they fit.
                    const QString label = ItemLabel(r, i, part.items[r].size());
                    const QString answer = FromUtf8(part.items[r][i].a).simplified();
                    const qreal gap = 2 * space(false);
                    const qreal w = pages_.width(label, kAnswerKeyPoints, true) + space(false) +
                                    pages_.width(answer, kAnswerKeyPoints);
                    x += gap;
                    if (x + w > columnWidth_ && w <= columnWidth_ - indent) {
                        block.lines.emplace_back();
                        x = indent;
                    }
                    flow(block.lines, x, indent, label, true);
                    x += space(false);
                    flow(block.lines, x, indent, answer, false);
                }
            }
        }
        return block;
    }

    qreal top() const { return pages_.lineStep(kTitlePoints) + mm(kTitleGapMm); }
    qreal bottom() const { return pages_.page().height() - step_ - mm(1); }
    qreal height(std::size_t lines) const { return static_cast<qreal>(lines) * step_; }

    // Blocks down the left column, then the right, then the next page; a
    // block that does not fit where a column ends goes to the next column,
    // and one taller than a whole column is split between its lines.
    void place() {
        std::size_t page = 0;
        int column = 0;
        qreal y = top();
        const auto next = [&] {
            if (++column == 2) {
                column = 0;
                ++page;
            }
            y = top();
        };
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const std::size_t count = blocks_[b].lines.size();
            if (y > top() && y + height(count) > bottom())
                next();
            std::size_t first = 0;
            while (first < count) {
                const std::size_t fits = std::max<std::size_t>(
                    1, static_cast<std::size_t>((bottom() - y) / step_ + 1e-9));
                const std::size_t end = std::min(count, first + fits);
                placed_.push_back({b, first, end, page, column, y});
                y += height(end - first);
                first = end;
                if (first < count)
                    next();
            }
            y += mm(kBlockGapMm);
        }
        pageCount_ = page + 1;
    }

    void paintHead(std::size_t page) {
        QPainter& painter = pages_.painter();
        painter.setPen(Qt::black);
        const qreal width = pages_.page().width();
        const QString head = CodeHead(versions_.front().ref);
        pages_.lines(QRectF(0, 0, width, pages_.lineStep(kTitlePoints)), {title_}, kTitlePoints,
                     Qt::AlignLeft, 0, true);
        if (!head.isEmpty()) {
            pages_.lines(QRectF(0, 0, width, pages_.lineStep(kTitlePoints)),
                         {QStringLiteral("Code : ") + head}, kAnswerKeyPoints, Qt::AlignRight, 0);
        }
        pages_.lines(QRectF(0, pages_.page().height() - step_, width, step_),
                     {QStringLiteral("%1/%2").arg(page + 1).arg(pageCount_)}, kAnswerKeyPoints,
                     Qt::AlignRight, 0);
        // The rule between the columns.
        QPen rule(QColor(0x90, 0x90, 0x90));
        rule.setWidthF(mm(kThinLineMm));
        painter.setPen(rule);
        const qreal middle = width / 2;
        painter.drawLine(QPointF(middle, top()), QPointF(middle, bottom()));
        painter.setPen(Qt::black);
    }

    void paint(const Placed& at) {
        QPainter& painter = pages_.painter();
        const qreal left = at.column == 0 ? 0 : columnWidth_ + mm(kGutterMm);
        const Block& block = blocks_[at.block];
        qreal y = at.top;
        const qreal ascent = pages_.ascent(kAnswerKeyPoints);
        if (at.first == 0) {
            // The pupil's lines on a band of grey, so that blocks are told
            // apart.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xe8, 0xe8, 0xe8));
            painter.drawRect(
                QRectF(left, y, columnWidth_, height(std::min(block.headLines, at.end))));
            painter.setBrush(Qt::NoBrush);
            painter.setPen(Qt::black);
        }
        for (std::size_t l = at.first; l < at.end; ++l) {
            for (const Piece& piece : block.lines[l])
                pages_.text(QPointF(left + piece.x, y + ascent), piece.text, kAnswerKeyPoints,
                            piece.bold);
            y += step_;
        }
    }

    const std::vector<TestVersion>& versions_;
    const QString title_;
    DrawnPages pages_;
    qreal step_ = 0;
    qreal columnWidth_ = 0;
    std::vector<Block> blocks_;
    std::vector<Placed> placed_;
    std::size_t pageCount_ = 1;
};

} // namespace

bool RenderAnswerKey(const std::vector<TestVersion>& versions, const QString& title, ByteSink& sink,
                     const std::function<bool()>& stopped) {
    return AnswerKey(versions, title, sink).render(stopped);
}

} // namespace vx
