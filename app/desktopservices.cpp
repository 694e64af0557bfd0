#include "app/desktopservices.h"

#include "app/formatchoices.h"
#include "output/printing.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>

namespace {

// A message box is as wide as its longest word: a long path or a pasted
// text without blanks would make it wider than the screen. Long words get
// places where a line may break (zero-width spaces), the text stays the same
// to read.
QString Breakable(const QString& message) {
    constexpr int kLongWord = 60;
    QString out;
    out.reserve(message.size() + message.size() / kLongWord);
    int run = 0;
    for (const QChar c : message) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongWord) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}

// The save dialog of the window's action that writes `format`, its filter
// and suffix from the table of formats.
QString AskSaveName(QWidget* parent, const QString& proposedName, std::string_view format) {
    const vx::SaveDialogChoices choices = vx::SaveDialogOf(format);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(choices.filter);
    dialog.setDefaultSuffix(choices.suffix);
    // Replacing a file of the same name asks nothing, as the sheets of one
    // reference are meant to be written again.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposedName);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().constFirst()
               : QString();
}

} // namespace

WindowServices DefaultServices() {
    WindowServices s;
    s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    s.askText = [](QWidget* parent, const QString& title, const QString& prompt) {
        return QInputDialog::getText(parent, title, prompt);
    };
    s.showError = [](QWidget* parent, const QString& message) {
        QMessageBox::critical(parent, QCoreApplication::applicationName(), Breakable(message));
    };
    s.confirm = [](QWidget* parent, const QString& question) {
        return QMessageBox::question(parent, QCoreApplication::applicationName(), question,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    s.runDialog = [](QDialog& dialog) { return dialog.exec(); };
    s.saveFileName = [](QWidget* parent, const QString& proposedName) {
        return AskSaveName(parent, proposedName, "rtf");
    };
    s.savePdfName = [](QWidget* parent, const QString& proposedName) {
        return AskSaveName(parent, proposedName, "pdf");
    };
    s.saveOdtName = [](QWidget* parent, const QString& proposedName) {
        return AskSaveName(parent, proposedName, "odt");
    };
    s.saveQuizName = [](QWidget* parent, const QString& proposedName) {
        return AskSaveName(parent, proposedName, "moodle");
    };
    s.progress = [](QWidget* parent, const QString& label) -> vx::Progress {
        // Shown only once the work has lasted half a second.
        auto dialog =
            std::make_shared<QProgressDialog>(label, QStringLiteral("Annuler"), 0, 1, parent);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(500);
        dialog->setAutoReset(false);
        // The count done rather than a percentage: a bar repaints only when
        // its text or length changes, and a percentage of a long class set
        // stands still for seconds on a slow machine, as a frozen window
        // would.
        auto* bar = new QProgressBar;
        bar->setFormat(QStringLiteral("%v / %m"));
        dialog->setBar(bar);
        return [dialog](int done, int total) {
            // The last word of cancelled work shows nothing: the dialog
            // has gone.
            if (dialog->wasCanceled())
                return false;
            dialog->setMaximum(total);
            dialog->setValue(done);
            QCoreApplication::processEvents();
            return !dialog->wasCanceled();
        };
    };
    s.choosePrinter = [](QWidget* parent, QPrinter* printer) {
        QPrintDialog dialog(printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    s.printTarget = [](QPrinter* printer) -> std::unique_ptr<vx::PrintTarget> {
        return std::make_unique<vx::PrinterTarget>(*printer);
    };
    s.writePdfs = [](const std::vector<vx::MarkupPdf>& files, vx::WriteFailure* failure,
                     const vx::Progress& progress) {
        return vx::WriteMarkupPdfs(files, failure, progress);
    };
    s.writeTestPdfs = [](const std::vector<vx::TestVersion>& versions, const vx::TestHeader& header,
                         const vx::TestPdfPaths& paths, const vx::SheetStyle& style, bool duplex,
                         vx::WriteFailure* failure, const vx::Progress& progress) {
        return vx::WriteTestPdfs(versions, header, paths, style, duplex, failure, progress);
    };
    s.chooseFolder = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Dossier des PDF"), start);
    };
    s.openTextFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Ouvrir une liste de la classe"),
                                            QString(),
                                            QStringLiteral("Texte (*.txt *.csv);;Tous les "
                                                           "fichiers (*)"));
    };
    return s;
}
