// Reading an RTF document into a QTextDocument, as a word processor would
// take it: the tests' reader of the files the RTF writer makes (Qt reads no
// RTF of its own). Nothing in the program reads RTF.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace vx {

// Replaces the whole content of `document` by the RTF document `rtf`: the
// previous text, hand edits included, is gone, the undo history is empty and
// the document is unmodified.
//
// What is understood: the font table (names, families, the symbol character
// set, whose text bytes are kept as they are rather than read through the
// code page, as a rich-text control does) and the colour table; bold, italic, underline,
// strike-through, superscript and subscript, font, size (12 points until a \fs), text colour and
// highlight, all scoped by groups; paragraphs, line breaks, tabs and the default tab stop distance
// (\deftab, else half an inch); Windows-1252 text and \'hh escapes; \uN with its fallback skipped
// per \ucN; the escaped specials. Every \par ends a paragraph, so a document ending in "\par }"
// ends with an empty paragraph, as in a word processor. Other control words
// are ignored and other destinations skipped whole.
//
// Bytes that do not start with "{\rtf" (blanks allowed before it) are taken
// as plain Windows-1252 text, as a rich-text control does: CR LF, CR or LF
// ends a paragraph, tabs stay, other control characters are dropped; the text
// is 12-point Arial.
//
// Malformed input never fails: missing closing braces end the document at
// the end of the bytes, what follows the closing brace of the document is
// ignored, numbers are saturated, and groups nested deeper than a fixed limit
// share the formatting of the deepest one. The time taken is linear in the
// size of the input. A null document is left alone.
void ReadRtf(const QByteArray& rtf, QTextDocument* document);

} // namespace vx
