// Reading the sheet markup straight into a QTextDocument. Every sheet the
// program shows, prints or writes as PDF is read this way; its RTF, written
// for saved files, was once read back only to be thrown away.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class QTextDocument;

namespace vx {

// Replaces the whole content of `document` by the sheet markup `markup`: the
// same document, block for block, fragment for fragment and format for
// format (the four fonts, sizes, colours, highlight, bold, italic, underline,
// strike-through, superscript and subscript, the paragraph marks' formats,
// tab stops every 2880 twips) as the tests' RTF reader makes of
// MarkupToRtf(markup) (the fuzzing holds the two to it), with
// neither the RTF text nor its parsing in between. The markup is taken as
// MarkupToRtf takes it: tags switch formats without nesting, unknown tags
// vanish, "<lt>" and "<gt>" are "<" and ">", control characters are dropped,
// a byte that is not well-formed UTF-8 is the Windows-1252 character of that
// byte, and text in the symbol font keeps its Windows-1252 bytes as glyph
// codes. The undo history is empty and the document
// unmodified afterwards, and a null document is left alone. Never fails; the
// time taken is linear in the size of the markup.
void ReadMarkup(std::string_view markup, QTextDocument* document);

// The document read from sheet markup (ReadMarkup), made off screen and laid
// out as nothing: a sheet's documents come from SheetDocument, which knows
// what its lines are.
std::unique_ptr<QTextDocument> MarkupDocument(const std::string& markup);

} // namespace vx
