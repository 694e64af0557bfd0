// Writing documents as PDF files on A4, laid out by PagedDocument as for
// printing, so a PDF sheet breaks its pages where a printed one does.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <utility>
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

// How far long work got: `done` of `total` documents laid out. Returns false
// to stop the work.
using Progress = std::function<bool(int done, int total)>;

// One PDF file of sheets: the sheet markup of each document, each document
// starting on a new page, as WritePdf lays them out.
struct MarkupPdf {
    QString path;
    QString title;
    std::vector<std::string> markups;
};

// Why files were not written.
struct WriteFailure {
    QString path;         // the file that could not be made or written
    QString reason;       // what went wrong
    bool stopped = false; // the work was stopped (Progress answered false)
};

// The PDF of the documents, as WritePdf lays it out, in memory.
bool RenderPdf(const std::vector<const QTextDocument*>& docs, const QString& title,
               QByteArray* bytes, QString* reason);

// Writes each file through a temporary file, then renames them all into
// place: a file that cannot be written leaves none of them half done and
// older files of those names as they were.
bool CommitFiles(const std::vector<std::pair<QString, QByteArray>>& files, WriteFailure* failure);

// Writes the files, laid out side by side on the machine's cores (a class
// set is two files, the sheets and their corrections, which two cores make
// at once). Every file is made in memory first and only written, through
// CommitFiles, once all are complete, so a failure, or `progress` asking to
// stop, writes nothing. `progress` is called on the calling thread, a few
// times a second at most and once at the end, so it may run a progress
// dialog.
bool WriteMarkupPdfs(const std::vector<MarkupPdf>& files, WriteFailure* failure,
                     const Progress& progress = {});

} // namespace vx
