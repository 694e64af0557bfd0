// Writing documents as a PDF file on A4, laid out by PagedDocument as for
// printing, so a PDF sheet breaks its pages where a printed one does.
#pragma once

#include <QString>

#include <vector>

class QTextDocument;

namespace vx {

// Writes the documents one after the other into one PDF file at `path`, each
// starting on a new page, laid out over A4PrintableArea() on A4 pages with
// margins of 10 mm all round. An empty document takes one blank page, as it
// does when printed. The PDF's title is `title`, its creator "Vexalor".
//
// The file is written whole or not at all (WriteFileAtomically): on failure
// an older file of that name is left as it was, the result is false and
// `error` names the file. No documents, or a null one, is a failure too.
// Needs a QGuiApplication (fonts).
bool WritePdf(const QString& path, const std::vector<const QTextDocument*>& docs,
              const QString& title, QString* error);

} // namespace vx
