#include "output/pdf.h"

#include "output/pages.h"
#include "output/rtfreader.h"
#include "output/savefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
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

QString Failure(const QString& path, const QString& why) {
    return QStringLiteral("%1: %2").arg(QFileInfo(path).absoluteFilePath(), why);
}

// A PDF document made in memory, one laid-out document after the other.
class PdfBuilder {
public:
    explicit PdfBuilder(const QString& title) : buffer_(&bytes_) {
        buffer_.open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(&buffer_);
        writer_->setPageSize(QPageSize(QPageSize::A4));
        writer_->setPageMargins(
            QMarginsF(kSheetMarginMm, kSheetMarginMm, kSheetMarginMm, kSheetMarginMm),
            QPageLayout::Millimeter);
        writer_->setResolution(kPdfDpi);
        writer_->setTitle(title);
        writer_->setCreator(QStringLiteral("Vexalor"));
        started_ = painter_.begin(writer_.get());
    }

    // Appends the pages of one document; false with `why` set on failure.
    bool add(const PagedDocument& pages, QString* why) {
        if (!started_) {
            *why = QStringLiteral("cannot start the PDF document");
            return false;
        }
        const qreal dpi = writer_->resolution();
        const int count = std::max(1, pages.pageCount());
        for (int i = 0; i < count; ++i) {
            if (!first_ && !writer_->newPage()) {
                *why = QStringLiteral("cannot start a new PDF page");
                return false;
            }
            first_ = false;
            if (i < pages.pageCount())
                pages.paintPage(painter_, i, dpi, dpi);
        }
        return true;
    }

    // The whole file; false with `why` set on failure.
    bool finish(QByteArray* bytes, QString* why) {
        if (!started_ || !painter_.end()) {
            *why = QStringLiteral("cannot finish the PDF document");
            return false;
        }
        writer_.reset();
        *bytes = std::move(bytes_);
        return true;
    }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    bool started_ = false;
    bool first_ = true;
};

// Lays out one file in memory; stops between documents once `stop` is set.
bool RenderFile(const MarkupPdf& file, QByteArray* bytes, QString* why, std::atomic<int>& done,
                const std::atomic<bool>& stop) {
    if (file.markups.empty()) {
        *why = QStringLiteral("no document to write");
        return false;
    }
    PdfBuilder pdf(file.title);
    for (const std::string& markup : file.markups) {
        if (stop.load())
            return false;
        // One document at a time, so a long bundle holds one laid-out copy
        // in memory, not all of them.
        if (!pdf.add(PagedDocument(MarkupDocument(markup), A4PrintableArea()), why))
            return false;
        ++done;
    }
    return pdf.finish(bytes, why);
}

} // namespace

bool RenderPdf(const std::vector<const QTextDocument*>& docs, const QString& title,
               QByteArray* bytes, QString* reason) {
    if (docs.empty()) {
        *reason = QStringLiteral("no document to write");
        return false;
    }
    if (std::find(docs.begin(), docs.end(), nullptr) != docs.end()) {
        *reason = QStringLiteral("a document is missing");
        return false;
    }
    PdfBuilder pdf(title);
    for (const QTextDocument* doc : docs) {
        if (!pdf.add(PagedDocument(*doc, A4PrintableArea()), reason))
            return false;
    }
    return pdf.finish(bytes, reason);
}

bool WritePdf(const QString& path, const std::vector<const QTextDocument*>& docs,
              const QString& title, QString* error) {
    QByteArray bytes;
    QString reason;
    if (!RenderPdf(docs, title, &bytes, &reason)) {
        if (error)
            *error = Failure(path, reason);
        return false;
    }
    return WriteFileAtomically(path, bytes, error);
}

bool CommitFiles(const std::vector<std::pair<QString, QByteArray>>& files, WriteFailure* failure) {
    const auto fail = [&](const QString& path, const QString& reason) {
        if (failure)
            *failure = {path, reason, false};
        return false;
    };
    std::vector<std::unique_ptr<QSaveFile>> out;
    for (const auto& [path, bytes] : files) {
        auto f = std::make_unique<QSaveFile>(path);
        if (!f->open(QIODevice::WriteOnly) || f->write(bytes) != bytes.size())
            return fail(path, f->errorString());
        out.push_back(std::move(f));
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!out[i]->commit())
            return fail(files[i].first, out[i]->errorString());
    }
    return true;
}

bool WriteMarkupPdfs(const std::vector<MarkupPdf>& files, WriteFailure* failure,
                     const Progress& progress) {
    struct Result {
        QByteArray bytes;
        QString why;
        bool ok = false;
    };
    std::vector<Result> results(files.size());
    int total = 0;
    for (const MarkupPdf& file : files)
        total += static_cast<int>(file.markups.size());

    // Workers take the next file not yet taken, as many workers as cores.
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            Result& r = results[i];
            r.ok = RenderFile(files[i], &r.bytes, &r.why, done, stop);
            if (!r.ok)
                stop = true; // one failed file fails them all: stop early
        }
    };
    // The application's pool: its threads are Qt's own (the text layout
    // starts timers, which Qt allows on its threads only), and they outlive
    // one call, with the fonts they have loaded, for the next.
    QThreadPool* pool = QThreadPool::globalInstance();
    const std::size_t workers = std::min<std::size_t>(
        files.size(), static_cast<std::size_t>(std::max(1, pool->maxThreadCount())));
    QSemaphore finished;
    for (std::size_t w = 0; w < workers; ++w) {
        pool->start([&] {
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
    if (progress && !stopped && !progress(done.load(), total))
        stopped = true;
    if (stopped) {
        if (failure)
            *failure = {QString(), QStringLiteral("stopped"), true};
        return false;
    }
    // The file that failed, not one stopped because of it, is the one named.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!results[i].ok && !results[i].why.isEmpty()) {
            if (failure)
                *failure = {files[i].path, results[i].why, false};
            return false;
        }
    }
    if (std::any_of(results.begin(), results.end(), [](const Result& r) { return !r.ok; })) {
        if (failure)
            *failure = {QString(), QStringLiteral("stopped"), true};
        return false;
    }
    std::vector<std::pair<QString, QByteArray>> made;
    for (std::size_t i = 0; i < files.size(); ++i)
        made.emplace_back(files[i].path, std::move(results[i].bytes));
    return CommitFiles(made, failure);
}

} // namespace vx
