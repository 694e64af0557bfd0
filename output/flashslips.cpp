#include "output/flashslips.h"

#include "markup/rtfvocabulary.h"
#include "output/drawnpages.h"
#include "output/pages.h"
#include "output/pdf.h"
#include "output/utf8.h"

#include <QPen>

#include <algorithm>
#include <functional>
#include <memory>

namespace vx {

namespace {

// A slip, in millimetres from the top of its band: the title, the name and
// class line, then rows of boxes in columns, numbered down each column.
constexpr int kSlipColumns = 3;
constexpr qreal kSlipTopMm = 3;       // from the cutting line to the title
constexpr qreal kSlipTitleMm = 6;     // the title's line
constexpr qreal kSlipNameLineMm = 14; // the baseline of "Nom :" and "Classe :"
constexpr qreal kSlipBoxesMm = 21;    // the top of the first row of boxes
// A box is high enough to write in and, a third of the page wide less its
// number, wide enough for "6,06 × 10⁻³" in a pupil's hand.
constexpr qreal kBoxMm = 8;
constexpr qreal kRowPitchMm = 10;
constexpr qreal kSlipFootMm = 3; // under the last row's gap, over the next cutting line
constexpr qreal kNumberMm = 9;   // a box's number, right-aligned in it
constexpr qreal kColumnGapMm = 4;
// So many slips of a short series at most on a page: smaller ones are
// fiddly to cut and to hand out.
constexpr int kMostSlips = 8;

constexpr qreal kTitlePoints = 12;
constexpr qreal kCodePoints = 8; // as the sheets' running line prints theirs
constexpr qreal kTextPoints = 11;

// The correction: the title and the code, then a line per question.
constexpr qreal kCorrectionTitlePoints = 14;
constexpr qreal kCorrectionPoints = 12;
constexpr qreal kCorrectionHeadMm = 12; // from the page's top to the first line
constexpr qreal kCorrectionLineMm = 7;
constexpr qreal kCorrectionFootMm = 6; // the page's number
constexpr qreal kCorrectionGutterMm = 8;
constexpr qreal kAnswerIndentMm = 4; // of an answer on a line of its own
constexpr qreal kHighlightPadMm = 0.6;

constexpr qreal kThinLineMm = 0.2;
constexpr qreal kBoxLineMm = 0.3;

const QString kSlipTitle = QStringLiteral("Feuille de réponses");
const QString kCorrectionTitle = QStringLiteral("Corrigé");

constexpr qreal kUsableHeightMm = kA4HeightMm - 2 * kSheetMarginMm;

int SlipRows(int questions) {
    return (questions + kSlipColumns - 1) / kSlipColumns;
}

qreal SlipHeightMm(int questions) {
    return kSlipBoxesMm + SlipRows(questions) * kRowPitchMm + kSlipFootMm;
}

// How many slips of a series fit in a page `heightMm` high: one at least,
// which a page too short then cuts.
int SlipsFitting(int questions, qreal heightMm) {
    return std::clamp(static_cast<int>(heightMm / SlipHeightMm(questions)), 1, kMostSlips);
}

// The corrections' highlight, the markup's "jaune" (found when compiling).
constexpr rtf::ColourEntry kYellow =
    *std::find_if(rtf::kColours.begin(), rtf::kColours.end(),
                  [](const rtf::ColourEntry& c) { return c.name == "jaune"; });

QColor Highlight() {
    return QColor(kYellow.red, kYellow.green, kYellow.blue);
}

QPen LinePen(const PageDrawer& drawer, qreal widthMm, const QColor& colour = Qt::black) {
    QPen pen(colour);
    pen.setWidthF(drawer.mm(widthMm));
    return pen;
}

// The pages of one file, laid out for the painter they are drawn with:
// how many there are, and page k painted within `page` (the device's
// units, its top left corner the page area's).
class FlashPages {
public:
    virtual ~FlashPages() = default;
    virtual int count() const = 0;
    virtual void paint(PageDrawer& drawer, const QSizeF& page, int k) const = 0;
};

// The slips: each series' in turn, from a page of its own, its code on
// each slip.
class SlipPages final : public FlashPages {
public:
    SlipPages(const FlashSlips& slips, const PageDrawer& drawer, const QSizeF& page) {
        const qreal heightMm = page.height() / drawer.mm(1);
        for (const FlashSeries& series : slips.series) {
            const int questions = static_cast<int>(series.questions.size());
            const int perPage = SlipsFitting(questions, heightMm);
            for (int left = slips.copies > 0 ? slips.copies : perPage; left > 0; left -= perPage)
                pages_.push_back({&series, std::min(left, perPage), perPage});
        }
    }

