// Writing documents as OpenDocument text (.odt), the word processor format
// teachers edit sheets in with LibreOffice: the same document the panes, the
// PDF and the saved RTF come from, on the same page, so that LibreOffice
// breaks its lines and pages where our PDF does.
#pragma once

#include "output/savefile.h"
#include "output/zip.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QTextDocument;

namespace vx {

// The whole of `document` as an .odt file: its text and character and
// paragraph formatting as Qt's OpenDocument writer gives them (content.xml),
// with what LibreOffice needs to lay it out as PagedDocument does: each
// character's own font, line heights that are exact, left tab stops, rows
// kept on one page, line breaks without Qt's extra tab before them; then
// the page (styles.xml): A4 with margins of 10 mm, the document's default
// tab stop distance, 12-point Arial and French as the defaults, and for a
// document with a title (a sheet) its running line as a footer (the title,
// the page number and the page count, "k/n") in the foot of the text area,
// where our PDF has it. The document's title goes into meta.xml. The same
// document gives the same bytes. False when Qt's writer fails or its output
// cannot be read.
bool RenderOdt(const QTextDocument& document, QByteArray* bytes);

// An OpenDocument package of type `mimeType` (text, spreadsheet): the type
// first and stored, then the XML `files` in their order, then the manifest
// that names them. False as WriteZip is.
bool WriteOdfPackage(const QString& mimeType, const std::vector<ZipEntry>& files,
                     QByteArray* bytes);

// One .odt file to write.
struct OdtFile {
    QString path;
    const QTextDocument* document = nullptr;
};

// Writes the files, all of them or none (WriteFilesAtomically): a sheet
// without its correction is worse than nothing. On failure an older file of
// each name is left as it was, the result is false and `error` says why; a
// null document, or one RenderOdt fails on, fails as kLayoutFailed naming
// its file, and nothing is written.
bool WriteOdtFiles(const std::vector<OdtFile>& files, FileError* error);

} // namespace vx
