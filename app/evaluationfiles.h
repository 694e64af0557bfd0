// What the window makes of a composed test, away from the window: each
// pupil's version, a version as the panes show it, and what it says while
// the files of a class set are laid out and once they are written.
#pragma once

#include "app/testcomposition.h"
#include "output/testpdf.h"
#include "sheets/sheet.h"

#include <QString>

#include <exception>
#include <string>
#include <vector>

namespace vx {

// The rows of a version's sections one after the other, as a sheet keeps
// its rows.
Sheet SheetOf(const TestVersion& version);

// The version of each name from its code, in order, each adapted as the
// composition says; throws what GenerateTest throws.
std::vector<TestVersion> VersionsOf(const TestPlan& test, const std::vector<std::string>& codes,
                                    const std::vector<std::string>& names,
                                    const TestComposition& composition);

// "Cette évaluation n'a pas pu être faite (…)."
QString CannotMakeTest(const std::exception& e);

// The progress dialog's label while `count` versions and their files are
// laid out.
QString TestLayoutLabel(int count);

// What the window says once the files of `count` versions are written: how
// many, two-sided or not, the folder and each file's name.
QString TestFilesWritten(const TestPdfPaths& paths, int count, bool duplex);

} // namespace vx
