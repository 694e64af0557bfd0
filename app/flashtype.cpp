#include "app/flashtype.h"

#include "output/markupdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

constexpr int kSmallestPixelSize = 6;

// The device the lines are laid out for: 72 dots an inch, so that the
// markup's size in points is the type's size in pixels, whatever the DPI the
// screen reports.
QPaintDevice* PixelDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = static_cast<int>(std::lround(72 / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

std::unique_ptr<QTextDocument> LineDocument(std::string_view bodyMarkup, int pixelSize) {
    auto document = std::make_unique<QTextDocument>();
    // Before any text: the layout resolves its fonts for this device.
    document->documentLayout()->setPaintDevice(PixelDevice());
    document->setDocumentMargin(0);
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document->setDefaultTextOption(option);
    // The sheets' items: Arial, black, the size given (in half points).
    ReadMarkup("<arial><ce=noir><te=" + std::to_string(2 * pixelSize) + ">" +
                   std::string(bodyMarkup),
               document.get());
    return document;
}

} // namespace

int FlashMinimumPixelSize(int screenHeight) {
    return std::max(1, (screenHeight + 9) / 10);
}

FlashLine::FlashLine(std::string_view bodyMarkup, int pixelSize)
    : document_(LineDocument(bodyMarkup, pixelSize)), pixelSize_(pixelSize) {}
FlashLine::~FlashLine() = default;
FlashLine::FlashLine(FlashLine&&) noexcept = default;
FlashLine& FlashLine::operator=(FlashLine&&) noexcept = default;

QSizeF FlashLine::size() const {
    return {document_->idealWidth(), document_->size().height()};
}

void FlashLine::draw(QPainter& painter, const QPointF& topLeft) const {
    painter.save();
    painter.translate(topLeft);
    document_->drawContents(&painter);
    painter.restore();
}

int FittingPixelSize(std::string_view bodyMarkup, int preferred, int floor, double width) {
    const auto widthAt = [&](int size) { return FlashLine(bodyMarkup, size).size().width(); };
    const double atPreferred = widthAt(preferred);
    if (atPreferred <= width)
        return preferred;
    // The width grows with the size all but linearly (hinting rounds the
    // advances): start from the proportional size, then step down.
    int size = std::max(kSmallestPixelSize,
                        std::min(preferred - 1, static_cast<int>(preferred * width / atPreferred)));
    size = std::max(size, floor);
    while (size > kSmallestPixelSize && widthAt(size) > width)
        --size;
    // Make the most of the room when the proportional guess fell short.
    while (size + 1 < preferred && widthAt(size + 1) <= width)
        ++size;
    return size;
}

} // namespace vx
