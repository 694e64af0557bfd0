// The files of a graded test for a class: every version of the test in one
// PDF, their corrections in another, in the same order, and the marking
// grid ("Grille de correction"): a row per version, a column per item with
// its answer, to mark every copy from one sheet.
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

// Where the three files of a set of versions go in `folder`: NAME.pdf,
// NAME_Cor.pdf and NAME_Grille.pdf, NAME the versions' TestBundleName.
struct TestPdfPaths {
    QString test;
    QString correction;
    QString grid;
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

// Writes the three files of the versions (the tests and the corrections laid
// out as sheets are, in `style`, each version starting on a new page, a blank
// page after a version of an odd number of pages when `duplex`; the grid,
// under the test's `title`), all or nothing, as WriteMarkupPdfs writes class
// sets: `progress` counts the documents laid out (the grid counts as one)
// and may stop the work, which then writes nothing.
bool WriteTestPdfs(const std::vector<TestVersion>& versions, const QString& title,
                   const TestPdfPaths& paths, const SheetStyle& style, bool duplex,
                   WriteFailure* failure, const Progress& progress = {});

// The versions of a test made when their turn comes: make(i) gives version
// i of `count`, the same version each time it is asked, from any thread.
// The files of 500 versions then hold one version's markup at a time on
// each of their threads, and the answers of all for the grid.
struct TestVersionSource {
    std::size_t count = 0;
    std::function<TestVersion(std::size_t i)> make;
};

// WriteTestPdfs for versions made by `versions`, each three times: for the
// tests, for the corrections and for the grid.
bool WriteTestPdfs(const TestVersionSource& versions, const QString& title,
                   const TestPdfPaths& paths, const SheetStyle& style, bool duplex,
                   WriteFailure* failure, const Progress& progress = {});

} // namespace vx