    int count() const override { return static_cast<int>(pages_.size()); }

    void paint(PageDrawer& drawer, const QSizeF& page, int k) const override {
        const Page& at = pages_[static_cast<std::size_t>(k)];
        const qreal band = page.height() / at.perPage;
        for (int s = 0; s < at.slips; ++s)
            paintSlip(drawer, QRectF(0, s * band, page.width(), band), *at.series);
        // Cutting lines under every slip but one at the page's foot.
        QPen dashed = LinePen(drawer, kThinLineMm, QColor(0x70, 0x70, 0x70));
        dashed.setDashPattern({12, 8});
        drawer.painter().setPen(dashed);
        for (int s = 1; s <= std::min(at.slips, at.perPage - 1); ++s)
            drawer.painter().drawLine(QPointF(0, s * band), QPointF(page.width(), s * band));
        drawer.painter().setPen(Qt::black);
    }

private:
    struct Page {
        const FlashSeries* series = nullptr;
        int slips = 0;   // on this page
        int perPage = 0; // the page's bands
    };

    static void paintSlip(PageDrawer& drawer, const QRectF& band, const FlashSeries& series) {
        const qreal top = band.top() + drawer.mm(kSlipTopMm);
        const QRectF titleLine(band.left(), top, band.width(), drawer.mm(kSlipTitleMm));
        drawer.lines(titleLine, {kSlipTitle}, kTitlePoints, Qt::AlignLeft, 0, true);
        drawer.lines(titleLine, {FromUtf8(series.code)}, kCodePoints, Qt::AlignRight, 0);
        paintNameLines(drawer, band, band.top() + drawer.mm(kSlipNameLineMm));
        const int rows = SlipRows(static_cast<int>(series.questions.size()));
        const qreal column = band.width() / kSlipColumns;
        drawer.painter().setPen(LinePen(drawer, kBoxLineMm));
        for (std::size_t i = 0; i < series.questions.size(); ++i) {
            const int at = static_cast<int>(i);
            const qreal x = band.left() + (at / rows) * column;
            const qreal y = band.top() + drawer.mm(kSlipBoxesMm + (at % rows) * kRowPitchMm);
            const qreal box = drawer.mm(kBoxMm);
            drawer.lines(QRectF(x, y, drawer.mm(kNumberMm - 1.5), box),
                         {QString::number(series.questions[i].number) + QStringLiteral(".")},
                         kTextPoints, Qt::AlignRight, 0, true);
            drawer.painter().drawRect(QRectF(x + drawer.mm(kNumberMm), y,
                                             column - drawer.mm(kNumberMm + kColumnGapMm), box));
        }
        drawer.painter().setPen(Qt::black);
    }

    // "Nom :" over most of the width, "Classe :" over the rest, each with a
    // line to write on.
    static void paintNameLines(PageDrawer& drawer, const QRectF& band, qreal baseline) {
        const qreal classAt = band.left() + band.width() * 0.62;
        const qreal gap = drawer.mm(2);
        const auto field = [&](const QString& label, qreal from, qreal to) {
            drawer.text(QPointF(from, baseline), label, kTextPoints);
            const qreal start = from + drawer.width(label, kTextPoints) + gap;
            drawer.painter().setPen(LinePen(drawer, kThinLineMm));
            drawer.painter().drawLine(QPointF(start, baseline), QPointF(to, baseline));
            drawer.painter().setPen(Qt::black);
        };
        field(QStringLiteral("Nom :"), band.left(), classAt - drawer.mm(6));
        field(QStringLiteral("Classe :"), classAt, band.right());
    }

