// Questions flash on the board: a line of an item in the sheets' own
// typography (the panes' font, colours, yellow highlight and raised
// exponents, read from the sheet markup) at an exact pixel size, and the
// sizes that keep it readable from the back of a classroom.
#pragma once

#include <QPointF>
#include <QSizeF>

#include <memory>
#include <string>
#include <string_view>

class QPainter;
class QTextDocument;

namespace vx {

// The smallest type of a question on a screen of that height: a tenth of it,
// rounded up (77 px at 768, 108 px at 1080).
int FlashMinimumPixelSize(int screenHeight);

// One line of sheet markup without font or size tags ("5<sup>3</sup>",
// "= <cf=jaune> 125 <cf=auto>") in the sheets' font at `pixelSize` pixels.
class FlashLine {
public:
    FlashLine(std::string_view bodyMarkup, int pixelSize);
    ~FlashLine();
    FlashLine(FlashLine&&) noexcept;
    FlashLine& operator=(FlashLine&&) noexcept;

    int pixelSize() const { return pixelSize_; }
    // From the top of its raised exponents to the bottom of its descent.
    QSizeF size() const;
    void draw(QPainter& painter, const QPointF& topLeft) const;
    const QTextDocument& document() const { return *document_; }

private:
    std::unique_ptr<QTextDocument> document_;
    int pixelSize_ = 0;
};

// The pixel size at which the line fits `width`: `preferred` when it does,
// else the largest that does but not below `floor`. A line too long for
// `width` even at `floor` gets the size that fits (not below 6 px): type
// smaller than asked beats an item cut at the screen's edge.
int FittingPixelSize(std::string_view bodyMarkup, int preferred, int floor, double width);

} // namespace vx
