// The pupils' answer slips of a series of questions flash ("Feuille de
// réponses") and their correction ("Corrigé"), as A4 pages drawn cell by
// cell. A slip holds its title, the series' code in a corner, "Nom :" and
// "Classe :" lines and a numbered box per question, in columns; several
// slips share a page, dashed lines between them for cutting. The
// correction gives each number, its question and its answer on yellow, as
// the sheets' corrections do.
#pragma once

#include "output/printing.h"
#include "output/savefile.h"
#include "sheets/flash.h"

#include <QString>

#include <vector>

namespace vx {

struct FlashSlips {
    std::vector<FlashSeries> series; // one per panel; each gets its own slips and correction
    int copies = 0;                  // slips per series; 0: as many as fill one page
    // The notation the series were made in (their items carry it): what a
    // caller asked for, kept with them.
    Notation notation = Notation::French;
};

// How many slips go on an A4 page for a series of n questions (so that a box
// stays big enough to write in): 10 questions give 4, 20 give 2, 40 and
// more give 1.
int SlipsPerPage(int questions);

// The name the files take, as the sheets' do: the series' code, or
// "FIRST-LAST" for several panels (BundleName); the slips go to NAME.pdf and
// their correction to NAME_Cor.pdf.
QString FlashSlipsName(const FlashSlips& slips);

// The slips pages then the correction pages ("Corrigé" with each number,
// question and answer), in one PDF each: written atomically like every other
// PDF of the program (output/savefile.h), both or neither; false and the
// system's reason in `error` (FrenchMessage, for the window). Slips without a
// series, a series without a question or with more than
// kFlashQuestionsRange.max, or negative copies are refused (kLayoutFailed)
// and nothing is written. Needs a QGuiApplication (fonts).
bool WriteFlashSlipsPdf(const FlashSlips& slips, const QString& slipsPath,
                        const QString& correctionPath, QString* error);
// The same, saying which file failed and why, for a caller that words it
// in its own language (the command line's EnglishMessage).
bool WriteFlashSlipsPdf(const FlashSlips& slips, const QString& slipsPath,
                        const QString& correctionPath, FileError* error);

// The same pages as print jobs (output/printing.h's PrintTarget), slips
// first, then the correction; the caller calls target.finish() after.
bool PrintFlashSlips(const FlashSlips& slips, PrintTarget& target, QString* error);

} // namespace vx
