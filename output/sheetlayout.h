// How a sheet is laid out where its markup becomes a document: the same for
// the panes, printing, the preview, PDF files and saved RTF.
#pragma once

#include <string>
#include <string_view>

class QTextDocument;

namespace vx {

// The teacher's choices of print for a sheet; the code and the items are
// the same whatever they are.
struct SheetStyle {
    // Large print, for pupils with dyslexia or poor sight.
    bool large = false;
};

// Lays out a sheet's document, freshly read from its markup, in `style`.
void LayOutSheet(QTextDocument* document, const SheetStyle& style);

// The markup with every blank inside an item of a question row made a
// no-break blank (U+00A0), as LayOutSheet makes them: done on the markup
// before it is read, it spares LayOutSheet an edit of the document for each
// of them, and the document comes out the same.
std::string JoinItemBlanks(std::string_view markup);

} // namespace vx
