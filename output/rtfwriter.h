// Writing a QTextDocument out as RTF or as plain text, for saving the panes.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace vx {

// The whole content of `document` as an RTF document: a font table starting
// with the four fonts of the sheet header in their order (\f0 Arial, \f1
// Times New Roman, \f2 Courier New, \f3 Symbol) followed by any other font
// used; a colour table starting with the markup's 16 colours in their order
// followed by any other colour used; the document's default tab stop
// distance; the page, A4 with margins of 10 mm (the page of the program's PDF
// sheets), so that a word processor breaks lines and pages as the PDF does,
// and for a document with a title (a sheet) its running line as a footer
// (the title, the page number and the page count) in the foot of the text
// area, as the PDF has it; then the paragraphs, with their tab stops and
// line spacing and with control words written only where the formatting
// changes. A highlighted run is a group of its own ({\highlightN ...}): its end
// is the group's, read alike by every word processor (some take
// \highlight0 for a colour). Text is Windows-1252 written as \'hh beyond ASCII, other
// characters as \uN? escapes, so the result is 7-bit ASCII. The tests' RTF
// reader (tests/support/rtfreader.h) reads it back to the same text and the
// same bold, italic, underline, strike-through, superscript and subscript,
// font, size, text colour and highlight. Images and other embedded objects
// are left out.
QByteArray WriteRtf(const QTextDocument& document);

// The text of `document` in Windows-1252, paragraphs and line breaks ended by
// CR LF as a text file has them (none after the last paragraph); no-break
// blanks are plain blanks; a character the code page lacks becomes "?",
// control characters other than the tab are left out.
QByteArray WritePlainText(const QTextDocument& document);

} // namespace vx