    std::vector<Page> pages_;
};

// The correction: for each series in turn, from a page of its own, "Corrigé"
// and the code, then each question's number, the question and its answer
// on yellow; in two columns when every line fits in half the page.
class CorrectionPages final : public FlashPages {
public:
    CorrectionPages(const FlashSlips& slips, const PageDrawer& drawer, const QSizeF& page) {
        const qreal perColumn =
            std::max(1.0, std::floor((page.height() - drawer.mm(kCorrectionHeadMm) -
                                      drawer.mm(kCorrectionFootMm)) /
                                     drawer.mm(kCorrectionLineMm)));
        for (const FlashSeries& series : slips.series) {
            const qreal half = (page.width() - drawer.mm(kCorrectionGutterMm)) / 2;
            const bool twoColumns =
                std::all_of(series.questions.begin(), series.questions.end(),
                            [&](const FlashQuestion& q) { return lineWidth(drawer, q) <= half; });
            const qreal width = twoColumns ? half : page.width();
            std::vector<Line> lines;
            for (const FlashQuestion& q : series.questions)
                linesOf(drawer, q, width, lines);
            // Down each column, then the next, then a new page; an answer on
            // its own line stays under its question where there is room.
            const std::size_t rows = static_cast<std::size_t>(perColumn);
            const std::size_t columns = twoColumns ? 2 : 1;
            std::size_t first = 0;
            while (first < lines.size()) {
                Page p{&series, twoColumns ? half + drawer.mm(kCorrectionGutterMm) : 0, {}};
                for (std::size_t c = 0; c < columns && first < lines.size(); ++c) {
                    std::size_t end = std::min(lines.size(), first + rows);
                    if (end < lines.size() && lines[end].answerOnly && end - first > 1)
                        --end;
                    p.columns.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                           lines.begin() + static_cast<std::ptrdiff_t>(end));
                    first = end;
                }
                pages_.push_back(std::move(p));
            }
        }
    }

    int count() const override { return static_cast<int>(pages_.size()); }

    void paint(PageDrawer& drawer, const QSizeF& page, int k) const override {
        const Page& at = pages_[static_cast<std::size_t>(k)];
        const QRectF head(0, 0, page.width(), drawer.mm(kCorrectionHeadMm - 4));
        drawer.lines(head, {kCorrectionTitle}, kCorrectionTitlePoints, Qt::AlignLeft, 0, true);
        drawer.lines(head, {QStringLiteral("Code : ") + FromUtf8(at.series->code)}, 10,
                     Qt::AlignRight, 0);
        const qreal ascent = drawer.ascent(kCorrectionPoints);
        const qreal step = drawer.mm(kCorrectionLineMm);
        for (std::size_t c = 0; c < at.columns.size(); ++c) {
            qreal y = drawer.mm(kCorrectionHeadMm);
            for (const Line& line : at.columns[c]) {
                const qreal baseline = y + (step - drawer.lineStep(kCorrectionPoints)) / 2 + ascent;
                paintLine(drawer, line, c * at.columnOffset, baseline);
                y += step;
            }
        }
        drawer.lines(QRectF(0, page.height() - drawer.mm(kCorrectionFootMm), page.width(),
                            drawer.mm(kCorrectionFootMm)),
                     {QStringLiteral("%1/%2").arg(k + 1).arg(count())}, kCodePoints,
                     Qt::AlignRight | Qt::AlignBottom, 0);
    }

private:
    // One line: the number (on a question's first line), text before the
    // answer, the answer on yellow.
    struct Line {
        QString number;
        QString text;
        QString answer;
        bool answerOnly = false; // an answer under its question
    };
    struct Page {
        const FlashSeries* series = nullptr;
        qreal columnOffset = 0;
        std::vector<std::vector<Line>> columns;
    };

