// What the window asks of the desktop: links opened, questions and error
// boxes, the window's own dialogs run, file and folder choosers, progress,
// printers, and the long writers of class sets. Each is one function, so
// that tests can answer dialogs and catch opened links in place of a user.
#pragma once

#include "output/pdf.h"
#include "output/savefile.h"
#include "output/testpdf.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QPrinter;
class QWidget;
namespace vx {
class PrintTarget;
} // namespace vx

// What the window asks of the desktop, replaceable so that tests can answer
// dialogs and catch opened links.
struct WindowServices {
    std::function<void(const QUrl&)> openUrl;
    // Asks for a text; returns the empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& prompt)> askText;
    // The application's standard error box.
    std::function<void(QWidget* parent, const QString& message)> showError;
    // A yes-or-no question whose default answer is no; true for yes.
    std::function<bool(QWidget* parent, const QString& question)> confirm;
    // Runs one of the window's own dialogs (CodeDialog, VersionsDialog,
    // EvaluationDialog) to its end, as QDialog::exec() does; gives its result.
    std::function<int(QDialog& dialog)> runDialog;
    // The save dialog: proposes a name, gives the chosen full file name or
    // the empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& proposedName)> saveFileName;
    // The same for PDF files.
    std::function<QString(QWidget* parent, const QString& proposedName)> savePdfName;
    // The same for OpenDocument text.
    std::function<QString(QWidget* parent, const QString& proposedName)> saveOdtName;
    // The same for a quiz: Moodle XML (.xml) or GIFT (.gift).
    std::function<QString(QWidget* parent, const QString& proposedName)> saveQuizName;
    // Progress of long work, shown once it lasts (a dialog with a cancel
    // button); the function answers false once the teacher cancels.
    std::function<vx::Progress(QWidget* parent, const QString& label)> progress;
    // The print dialog on the current printer; true when confirmed.
    std::function<bool(QWidget* parent, QPrinter* printer)> choosePrinter;
    // Where print jobs go: the current printer, or a stand-in.
    std::function<std::unique_ptr<vx::PrintTarget>(QPrinter* printer)> printTarget;
    // Writes the PDF files of a class set (vx::WriteMarkupPdfs).
    std::function<bool(const std::vector<vx::MarkupPdf>& files, vx::WriteFailure* failure,
                       const vx::Progress& progress)>
        writePdfs;
    // Writes the files of a graded test (vx::WriteTestPdfs).
    std::function<bool(const std::vector<vx::TestVersion>& versions, const vx::TestHeader& header,
                       const vx::TestPdfPaths& paths, const vx::SheetStyle& style, bool duplex,
                       vx::WriteFailure* failure, const vx::Progress& progress)>
        writeTestPdfs;
    // A folder chosen from `start`; the empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& start)> chooseFolder;
    // A text file to open (a class list); the empty text when cancelled.
    std::function<QString(QWidget* parent)> openTextFile;
};

// The real desktop: Qt's dialogs, the system's browser and mail program,
// the printer.
WindowServices DefaultServices();
