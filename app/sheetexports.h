// The window's files and printing of the sheet on screen: Enregistrer (RTF,
// or the questions as plain text), Exporter en PDF, Imprimer on the chosen
// printer, and the versions of a class set. Each step that writes answers
// the word the window then says (what was written where, or printed); none
// when the teacher cancelled or was told why nothing was written. Files
// are written all or nothing.
#pragma once

#include "app/desktopservices.h"
#include "output/savefile.h"
#include "sheets/rng.h"
#include "sheets/sheet.h"

#include <QString>

#include <optional>
#include <vector>

class QPrinter;
class QWidget;
class RichPane;

class SheetExports {
public:
    // `questions` and `corrections`: the panes, whose documents are written
    // as they are now, hand edits included.
    SheetExports(QWidget* window, WindowServices& services, RichPane* questions,
                 RichPane* corrections, QPrinter& printer);

    // Both panes under the name the save dialog gives (it proposes `ref`)
    // and the correction's name beside it: Enregistrer, Exporter en PDF.
    std::optional<QString> save(const QString& ref);
    std::optional<QString> exportPdf(const QString& ref);
    // `sheets` copies of the sheet and `corrections` of its correction.
    std::optional<QString> print(const QString& ref, int sheets, int corrections);
    void choosePrinter();
    // `count` versions of `kind`, each from a new page, in FIRST-LAST.pdf and
    // their corrections in the same order in FIRST-LAST_Cor.pdf; `refs`
    // (if given) gets their codes once written.
    std::optional<QString> writeClassSet(vx::Kind kind, int count,
                                         const vx::SheetSettings& settings,
                                         const vx::SheetStyle& style, bool duplex, vx::Rng& session,
                                         std::vector<std::string>* refs = nullptr);

    // Writes the files all or nothing; on failure shows why and returns false.
    bool writeFiles(const std::vector<vx::FileBytes>& files) const;

    // The correction's file name for the chosen questions' file name: the
    // name without its extension, then "_Cor" and `extension`.
    static QString CorrectionFileName(const QString& fileName, const QString& extension);
    // Where a print command went, `what` it printed said first: "… envoyés
    // à l'imprimante « X ».", or "… écrits dans le fichier F, dans D." when
    // the printer writes a PDF file.
    static QString PrintedWhere(const QString& what, bool plural, const QPrinter& printer);

private:
    QWidget* window_;
    WindowServices& services_;
    RichPane* questions_;
    RichPane* corrections_;
    QPrinter& printer_;
};