    static QString numberOf(const FlashQuestion& q) {
        return QString::number(q.number) + QStringLiteral(".");
    }
    static QString questionOf(const FlashQuestion& q) {
        return FromUtf8(q.item.q).simplified() + QStringLiteral(" =");
    }
    static QString answerOf(const FlashQuestion& q) { return FromUtf8(q.item.a).simplified(); }
    static qreal textLeft(const PageDrawer& drawer) { return drawer.mm(kNumberMm + 2); }
    static qreal space(const PageDrawer& drawer) {
        return drawer.width(QStringLiteral(" "), kCorrectionPoints);
    }

    static qreal lineWidth(const PageDrawer& drawer, const FlashQuestion& q) {
        return textLeft(drawer) + drawer.raisedWidth(questionOf(q), kCorrectionPoints) +
               space(drawer) + drawer.raisedWidth(answerOf(q), kCorrectionPoints) +
               drawer.mm(2 * kHighlightPadMm);
    }

    // The question and its answer on one line when they fit, else the answer
    // on lines of its own under it; either wrapped, never cut.
    static void linesOf(const PageDrawer& drawer, const FlashQuestion& q, qreal width,
                        std::vector<Line>& out) {
        const qreal room = width - textLeft(drawer);
        if (lineWidth(drawer, q) <= width) {
            out.push_back({numberOf(q), questionOf(q), answerOf(q)});
            return;
        }
        QString number = numberOf(q);
        for (const QString& part : drawer.wrapped(questionOf(q), room, kCorrectionPoints)) {
            out.push_back({number, part, {}});
            number.clear();
        }
        const qreal indent = drawer.mm(kAnswerIndentMm + 2 * kHighlightPadMm);
        for (const QString& part : drawer.wrapped(answerOf(q), room - indent, kCorrectionPoints))
            out.push_back({{}, {}, part, true});
    }

    static void paintLine(PageDrawer& drawer, const Line& line, qreal left, qreal baseline) {
        drawer.lines(QRectF(left, baseline - drawer.ascent(kCorrectionPoints), drawer.mm(kNumberMm),
                            drawer.lineStep(kCorrectionPoints)),
                     {line.number}, kCorrectionPoints, Qt::AlignRight, 0, true);
        qreal x = left + textLeft(drawer);
        if (!line.text.isEmpty()) {
            drawer.raisedText(QPointF(x, baseline), line.text, kCorrectionPoints);
            x += drawer.raisedWidth(line.text, kCorrectionPoints) + space(drawer);
        }
        if (line.answerOnly)
            x += drawer.mm(kAnswerIndentMm);
        if (line.answer.isEmpty())
            return;
        const qreal pad = drawer.mm(kHighlightPadMm);
        const qreal ascent = drawer.ascent(kCorrectionPoints);
        QPainter& painter = drawer.painter();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Highlight());
        painter.drawRect(QRectF(x, baseline - ascent - pad / 2,
                                drawer.raisedWidth(line.answer, kCorrectionPoints) + 2 * pad,
                                drawer.lineStep(kCorrectionPoints) + pad));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
        drawer.raisedText(QPointF(x + pad, baseline), line.answer, kCorrectionPoints);
    }

    std::vector<Page> pages_;
};

using PagesOf =
    std::function<std::unique_ptr<FlashPages>(const PageDrawer& drawer, const QSizeF& page)>;

// The pages into a PDF file of the program's.
bool RenderFlashPages(const PagesOf& make, const QString& title, ByteSink& sink) {
    DrawnPages pages(title, QPageLayout::Portrait, sink);
    if (!pages.begin())
        return false;
    const std::unique_ptr<FlashPages> content = make(pages.drawer(), pages.page());
    for (int k = 0; k < content->count(); ++k) {
        if (k > 0 && !pages.newPage()) {
            pages.end();
            return false;
        }
        content->paint(pages.drawer(), pages.page(), k);
    }
    return pages.end();
}

