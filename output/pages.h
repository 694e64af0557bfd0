// Laying a document out on printed pages. Printing, the preview pages and PDF
// output all go through PagedDocument, so what the preview shows is what the
// printer prints.
#pragma once

#include <QSizeF>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextBlock;
class QTextDocument;

namespace vx {

// A page's printable area in hundredths of a millimetre, in whole
// millimetres as printers report it: 203 x 287 mm gives 20300 x 28700.
struct PageArea {
    int width = 0;
    int height = 0;

    // The same area in twips (1440 to the inch, 2540 hundredths of a
    // millimetre to the inch), remainders dropped: 20300 x 28700 gives
    // 11508 x 16270.
    int widthTwips() const { return width * 1440 / 2540; }
    int heightTwips() const { return height * 1440 / 2540; }
};

// The printable area of a printer or PDF writer: its paint rectangle, the
// page without the device's own margins, cut to whole millimetres.
PageArea PrintableArea(const QPagedPaintDevice& device);

// The page of sheets written without a printer (PDF, saved RTF): A4, less
// margins of 10 mm all round as an ordinary printer has.
inline constexpr int kA4WidthMm = 210;
inline constexpr int kA4HeightMm = 297;
inline constexpr int kSheetMarginMm = 10;
PageArea A4PrintableArea();

// The running line of a sheet's pages: a band this high at the foot of the
// page area, which the text leaves free, holding the document's title (its
// code, " - Corrigé" on a correction) and "k/n".
inline constexpr int kRunningLineMm = 5;
inline constexpr qreal kRunningLinePoints = 8;

// A block property: the block's lines stay on one page (a sheet's row that
// takes two lines at large print), as a word processor keeps a paragraph
// intact.
inline constexpr int kKeepLinesTogether = 0x100000 + 1; // QTextFormat::UserProperty + 1
// A block property: the block stays on the page of the next block (a test's
// heading and its instruction go with its first row), as a word processor's
// "keep with next".
inline constexpr int kKeepWithNext = 0x100000 + 2; // QTextFormat::UserProperty + 2

// For a process that shows no window (the command line): fonts are made at
// the layout's resolution unless told otherwise, as the layout and PDF
// files use them. A font of another resolution is made afresh each time the
// layout asks for its glyphs; at its own resolution it is made once. Changes
// no line, page or glyph. Needs a QGuiApplication; a window's widgets would
// be measured at that resolution too, so not for a program with windows.
void UseLayoutResolutionForFonts();

// A copy of a document laid out on pages of the given area, with no margins
// added. The source document is not changed. A document with a title (as
// LayOutSheet gives every sheet) keeps the foot of each page for its running
// line.
class PagedDocument {
public:
    // Documents are laid out at this fixed fine resolution, whatever the
    // screen or printer, so that line and page breaks are the same on every
    // device.
    static constexpr qreal kLayoutDpi = 1200;

    PagedDocument(const QTextDocument& source, PageArea area);
    // The same on a document given up by the caller: no copy is made.
    PagedDocument(std::unique_ptr<QTextDocument> document, PageArea area);
    ~PagedDocument();

    int pageCount() const;
    PageArea area() const { return area_; }
    // How many lines are drawn from another block's layout (see
    // shareRepeatedLines).
    int sharedLines() const { return static_cast<int>(shared_.size()); }

    // Paints page `index` (from 0) with its top left corner at the painter's
    // origin, for a device of the given resolution in dots per inch.
    void paintPage(QPainter& painter, int index, qreal dpiX, qreal dpiY) const;

private:
    void paintRunningLine(QPainter& painter, int index) const;
    // Lays out once each line that the document repeats (a sheet's
    // separators): see the constructor.
    void shareRepeatedLines();
    void unshareLinesThatWrap();
    // Moves to the next page every block kept together that the layout
    // split over two, and every run of blocks kept with the next that the
    // layout parted from it.
    void keepBlocksTogether();
    // Whether `block` (kept with the next, the first of its run) ends a
    // page without the block that follows the run; breaks the page before
    // it then.
    void keepWithNext(const QTextBlock& block);
    // The page (from 0) a line of a laid-out block stands on.
    int pageOfLine(const QTextBlock& block, int line) const;

    std::unique_ptr<QTextDocument> doc_;
    PageArea area_;
    QSizeF pageSize_; // the text's part of a page, in layout units
    QString title_;   // of the running line; none when empty
    // Blocks left empty in the copy, each drawn as the block of the same
    // line laid out before it: (the empty one, the one laid out).
    std::vector<std::pair<int, int>> shared_;
};

} // namespace vx
