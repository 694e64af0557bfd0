// PagedDocument: every line of a document is drawn on exactly one page.
#include "output/pages.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextItem>

#include <gtest/gtest.h>

#include <climits>

namespace vx {
namespace {

// A paint device that keeps the text drawn on it, clipped or not, as a PDF
// keeps it.
class TextRecorder : public QPaintDevice {
public:
    QStringList texts;

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            // 190 mm x 1200 / 25.4 gives 8976.4, and the height below, 277 mm, gives 13086.6,
            // rounded to 13087. The pixel, dpi and millimetre metrics must agree, so change them
            // together.
            return 8976; // A4 less 10 mm margins at 1200 dpi
        case PdmHeight:
            return 13087;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 1200;
        case PdmWidthMM:
            return 190;
        case PdmHeightMM:
            return 277;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this metric as the ratio times this scale, so a ratio of 1 is the scale
            // itself.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(QStringList& texts) : QPaintEngine(AllFeatures), texts_(texts) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // Clip changes are ignored here, so a line that is clipped away on a page is still
        // recorded there.
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts_ << item.text(); }
        Type type() const override { return User; }

    private:
        QStringList& texts_;
    };
    // Mutable because paintEngine() is const but hands out a non-const pointer. The engine appends
    // straight into this device's texts.
    mutable Engine engine_{texts};
};

TEST(PagedDocument, EachLineOnOnePageOnly) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QStringList lines;
    for (int i = 1; i <= 300; ++i) {
        lines << QStringLiteral("ligne%1").arg(i);
        // A new document already holds one empty block, which takes the first line.
        if (i > 1)
            cursor.insertBlock();
        cursor.insertText(lines.last());
    }
    const PagedDocument pages(doc, A4PrintableArea());
    // At least three pages, so that one in the middle has a break at both ends.
    ASSERT_GT(pages.pageCount(), 2);
    QStringList drawn;
    for (int i = 0; i < pages.pageCount(); ++i) {
        TextRecorder page;
        QPainter painter(&page);
        // The resolution matches the dpi that TextRecorder reports.
        pages.paintPage(painter, i, 1200, 1200);
        painter.end();
        ASSERT_FALSE(page.texts.isEmpty()) << "page " << i;
        drawn << page.texts;
    }
    // Comparing the whole sequence catches lost, repeated and reordered lines: ligne60 drawn at
    // the foot of one page and again at the top of the next would appear twice.
    EXPECT_EQ(drawn.join(QLatin1Char(' ')).toStdString(),
              lines.join(QLatin1Char(' ')).toStdString());
}

} // namespace
} // namespace vx
