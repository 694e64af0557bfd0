// Printing documents as print jobs, one job per copy, on a printer or on any
// stand-in that takes jobs the same way.
#pragma once

#include "output/pages.h"

#include <QString>

class QPainter;
class QPrinter;
class QTextDocument;

namespace vx {

// Where print jobs go. A job is begun with its title, gets its pages one
// after the other, and is ended; any step may fail with a message.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    virtual PageArea printableArea() const = 0;
    virtual qreal dpiX() const = 0;
    virtual qreal dpiY() const = 0;
    // Starts a job; returns the painter of its first page, or nullptr.
    virtual QPainter* beginJob(const QString& title, QString* error) = 0;
    virtual bool newPage(QString* error) = 0;
    virtual bool endJob(QString* error) = 0;
};

// Jobs on a QPrinter (a real printer, or a PDF file chosen in the dialog).
class PrinterTarget : public PrintTarget {
public:
    explicit PrinterTarget(QPrinter& printer);
    ~PrinterTarget() override;
    PageArea printableArea() const override;
    qreal dpiX() const override;
    qreal dpiY() const override;
    QPainter* beginJob(const QString& title, QString* error) override;
    bool newPage(QString* error) override;
    bool endJob(QString* error) override;

private:
    QPrinter& printer_;
    QPainter* painter_ = nullptr;
};

// Prints the whole document as one job titled `title`, laid out over the
// target's printable area. An empty document prints one blank page, as a
// word processor does.
bool PrintDocument(const QTextDocument& document, PrintTarget& target, const QString& title,
                   QString* error);

// `copies` jobs of the same document; stops at the first failure, so copies
// not yet started are not printed.
bool PrintCopies(const QTextDocument& document, int copies, PrintTarget& target,
                 const QString& title, QString* error);

} // namespace vx
