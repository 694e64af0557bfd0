#include "output/printing.h"

#include "output/savefile.h"

#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

namespace vx {

PrinterTarget::PrinterTarget(QPrinter& printer) : printer_(printer) {}

PrinterTarget::~PrinterTarget() {
    delete painter_;
}

PageArea PrinterTarget::printableArea() const {
    return PrintableArea(printer_);
}
qreal PrinterTarget::dpiX() const {
    return printer_.logicalDpiX();
}
qreal PrinterTarget::dpiY() const {
    return printer_.logicalDpiY();
}

bool PrinterTarget::toFile() const {
    return !printer_.outputFileName().isEmpty();
}

QString PrinterTarget::failure() const {
    return toFile() ? CannotCreateMessage(printer_.outputFileName())
                    : QStringLiteral("L'impression de « %1 » a échoué").arg(printer_.docName());
}

QPainter* PrinterTarget::beginJob(const QString& title, QString* error) {
    if (painter_ && toFile()) {
        // The next job of the same file: it starts on a page of its own.
        return newPage(error) ? painter_ : nullptr;
    }
    delete painter_;
    painter_ = new QPainter;
    printer_.setDocName(title);
    if (!painter_->begin(&printer_) || printer_.printerState() == QPrinter::Error) {
        if (error) {
            *error = toFile() ? failure()
                              : QStringLiteral("Impossible d'imprimer « %1 » sur %2")
                                    .arg(title, printer_.printerName());
        }
        delete painter_;
        painter_ = nullptr;
        return nullptr;
    }
    return painter_;
}

bool PrinterTarget::newPage(QString* error) {
    if (printer_.newPage())
        return true;
    if (error)
        *error = failure();
    return false;
}

bool PrinterTarget::endJob(QString* error) {
    // A file stays open for the next job; finish() closes it.
    if (toFile() && painter_) {
        if (printer_.printerState() != QPrinter::Error)
            return true;
        if (error)
            *error = failure();
        return false;
    }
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
    const bool ok = painter_->end() && printer_.printerState() != QPrinter::Error;
    delete painter_;
    painter_ = nullptr;
    if (!ok && error)
        *error = failure();
    return ok;
}

bool PrintDocument(const QTextDocument& document, PrintTarget& target, const QString& title,
                   QString* error) {
    const PagedDocument pages(document, target.printableArea());
    QPainter* painter = target.beginJob(title, error);
    if (!painter)
        return false;
    for (int i = 0; i < pages.pageCount(); ++i) {
        if (i > 0 && !target.newPage(error)) {
            target.endJob(nullptr);
            return false;
        }
        pages.paintPage(*painter, i, target.dpiX(), target.dpiY());
    }
    return target.endJob(error);
}

bool PrintCopies(const QTextDocument& document, int copies, PrintTarget& target,
                 const QString& title, QString* error) {
    for (int i = 0; i < copies; ++i) {
        if (!PrintDocument(document, target, title, error))
            return false;
    }
    return true;
}

} // namespace vx
