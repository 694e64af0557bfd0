// Writing documents as PDF files on A4, laid out by PagedDocument as for
// printing, so a PDF sheet breaks its pages where a printed one does.
#pragma once

#include "output/savefile.h"
#include "output/sheetlayout.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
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
// `error` says why. No documents, or a null one, is a failure too
// (kLayoutFailed). Needs a QGuiApplication (fonts).
bool WritePdf(const QString& path, const std::vector<const QTextDocument*>& docs,
              const QString& title, FileError* error);

// How far long work got: `done` of `total` documents laid out. Returns false
// to stop the work.
using Progress = std::function<bool(int done, int total)>;

// One PDF file of sheets: one side of each sheet (SheetDocument), each
// document starting on a new page, as WritePdf lays them out.
struct MarkupPdf {
    QString path;
    QString title;
    std::vector<Sheet> sheets;
    Side side = Side::Question;
    SheetStyle style;
    // For two-sided printing: a blank page after each document of an odd
    // number of pages, so that every document starts on a front page.
    bool duplex = false;
};

// Why files were not written.
struct WriteFailure {
    FileError file;       // the file that could not be made or written, and why
    bool stopped = false; // the work was stopped (Progress answered false)
};

// The PDF of the documents, as WritePdf lays it out, in memory. False when
// there is no document, a null one, or the layout fails.
bool RenderPdf(const std::vector<const QTextDocument*>& docs, const QString& title,
               QByteArray* bytes);

// The work on one file of a set that WritePdfFiles writes, as its render
// function sees it: whether to stop, and each document done.
class PdfWork {
public:
    PdfWork(std::atomic<int>& done, const std::atomic<bool>& stop) : done_(done), stop_(stop) {}
    // True once the work is to stop: `progress` answered false, or another
    // file of the set failed. The file is then not needed.
    bool stopped() const { return stop_.load(); }
    // One more document laid out, for `progress`.
    void documentDone() { ++done_; }

private:
    std::atomic<int>& done_;
    const std::atomic<bool>& stop_;
};

// One file of a set: `render` writes its bytes into `sink` (its new file) as
// they are made, on a thread of the layout pool, and answers false when it
// failed or stopped, or the sink refused a write. `documents` is what it
// adds to the progress's total.
struct PdfFile {
    QString path;
    int documents = 1;
    std::function<bool(ByteSink& sink, PdfWork& work)> render;
};

// A file of sheets as MarkupPdf, whose documents are made when their turn
// comes: document(i) for each document i of `count`, called once each, in
// order, on the file's thread, laid out in its own print (a pupil's copy in
// large print among the others). A class of 500 versions then holds one
// version at a time, not all of them.
struct MarkupSource {
    QString path;
    QString title;
    bool duplex = false;
    std::size_t count = 0;
    std::function<std::unique_ptr<QTextDocument>(std::size_t i)> document;
};

// The file of sheets as WriteMarkupPdfs makes it. The first keeps a copy of
// `file`; the second refers to `file`, which must outlive it.
PdfFile PdfFileOf(const MarkupSource& file);
PdfFile PdfFileOf(const MarkupPdf& file);

// Writes the files, laid out side by side on the machine's cores (a class
// set is two files, the sheets and their corrections, which two cores make
// at once), on threads of their own: never the application's pool, which
// the window's painting may need meanwhile. All or nothing (a FileSet):
// every name is checked first, each file goes into a new file beside its
// name as it is made, and all are put in place only once all are complete,
// so a failure, or `progress` asking to stop, writes nothing; a file that
// could not be written is named with the system's reason.
// `progress` is called on the calling thread about every 25 ms while the
// work lasts, so it may run a progress dialog; work stops within a page of
// the answer false, and is then not asked again. It is called once more at
// the end, also after a stop, with how far the work got.
bool WritePdfFiles(const std::vector<PdfFile>& files, WriteFailure* failure,
                   const Progress& progress = {});

// WritePdfFiles for files of sheets.
bool WriteMarkupPdfs(const std::vector<MarkupPdf>& files, WriteFailure* failure,
                     const Progress& progress = {});

} // namespace vx
