/*
 * Paginates a text document and paints it page by page through a target that is either a real
 * printer or a PDF file. PrintCopies repeats PrintDocument, which drives the target through
 * beginJob, newPage and endJob. On a printer each of those jobs begins and ends by itself. For a
 * file, one painter and one in-memory PDF are kept across jobs, and nothing reaches the disk until
 * finish() is called. painter_ being non-null is what marks a job as open.
 */
#include "output/printing.h"

#include "output/savefile.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>

namespace vx {

// Member order matters: the writer writes into the buffer and the buffer into bytes, so
// destruction in reverse order lets go of each user before what it uses.
struct PrinterTarget::FileJob {
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<QPdfWriter> writer;
};

void UseSheetPage(QPrinter& printer) {
    QPageLayout current = printer.pageLayout();
    // The units must change before the minimum margins are read, as they are compared with a value
    // in millimetres.
    current.setUnits(QPageLayout::Millimeter);
    const QMarginsF minimum = current.minimumMargins();
    const QMarginsF margins(std::max<qreal>(kSheetMarginMm, minimum.left()),
                            std::max<qreal>(kSheetMarginMm, minimum.top()),
                            std::max<qreal>(kSheetMarginMm, minimum.right()),
                            std::max<qreal>(kSheetMarginMm, minimum.bottom()));
    printer.setFullPage(false);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins,
                                      QPageLayout::Millimeter));
}

PrinterTarget::PrinterTarget(QPrinter& printer) : printer_(printer) {
    UseSheetPage(printer_);
}

PrinterTarget::~PrinterTarget() {
    // Deleting an active painter ends it, so this has to happen while its device, the printer or
    // the file's writer, still exists.
    delete painter_;
}

PageArea PrinterTarget::printableArea() const {
    return PrintableArea(printer_);
}
qreal PrinterTarget::dpiX() const {
    return file_ ? file_->writer->logicalDpiX() : printer_.logicalDpiX();
}
qreal PrinterTarget::dpiY() const {
    return file_ ? file_->writer->logicalDpiY() : printer_.logicalDpiY();
}

bool PrinterTarget::toFile() const {
    return !printer_.outputFileName().isEmpty();
}

QString PrinterTarget::failure() const {
    return toFile()
               ? FrenchMessage({printer_.outputFileName(), FileError::Step::Write, kLayoutFailed})
               : QStringLiteral("L'impression de « %1 » a échoué").arg(printer_.docName());
}

QPainter* PrinterTarget::beginJob(const QString& title, QString* error) {
    if (painter_ && toFile()) {
        // The next job of the same file: it starts on a page of its own.
        return newPage(error) ? painter_ : nullptr;
    }
    // Reached with no open file job; a painter left from an earlier printer job is ended here
    // before the printer is used again.
    delete painter_;
    painter_ = new QPainter;
    printer_.setDocName(title);
    bool started;
    if (toFile()) {
        // The pages the printer would write, with its page layout and
        // resolution, into memory.
        file_ = std::make_unique<FileJob>();
        file_->buffer.open(QIODevice::WriteOnly);
        file_->writer = std::make_unique<QPdfWriter>(&file_->buffer);
        file_->writer->setPageLayout(printer_.pageLayout());
        file_->writer->setResolution(printer_.resolution());
        file_->writer->setTitle(title);
        file_->writer->setCreator(QStringLiteral("Vexalor"));
        started = painter_->begin(file_->writer.get());
    } else {
        // The painter can start while the printer is already in error, so both are checked.
        started = painter_->begin(&printer_) && printer_.printerState() != QPrinter::Error;
    }
    if (!started) {
        if (error) {
            *error = toFile() ? failure()
                              : QStringLiteral("Impossible d'imprimer « %1 » sur %2")
                                    .arg(title, printer_.printerName());
        }
        delete painter_;
        // Left non-null, this would make the next file job take the shortcut above and ask for a
        // page of a job that never started.
        painter_ = nullptr;
        file_.reset();
        return nullptr;
    }
    return painter_;
}

bool PrinterTarget::newPage(QString* error) {
    if (file_ ? file_->writer->newPage() : printer_.newPage())
        return true;
    if (error)
        *error = failure();
    return false;
}

bool PrinterTarget::endJob(QString* error) {
    // A file stays open for the next job; finish() closes it.
    if (file_ && painter_)
        return true;
    // With no painter this yields false, so ending a job that never began is a failure, whereas
    // finish() then has nothing to do and succeeds.
    const bool ok = painter_ && painter_->end() && printer_.printerState() != QPrinter::Error;
    delete painter_;
    painter_ = nullptr;
    if (!ok && error)
        *error = failure();
    return ok;
}

bool PrinterTarget::finish(QString* error) {
    if (!painter_)
        return true;
    // Ending the painter completes the PDF, so the bytes are taken only afterwards.
    bool ok = painter_->end();
    delete painter_;
    painter_ = nullptr;
    if (!file_) {
        ok = ok && printer_.printerState() != QPrinter::Error;
        if (!ok && error)
            *error = failure();
        return ok;
    }
    file_->writer.reset();
    const QByteArray bytes = std::move(file_->bytes);
    file_.reset();
    if (!ok) {
        if (error)
            *error = failure();
        return false;
    }
    // Reached only when painting ended well; otherwise the destination is left untouched.
    FileError why;
    if (!WriteFileAtomically(printer_.outputFileName(), bytes, &why)) {
        if (error)
            *error = FrenchMessage(why);
        return false;
    }
    return true;
}

bool PrintDocument(const QTextDocument& document, PrintTarget& target, const QString& title,
                   QString* error) {
    const PagedDocument pages(document, target.printableArea());
    QPainter* painter = target.beginJob(title, error);
    if (!painter)
        return false;
    for (int i = 0; i < pages.pageCount(); ++i) {
        // beginJob already supplies the first page. Two copies of a three-page document in one
        // file take 2 + 1 + 2 page breaks, the middle one made by beginJob, giving six pages.
        if (i > 0 && !target.newPage(error)) {
            // Passing null keeps the message newPage has just set.
            target.endJob(nullptr);
            return false;
        }
        pages.paintPage(*painter, i, target.dpiX(), target.dpiY());
    }
    return target.endJob(error);
}

bool PrintCopies(const QTextDocument& document, int copies, PrintTarget& target,
                 const QString& title, QString* error) {
    // Zero or fewer copies print nothing and count as success.
    for (int i = 0; i < copies; ++i) {
        if (!PrintDocument(document, target, title, error))
            return false;
    }
    return true;
}

} // namespace vx
