/*
 * Turns the two panes, or sheets newly drawn for a class, into files or printed copies, and
 * returns the French notice that says where they went. Saving, PDF export and printing read the
 * panes' documents as they stand, hand edits included; the class set ignores the panes and
 * generates its sheets from the settings. Dialogs, error messages and the print target come
 * through services_. An empty result means that the user gave no file name, that the work was
 * stopped, or that a failure was already shown, so the caller has no message to add.
 */
#include "app/sheetexports.h"

#include "app/formatchoices.h"
#include "app/richpane.h"
#include "output/printing.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include <stdexcept>

namespace {

// The folder of a file, as a message names it.
QString FolderOf(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

QString NameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

// "2 exemplaires du sujet", "1 exemplaire du corrigé".
QString Copies(int count, const QString& of) {
    // The count fills %1 first, then the two texts fill %2 and %3 together. As French wants, the
    // plural starts at 2.
    return QStringLiteral("%1 %2 %3")
        .arg(count)
        .arg(count > 1 ? QStringLiteral("exemplaires") : QStringLiteral("exemplaire"), of);
}

// What a print command gave, and where it went: the printer's name, or the
// PDF file the printer writes instead.
QString PrintedNotice(int sheets, int corrections, const QPrinter& printer) {
    // Zero copies of both is a successful print, so it gets a notice of its own instead of an
    // error.
    if (sheets + corrections == 0)
        return QStringLiteral("Rien n'a été imprimé : Sujets et Corrigés sont à 0.");
    QStringList copies;
    if (sheets > 0)
        copies << Copies(sheets, QStringLiteral("du sujet"));
    if (corrections > 0)
        copies << Copies(corrections, QStringLiteral("du corrigé"));
    // The participle agrees with the total: 1 sheet and 1 correction are each singular but
    // together make 2, hence "1 exemplaire du sujet et 1 exemplaire du corrigé envoyés".
    return SheetExports::PrintedWhere(copies.join(QStringLiteral(" et ")), sheets + corrections > 1,
                                      printer);
}

} // namespace

// Names the file only when the printer writes PDF and has a file name; otherwise it names the
// printer, or "par défaut" when that name is empty. The texts go into one arg() call, which
// replaces all the markers in a single pass, so a file name that contains "%2" is kept as it is.
QString SheetExports::PrintedWhere(const QString& what, bool plural, const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return QStringLiteral("%1 %2 dans le fichier %3, dans %4.")
            .arg(what, plural ? QStringLiteral("écrits") : QStringLiteral("écrit"),
                 NameOf(printer.outputFileName()), FolderOf(printer.outputFileName()));
    const QString name = printer.printerName();
    return QStringLiteral("%1 %2 à l'imprimante %3.")
        .arg(what, plural ? QStringLiteral("envoyés") : QStringLiteral("envoyé"),
             name.isEmpty() ? QStringLiteral("par défaut") : QStringLiteral("« %1 »").arg(name));
}

// A QPrinter cannot be copied, so printer_ is the caller's own object: what choosePrinter sets on
// it holds for the next print.
SheetExports::SheetExports(QWidget* window, WindowServices& services, RichPane* questions,
                           RichPane* corrections, QPrinter& printer)
    : window_(window), services_(services), questions_(questions), corrections_(corrections),
      printer_(printer) {}

// Shows the error itself, so a caller that gets false only has to return.
bool SheetExports::writeFiles(const std::vector<vx::FileBytes>& files) const {
    vx::FileError error;
    if (vx::WriteFilesAtomically(files, &error))
        return true;
    services_.showError(window_, vx::FrenchMessage(error));
    return false;
}

std::optional<QString> SheetExports::save(const QString& ref) {
    const vx::FormatInfo& rtf = vx::FormatOf("rtf");
    const QString fileName = services_.saveFileName(window_, ref + vx::ExtensionOf(rtf));
    if (fileName.isEmpty())
        return std::nullopt;
    // The name's extension chooses the questions' format (RTF, or plain
    // text for ".txt"); the correction is RTF whatever the name. The two
    // files are a pair: both are written, or neither, and a hand edit stays
    // unsaved until they are.
    const QString correction = CorrectionFileName(fileName, vx::ExtensionOf(rtf));
    // Both files are rendered into memory before either is written, so the pair goes to writeFiles
    // in one call.
    QByteArray questionBytes;
    QByteArray correctionBytes;
    vx::ChosenFormat("rtf", fileName).render(*questions_->document(), {}, &questionBytes);
    rtf.render(*corrections_->document(), {}, &correctionBytes);
    if (!writeFiles({{fileName, questionBytes}, {correction, correctionBytes}}))
        return std::nullopt;
    return QStringLiteral("Feuille et corrigé enregistrés dans %1 : %2 et %3.")
        .arg(FolderOf(fileName), NameOf(fileName), NameOf(correction));
}

// Cuts the name at its last dot and puts "_Cor" and the given extension there: with ".rtf",
// "a.b.txt" gives "a.b_Cor.rtf" and "feuille" gives "feuille_Cor.rtf". Only the file name is
// searched, so a dot in a folder's name cuts nothing. The result always differs from the question
// file's name, which has a dot or its end where "_Cor" goes.
QString SheetExports::CorrectionFileName(const QString& fileName, const QString& extension) {
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return info.dir().filePath(base + QStringLiteral("_Cor") + extension);
}

std::optional<QString> SheetExports::exportPdf(const QString& ref) {
    const vx::FormatInfo& pdf = vx::FormatOf("pdf");
    const QString fileName = services_.savePdfName(window_, ref + vx::ExtensionOf(pdf));
    if (fileName.isEmpty())
        return std::nullopt;
    // Both panes as they are now, through the page layout of printing; no
    // correction file for a table, whose lower pane is empty.
    vx::FileError error;
    // Rendering can fail before anything is written; that error is shown here, while a write error
    // is shown by writeFiles.
    const std::optional<std::vector<vx::FileBytes>> rendered = vx::RenderPanes(
        pdf, fileName, *questions_->document(), CorrectionFileName(fileName, vx::ExtensionOf(pdf)),
        *corrections_->document(), &error);
    if (!rendered) {
        services_.showError(window_, vx::FrenchMessage(error));
        return std::nullopt;
    }
    const std::vector<vx::FileBytes>& files = *rendered;
    if (!writeFiles(files))
        return std::nullopt;
    // One file means that the correction was left out, and files[1] must then not be read.
    if (files.size() == 1)
        return QStringLiteral("Feuille enregistrée en PDF dans %1 : %2.")
            .arg(FolderOf(files[0].first), NameOf(files[0].first));
    return QStringLiteral("Feuille et corrigé enregistrés en PDF dans %1 : %2 et %3.")
        .arg(FolderOf(files[0].first), NameOf(files[0].first), NameOf(files[1].first));
}

std::optional<QString> SheetExports::print(const QString& ref, int sheets, int corrections) {
    const std::unique_ptr<vx::PrintTarget> target = services_.printTarget(&printer_);
    QString error;
    // The corrections are not started when the question sheets fail. The error text then stays
    // that of the first failure, since finish() is given no place to write another.
    bool ok = vx::PrintCopies(*questions_->document(), sheets, *target,
                              ref + QStringLiteral(".rtf"), &error) &&
              vx::PrintCopies(*corrections_->document(), corrections, *target,
                              ref + QStringLiteral("-Cor.rtf"), &error);
    // Closes a PDF file that took every copy, even after a failed one, so
    // that what was printed is not lost.
    if (!target->finish(ok ? &error : nullptr))
        ok = false;
    if (!ok) {
        services_.showError(window_, error);
        return std::nullopt;
    }
    return PrintedNotice(sheets, corrections, printer_);
}

void SheetExports::choosePrinter() {
    // The dialog changes printer_ in place. Its outcome is not looked at: the sheet page is set
    // again even after a cancel.
    services_.choosePrinter(window_, &printer_);
    // Whatever page the dialog chose, sheets print on theirs.
    vx::UseSheetPage(printer_);
}

std::optional<QString> SheetExports::writeClassSet(vx::Kind kind, int count,
                                                   const vx::SheetSettings& settings,
                                                   const vx::SheetStyle& style, bool duplex,
                                                   vx::Rng& session,
                                                   std::vector<std::string>* refs) {
    // The sheets are made before the file name is asked for, because the proposed name is built
    // from them. Settings that allow no sheet are thus reported before the user has chosen a file.
    std::vector<vx::Sheet> sheets;
    try {
        for (const std::string& ref : vx::DrawReferences(kind, count, session, settings.level))
            sheets.push_back(vx::GenerateSheet(kind, settings, ref));
    } catch (const std::invalid_argument& e) {
        // This handler must stand before the one for std::exception, the base class of
        // std::invalid_argument, which would otherwise catch it and blame the versions instead of
        // the settings.
        services_.showError(window_, QStringLiteral("Les réglages ne permettent pas de faire ces "
                                                    "feuilles (%1).")
                                         .arg(QString::fromStdString(e.what())));
        return std::nullopt;
    } catch (const std::exception& e) {
        services_.showError(window_, QStringLiteral("Ces versions n'ont pas pu être faites (%1).")
                                         .arg(QString::fromStdString(e.what())));
        return std::nullopt;
    }
    const QString fileName = services_.savePdfName(
        window_, QString::fromStdString(vx::BundleName(sheets)) + QStringLiteral(".pdf"));
    if (fileName.isEmpty())
        return std::nullopt;
    // Said before the versions are laid out, which for a class takes
    // seconds to minutes.
    vx::FileError folderError;
    if (!vx::CheckFolder(QFileInfo(fileName).absolutePath(), false, &folderError)) {
        services_.showError(window_, vx::FrenchMessage(folderError));
        return std::nullopt;
    }
    // The same files as the command line's bundle: the question sheets, then
    // their corrections in the same order, each sheet from a new page.
    vx::MarkupPdf questions;
    questions.path = fileName;
    vx::MarkupPdf corrections;
    corrections.path = CorrectionFileName(fileName, QStringLiteral(".pdf"));
    corrections.side = vx::Side::Correction;
    for (vx::MarkupPdf* file : {&questions, &corrections}) {
        // completeBaseName drops only the last extension: "classe.pdf" gives the title "classe",
        // and its correction file "classe_Cor".
        file->title = QFileInfo(file->path).completeBaseName();
        file->style = style;
        file->duplex = duplex;
        file->sheets = sheets;
    }
    vx::WriteFailure failure;
    if (!services_.writePdfs(
            {questions, corrections}, &failure,
            services_.progress(window_, QStringLiteral("Mise en page de %1 versions "
                                                       "et de leurs corrigés…")
                                            .arg(count)))) {
        // A run that was stopped ends without a message; only a real failure is shown.
        if (!failure.stopped)
            services_.showError(window_, vx::FrenchMessage(failure.file));
        return std::nullopt;
    }
    // The caller's list, which may be null, is replaced only once both files are written, so a
    // cancelled or failed run leaves it as it was.
    if (refs) {
        refs->clear();
        for (const vx::Sheet& sheet : sheets)
            refs->push_back(sheet.ref);
    }
    const QString written = count > 1 ? QStringLiteral("%1 versions enregistrées").arg(count)
                                      : QStringLiteral("1 version enregistrée");
    // The duplex words bring their own leading space, so leaving them out leaves no double space:
    // 24 versions give "24 versions enregistrées recto verso dans" or "24 versions enregistrées
    // dans".
    return QStringLiteral("%1%2 dans %3 : %4 (les sujets) et %5 (les corrigés).")
        .arg(written, duplex ? QStringLiteral(" recto verso") : QString(), FolderOf(questions.path),
             NameOf(questions.path), NameOf(corrections.path));
}
