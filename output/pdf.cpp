#include "output/pdf.h"

#include "output/pages.h"
#include "output/pdfcanvas.h"
#include "output/rtfreader.h"
#include "output/savefile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <atomic>
#include <memory>

#include <QSemaphore>
#include <QThreadPool>

namespace vx {

namespace {

// Fine enough for text; the layout itself is done at its own fixed
// resolution, so this changes no line or page break.
constexpr int kPdfDpi = 1200;

// A PDF document made in memory, one laid-out document after the other.
class PdfBuilder {
public:
    explicit PdfBuilder(const QString& title)
        : canvas_(
              QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                          QMarginsF(kSheetMarginMm, kSheetMarginMm, kSheetMarginMm, kSheetMarginMm),
                          QPageLayout::Millimeter),
              kPdfDpi, title, QStringLiteral("Vexalor")) {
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

    // The whole file.
    bool finish(QByteArray* bytes) {
        if (!started_ || !painter_.end())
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

// Lays out one file in memory; stops between pages once the work is to stop.
bool RenderFile(const MarkupPdf& file, QByteArray* bytes, PdfWork& work) {
    if (file.markups.empty())
        return false;
    PdfBuilder pdf(file.title);
    for (const std::string& markup : file.markups) {
        if (work.stopped())
            return false;
        // One document at a time, so a long bundle holds one laid-out copy
        // in memory, not all of them.
        const PagedDocument pages(MarkupDocument(markup, file.style), A4PrintableArea());
        if (!pdf.add(pages, &work))
            return false;
        if (file.duplex && std::max(1, pages.pageCount()) % 2 == 1 && !pdf.addBlankPage())
            return false;
        work.documentDone();
    }
    return pdf.finish(bytes);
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

PdfFile PdfFileOf(const MarkupPdf& file) {
    return {file.path, static_cast<int>(file.markups.size()),
            [&file](QByteArray* bytes, PdfWork& work) { return RenderFile(file, bytes, work); }};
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
    struct Result {
        QByteArray bytes;
        bool ok = false;
        bool failed = false; // failed of itself, not stopped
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
                r.ok = !stop.load() && files[i].render && files[i].render(&r.bytes, state);
            } catch (...) {
                r.ok = false;
            }
            if (!r.ok && !stop.load()) {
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
    const auto fail = [&](FileError error, bool wasStopped) {
        if (failure)
            *failure = {std::move(error), wasStopped};
        return false;
    };
    if (stopped)
        return fail({}, true);
    // The file that failed, not one stopped because of it, is the one named.
    auto bad =
        std::find_if(results.begin(), results.end(), [](const Result& r) { return r.failed; });
    if (bad == results.end())
        bad = std::find_if(results.begin(), results.end(), [](const Result& r) { return !r.ok; });
    if (bad != results.end()) {
        const PdfFile& file = files[static_cast<std::size_t>(bad - results.begin())];
        return fail(
            {QFileInfo(file.path).absoluteFilePath(), FileError::Step::Write, kLayoutFailed},
            false);
    }
    std::vector<FileBytes> made;
    made.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        made.emplace_back(files[i].path, std::move(results[i].bytes));
    FileError error;
    if (!WriteFilesAtomically(made, &error))
        return fail(std::move(error), false);
    return true;
}

} // namespace vx
