#include "output/pdf.h"

#include "output/markupdocument.h"
#include "output/pages.h"
#include "output/pdfcanvas.h"
#include "output/savefile.h"
#include "output/sheetlayout.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

#include <QSemaphore>
#include <QThreadPool>

namespace vx {

namespace {

// Fine enough for text; the layout itself is done at its own fixed
// resolution, so this changes no line or page break.
constexpr int kPdfDpi = 1200;

// A PDF document, one laid-out document after the other, made into `sink`
// as it goes, or in memory without one.
class PdfBuilder {
public:
    explicit PdfBuilder(const QString& title, ByteSink* sink = nullptr)
        : canvas_(
              QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                          QMarginsF(kSheetMarginMm, kSheetMarginMm, kSheetMarginMm, kSheetMarginMm),
                          QPageLayout::Millimeter),
              kPdfDpi, title, QStringLiteral("Vexalor"), sink) {
        started_ = painter_.begin(&canvas_);
    }

    // Appends the pages of one document; false, with the document cut
    // short, once the work is to stop: a page takes a fraction of a document's
    // time, so work asked to stop ends soon.
    bool add(const PagedDocument& pages, const PdfWork* work = nullptr) {
        if (!started_)
            return false;
        const int count = std::max(1, pages.pageCount());
        for (int i = 0; i < count; ++i) {
            if (work && work->stopped())
                return false;
            if (!first_ && !canvas_.newPage())
                return false;
            first_ = false;
            if (i < pages.pageCount())
                pages.paintPage(painter_, i, kPdfDpi, kPdfDpi);
        }
        return true;
    }

    // A page left blank (the back of a document's last page).
    bool addBlankPage() {
        if (!started_ || (!first_ && !canvas_.newPage()))
            return false;
        first_ = false;
        return true;
    }

    // The file's tail: the whole file is then in the sink.
    bool finish() { return started_ && painter_.end(); }

    // The whole file, for a builder without a sink.
    bool finish(QByteArray* bytes) {
        if (!finish())
            return false;
        *bytes = canvas_.bytes();
        return !bytes->isEmpty();
    }

private:
    PdfCanvas canvas_;
    QPainter painter_;
    bool started_ = false;
    bool first_ = true;
};

// Lays out one file into its sink; stops between pages once the work is to
// stop.
bool RenderFile(const MarkupSource& file, ByteSink& sink, PdfWork& work) {
    if (file.count == 0 || !file.document)
        return false;
    PdfBuilder pdf(file.title, &sink);
    for (std::size_t i = 0; i < file.count; ++i) {
        if (work.stopped())
            return false;
        // One document at a time, made when its turn comes, so a long
        // bundle holds one document and one laid-out copy in memory, not
        // all of them.
        const PagedDocument pages(file.document(i), A4PrintableArea());
        if (!pdf.add(pages, &work))
            return false;
        if (file.duplex && std::max(1, pages.pageCount()) % 2 == 1 && !pdf.addBlankPage())
            return false;
        work.documentDone();
    }
    return pdf.finish();
}

// The threads that lay out pages: a pool of their own, so that the window's
// painting, which Qt may hand to the application's pool, never waits for a
// free thread while a class set is laid out. Its threads are Qt's own (the
// text layout starts timers, which Qt allows on its threads only), and they
// stay, with the fonts they have loaded, for the next class set, until the
// application ends.
QThreadPool& LayoutPool() {
    static QThreadPool* pool = nullptr;
    if (!pool) {
        pool = new QThreadPool;
        pool->setExpiryTimeout(-1);
        qAddPostRoutine([] {
            pool->waitForDone();
            delete pool;
            pool = nullptr;
        });
    }
    return *pool;
}

} // namespace

bool RenderPdf(const std::vector<const QTextDocument*>& docs, const QString& title,
               QByteArray* bytes) {
    if (docs.empty() || std::find(docs.begin(), docs.end(), nullptr) != docs.end())
        return false;
    PdfBuilder pdf(title);
    for (const QTextDocument* doc : docs) {
        if (!pdf.add(PagedDocument(*doc, A4PrintableArea())))
            return false;
    }
    return pdf.finish(bytes);
}

