// How a sheet is laid out where its markup becomes a document: the same for
// the panes, printing, the preview, PDF files and saved RTF.
#pragma once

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

} // namespace vx
