// Printing documents as print jobs, one job per copy, on a printer or on any
// stand-in that takes jobs the same way.
#pragma once

#include "output/pages.h"

#include <QString>

#include <memory>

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
    // After the last job of one print command: what is still open is closed.
    virtual bool finish(QString* error) {
        (void)error;
        return true;
    }
};

// Sets the printer's page to the page of the sheets' PDF files: A4 with
// margins of 10 mm all round (wider where the printer cannot print so close
// to an edge), so that a printed sheet, its preview and its PDF have the
// same lines and pages. A printer's own margins are often narrower, and many
// cut there.
void UseSheetPage(QPrinter& printer);

// Jobs on a QPrinter (a real printer, or a PDF file chosen in the dialog).
// The printer takes the sheets' page (UseSheetPage) when the target is made.
// A printer queue takes each job as a job of its own. A file cannot: each
// job would start the file anew and only the last copy would be left, so
// when the printer writes a file, the jobs of one print command follow one
// another in that file, each from a new page, until finish(). The file is
// made in memory with the printer's page layout and written whole by
// finish() (WriteFileAtomically): a full disk leaves an older file as it
// was, never a file cut short.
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
    bool finish(QString* error) override;

private:
    bool toFile() const;
    QString failure() const;

    QPrinter& printer_;
    QPainter* painter_ = nullptr;
    // The PDF file being made, when the printer writes one.
    struct FileJob;
    std::unique_ptr<FileJob> file_;
};

// Prints the whole document as one job titled `title`, laid out over the
// target's printable area. An empty document prints one blank page, as a
// word processor does.
bool PrintDocument(const QTextDocument& document, PrintTarget& target, const QString& title,
                   QString* error);

// `copies` jobs of the same document; stops at the first failure, so copies
// not yet started are not printed. The caller calls target.finish() once all
// its jobs are given.
bool PrintCopies(const QTextDocument& document, int copies, PrintTarget& target,
                 const QString& title, QString* error);

} // namespace vx