bool WritePdf(const QString& path, const std::vector<const QTextDocument*>& docs,
              const QString& title, FileError* error) {
    QByteArray bytes;
    if (!RenderPdf(docs, title, &bytes)) {
        if (error)
            *error = {QFileInfo(path).absoluteFilePath(), FileError::Step::Write, kLayoutFailed};
        return false;
    }
    return WriteFileAtomically(path, bytes, error);
}

PdfFile PdfFileOf(const MarkupSource& file) {
    return {file.path, static_cast<int>(file.count),
            [file](ByteSink& sink, PdfWork& work) { return RenderFile(file, sink, work); }};
}

PdfFile PdfFileOf(const MarkupPdf& file) {
    return PdfFileOf(MarkupSource{
        file.path, file.title, file.duplex, file.sheets.size(),
        [&file](std::size_t i) { return SheetDocument(file.sheets[i], file.side, file.style); }});
}

bool WriteMarkupPdfs(const std::vector<MarkupPdf>& files, WriteFailure* failure,
                     const Progress& progress) {
    std::vector<PdfFile> made;
    made.reserve(files.size());
    for (const MarkupPdf& file : files)
        made.push_back(PdfFileOf(file));
    return WritePdfFiles(made, failure, progress);
}

bool WritePdfFiles(const std::vector<PdfFile>& files, WriteFailure* failure,
                   const Progress& progress) {
    const auto fail = [&](FileError error, bool wasStopped) {
        if (failure)
            *failure = {std::move(error), wasStopped};
        return false;
    };
    // Every name is checked before any work is done; each file then goes
    // into its new file beside its name as its pages are made.
    std::vector<QString> paths;
    paths.reserve(files.size());
    for (const PdfFile& file : files)
        paths.push_back(file.path);
    FileSet set;
    FileError error;
    if (!set.begin(paths, &error))
        return fail(std::move(error), false);

    struct Result {
        bool ok = false;
        bool failed = false; // failed of itself, not stopped
        bool written = true; // its bytes reached its new file
    };
    std::vector<Result> results(files.size());
    int total = 0;
    for (const PdfFile& file : files)
        total += file.documents;

    // Workers take the next file not yet taken, as many workers as cores.
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        PdfWork state(done, stop);
        for (std::size_t i = next++; i < files.size(); i = next++) {
            Result& r = results[i];
            // Nothing may leave a pool thread: a file whose making throws
            // (out of memory, a font that cannot be read) fails as laid out.
            try {
                r.ok = !stop.load() && files[i].render && files[i].render(set.file(i), state);
            } catch (...) {
                r.ok = false;
            }
            // Closed at once, so that a set holds a descriptor per core.
            r.written = set.close(i);
            if ((!r.ok || !r.written) && !stop.load()) {
                r.failed = true;
                stop = true; // one failed file fails them all: stop early
            }
        }
    };
    QThreadPool& pool = LayoutPool();
    const std::size_t workers = std::min<std::size_t>(
        files.size(), static_cast<std::size_t>(std::max(1, pool.maxThreadCount())));
    QSemaphore finished;
    for (std::size_t w = 0; w < workers; ++w) {
        pool.start([&] {
            work();
            finished.release();
        });
    }
    bool stopped = false;
    for (std::size_t w = 0; w < workers; ++w) {
        while (!finished.tryAcquire(1, 25)) {
            if (progress && !stopped && !progress(done.load(), total)) {
                stopped = true;
                stop = true;
            }
        }
    }
    // Once more at the end, stopped or not: how far the work got.
    if (progress && !progress(done.load(), total))
        stopped = true;
    if (stopped)
        return fail({}, true);
    // The file that failed, not one stopped because of it, is the one named:
    // with the system's reason when its bytes could not be written.
    auto bad =
        std::find_if(results.begin(), results.end(), [](const Result& r) { return r.failed; });
    if (bad == results.end())
        bad = std::find_if(results.begin(), results.end(), [](const Result& r) { return !r.ok; });
    if (bad != results.end() && bad->written) {
        const PdfFile& file = files[static_cast<std::size_t>(bad - results.begin())];
        return fail(
            {QFileInfo(file.path).absoluteFilePath(), FileError::Step::Write, kLayoutFailed},
            false);
    }
    if (!set.commit(&error))
        return fail(std::move(error), false);
    return true;
}

} // namespace vx
