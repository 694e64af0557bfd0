/*
 * Turns a composed test into the versions to be written or shown, and words the messages that go
 * with that work. The functions keep no state: they work from their arguments alone, and the
 * messages take the number of versions to choose between singular and plural.
 */
#include "app/evaluationfiles.h"

#include <QDir>
#include <QFileInfo>

namespace vx {

Sheet SheetOf(const TestVersion& version) {
    Sheet sheet;
    sheet.ref = version.ref;
    sheet.question = version.question;
    sheet.correction = version.correction;
    // The bounds between sections are lost here: sections of 4 and 6 items give one run of 10, in
    // the same order.
    for (const VersionSection& part : version.sections)
        sheet.items.insert(sheet.items.end(), part.items.begin(), part.items.end());
    return sheet;
}

std::vector<TestVersion> VersionsOf(const TestPlan& test, const std::vector<std::string>& codes,
                                    const std::vector<std::string>& names,
                                    const TestComposition& composition) {
    std::vector<TestVersion> versions;
    versions.reserve(codes.size());
    // Names and codes go by the same index and the loop runs over the names, so there must be at
    // least one code for each name; without names the result is empty.
    for (std::size_t i = 0; i < names.size(); ++i)
        versions.push_back(
            GenerateTest(test, codes[i], names[i], AdaptationOf(composition, names[i])));
    return versions;
}

QString CannotMakeTest(const std::exception& e) {
    return QStringLiteral("Cette évaluation n'a pas pu être faite (%1).")
        .arg(QString::fromStdString(e.what()));
}

QString TestLayoutLabel(int count) {
    // The inner text gets its number first and then goes in whole: 3 gives "3 versions", 1 gives
    // "la version".
    return QStringLiteral("Mise en page de %1 de l'évaluation, des corrigés, "
                          "de la grille, du relevé de notes et des réponses…")
        .arg(count > 1 ? QStringLiteral("%1 versions").arg(count) : QStringLiteral("la version"));
}

QString TestFilesWritten(const TestPdfPaths& paths, int count, bool duplex) {
    const QString written =
        count > 1 ? QStringLiteral("%1 versions de l'évaluation enregistrées").arg(count)
                  : QStringLiteral("1 version de l'évaluation enregistrée");
    const auto name = [](const QString& path) { return QFileInfo(path).fileName(); };
    // All nine texts go in with one arg() call, which does not look for place markers in what it
    // inserts. Chained calls would replace a "%2" that happens to stand in a folder or file name.
    // The folder is read from the test's path alone, so the files are expected to lie together.
    return QStringLiteral("%1%2 dans %3 : %4 (les sujets), %5 (les corrigés), %6 (la grille de "
                          "correction), %7 et %8 (le relevé de notes) et %9 (les réponses).")
        .arg(written, duplex ? QStringLiteral(" recto verso") : QString(),
             QDir::toNativeSeparators(QFileInfo(paths.test).absolutePath()), name(paths.test),
             name(paths.correction), name(paths.grid), name(paths.marks),
             name(paths.marksSpreadsheet), name(paths.answers));
}

} // namespace vx
