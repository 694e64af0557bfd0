// The files of a graded test for a class: every version of the test in one
// PDF, their corrections in another, in the same order, and the files for
// marking: the grid ("Grille de correction", a row per version, a column
// per item with its answer), the marks sheet ("Relevé de notes") as a PDF
// and as a spreadsheet, and the answer key ("Réponses").
#pragma once

#include "output/pdf.h"
#include "sheets/evaluation.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace vx {

// Where the files of a set of versions go in `folder`: NAME.pdf,
// NAME_Cor.pdf, NAME_Grille.pdf, NAME_Notes.pdf, NAME_Notes.ods and
// NAME_Reponses.pdf, NAME the versions' TestBundleName.
struct TestPdfPaths {
    QString test;
    QString correction;
    QString grid;
    QString marks;            // the marks sheet
    QString marksSpreadsheet; // the same as a spreadsheet
    QString answers;          // the answer key
};
TestPdfPaths TestPdfPathsIn(const QString& folder, const std::vector<TestVersion>& versions);
// The same for versions whose TestBundleName is `name`.
TestPdfPaths TestPdfPathsIn(const QString& folder, std::string_view name);

// The marking grid of the versions as a PDF, in memory: A4 landscape, a row
// per version (its number, its pupil's name when the versions have names,
// its code), a column per item with the item's answer as printed, the
// section and its points over its columns, the total last. A grid wider or
// longer than a page goes on over as many pages as it needs, each with the
// header rows and the version's columns again. False when there is no
// version or the layout fails. Needs a QGuiApplication (fonts).
bool RenderGridPdf(const std::vector<TestVersion>& versions, const QString& title,
                   QByteArray* bytes);

// Writes the files of the versions (the tests and the corrections laid out
// as sheets are, in `style`, each version starting on a new page, a blank
// page after a version of an odd number of pages when `duplex`; the files
// for marking under the `header`'s title, the marks sheet with its class,
// date and total), all or nothing, as WriteMarkupPdfs writes class sets:
// `progress` counts the documents laid out (each file for marking counts
// as one) and may stop the work, which then writes nothing.
bool WriteTestPdfs(const std::vector<TestVersion>& versions, const TestHeader& header,
                   const TestPdfPaths& paths, const SheetStyle& style, bool duplex,
                   WriteFailure* failure, const Progress& progress = {});

// The versions of a test made when their turn comes: make(i) gives version
// i of `count`, the same version each time it is asked, from any thread.
// The files of 500 versions then hold one version's markup at a time on
// each of their threads, and the answers of all, once, for the files for
// marking.
struct TestVersionSource {
    std::size_t count = 0;
    std::function<TestVersion(std::size_t i)> make;
};

// WriteTestPdfs for versions made by `versions`, each three times: for the
// tests, for the corrections and for the files for marking.
bool WriteTestPdfs(const TestVersionSource& versions, const TestHeader& header,
                   const TestPdfPaths& paths, const SheetStyle& style, bool duplex,
                   WriteFailure* failure, const Progress& progress = {});

} // namespace vx
