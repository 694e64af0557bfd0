// How a sheet is laid out where its markup becomes a document: the same for
// the panes, printing, the preview, PDF files and saved RTF.
#pragma once

#include "sheets/sheet.h"

#include <memory>
#include <string>

class QTextDocument;

namespace vx {

// The teacher's choices of print for a sheet; the code and the items are
// the same whatever they are.
struct SheetStyle {
    // Large print, for pupils with dyslexia or poor sight.
    bool large = false;
};

// The document of one side of a sheet (or of a test's copy), laid out in
// `style`: what the panes show and print, and what every file of it (PDF,
// RTF, ODT, TXT) is written from. Made off screen: it belongs to no window.
std::unique_ptr<QTextDocument> SheetDocument(const Sheet& sheet, Side side,
                                             const SheetStyle& style = {});

// Lays out `document`, freshly read from the side's markup with its items'
// blanks joined (JoinedMarkup), in `style`: each line by what the sheet says
// it is (rows on the tab stops of their columns, separators cut to the
// page, a test's headings kept with their first row), never by its text.
// The running title comes from the sheet's code, side and pupil. A document
// whose blocks are not the side's lines keeps its rows as read.
void LayOutSheet(QTextDocument* document, const Sheet& sheet, Side side, const SheetStyle& style);

// The side's markup with every blank inside an item of a question row made
// a no-break blank (U+00A0), so that an item never breaks across lines:
// done on the markup before it is read, it spares the layout an edit of the
// document for each of them.
std::string JoinedMarkup(const Sheet& sheet, Side side);

} // namespace vx