// The same pages as one print job over the target's printable area.
bool PrintFlashPages(const PagesOf& make, PrintTarget& target, const QString& title,
                     QString* error) {
    QPainter* painter = target.beginJob(title, error);
    if (!painter)
        return false;
    // Black said to the engine, not only to the painter: a printer's engine
    // outlives the painters of its jobs, and a job begun on a queue after
    // another started its first lines in the grey of the other's cutting
    // lines. Setting the same pen again would be skipped as no change.
    painter->setPen(Qt::white);
    painter->setPen(Qt::black);
    PageDrawer drawer(*painter, *painter->device());
    const PageArea area = target.printableArea();
    // The area is in hundredths of a millimetre.
    const QSizeF page(area.width / 2540.0 * target.dpiX(), area.height / 2540.0 * target.dpiY());
    const std::unique_ptr<FlashPages> content = make(drawer, page);
    for (int k = 0; k < content->count(); ++k) {
        if (k > 0 && !target.newPage(error)) {
            target.endJob(nullptr);
            return false;
        }
        content->paint(drawer, page, k);
    }
    return target.endJob(error);
}

PagesOf SlipsOf(const FlashSlips& slips) {
    return [&slips](const PageDrawer& drawer, const QSizeF& page) -> std::unique_ptr<FlashPages> {
        return std::make_unique<SlipPages>(slips, drawer, page);
    };
}

PagesOf CorrectionOf(const FlashSlips& slips) {
    return [&slips](const PageDrawer& drawer, const QSizeF& page) -> std::unique_ptr<FlashPages> {
        return std::make_unique<CorrectionPages>(slips, drawer, page);
    };
}

// Slips that can be drawn: a series at least, each with 1 to
// kFlashQuestionsRange.max questions (more would not fit on a slip), and no
// negative number of copies.
bool Drawable(const FlashSlips& slips) {
    return !slips.series.empty() && slips.copies >= 0 &&
           std::all_of(slips.series.begin(), slips.series.end(), [](const FlashSeries& s) {
               return !s.questions.empty() &&
                      s.questions.size() <= static_cast<std::size_t>(kFlashQuestionsRange.max);
           });
}

QString CorrectionTitle(const FlashSlips& slips) {
    return FlashSlipsName(slips) + QStringLiteral(" - ") + kCorrectionTitle;
}

} // namespace

int SlipsPerPage(int questions) {
    return SlipsFitting(std::max(questions, 1), kUsableHeightMm);
}

QString FlashSlipsName(const FlashSlips& slips) {
    if (slips.series.empty())
        return {};
    return FromUtf8(BundleName(slips.series.front().code, slips.series.back().code));
}

bool WriteFlashSlipsPdf(const FlashSlips& slips, const QString& slipsPath,
                        const QString& correctionPath, FileError* error) {
    if (!Drawable(slips)) {
        if (error)
            *error = {slipsPath, FileError::Step::Write, kLayoutFailed};
        return false;
    }
    const auto file = [](const QString& path, const QString& title, PagesOf make) {
        return PdfFile{path, 1, [title, make = std::move(make)](ByteSink& sink, PdfWork&) {
                           return RenderFlashPages(make, title, sink);
                       }};
    };
    WriteFailure failure;
    const bool ok =
        WritePdfFiles({file(slipsPath, FlashSlipsName(slips), SlipsOf(slips)),
                       file(correctionPath, CorrectionTitle(slips), CorrectionOf(slips))},
                      &failure);
    if (!ok && error)
        *error = failure.file;
    return ok;
}

bool WriteFlashSlipsPdf(const FlashSlips& slips, const QString& slipsPath,
                        const QString& correctionPath, QString* error) {
    FileError why;
    if (WriteFlashSlipsPdf(slips, slipsPath, correctionPath, &why))
        return true;
    if (error)
        *error = FrenchMessage(why);
    return false;
}

bool PrintFlashSlips(const FlashSlips& slips, PrintTarget& target, QString* error) {
    if (!Drawable(slips)) {
        if (error)
            *error = QStringLiteral("Impossible d'imprimer « %1 »\n%2")
                         .arg(FlashSlipsName(slips), FrenchReason(kLayoutFailed));
        return false;
    }
    return PrintFlashPages(SlipsOf(slips), target, FlashSlipsName(slips), error) &&
           PrintFlashPages(CorrectionOf(slips), target, CorrectionTitle(slips), error);
}

} // namespace vx
