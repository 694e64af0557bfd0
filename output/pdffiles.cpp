// The PDF format: the sheets laid out as they print, and a test's files for
// a class (the versions, their corrections, the grid, the marks, the answer
// key).
#include "output/formatwriters.h"

#include "output/testpdf.h"

namespace vx {

namespace {

Written Failed(const WriteFailure& failure) {
    Written written;
    written.outcome = Written::Outcome::FileFailed;
    written.error = failure.file;
    return written;
}

} // namespace

// One PDF per sheet and side; with `bundle` one per side holding every
// sheet, named after the first and last codes. All or none, so a run that
// fails writes none.
Written WritePdfSheets(const FormatInfo& format, const SheetRun& run, const OutputPlace& place) {
    std::vector<PdfFile> files;
    const auto add = [&](const QString& base, std::vector<const Sheet*> group) {
        for (const bool correction : {false, true}) {
            if (correction && !IsExercise(*run.kind))
                continue;
            MarkupSource file;
            file.title = base + (correction ? QStringLiteral("_Cor") : QString());
            file.path = PathIn(place, file.title, ExtensionOf(format));
            file.style = place.style;
            file.duplex = place.duplex;
            file.count = group.size();
            file.markup = [group, correction](std::size_t i) {
                return correction ? group[i]->correction : group[i]->question;
            };
            files.push_back(PdfFileOf(file));
        }
    };
    if (place.bundle) {
        const QString base = QString::fromStdString(BundleName(*run.sheets));
        std::vector<const Sheet*> all;
        for (const Sheet& sheet : *run.sheets)
            all.push_back(&sheet);
        add(base, all);
    } else {
        for (const Sheet& sheet : *run.sheets)
            add(QString::fromStdString(sheet.ref), {&sheet});
    }
    WriteFailure failure;
    if (!WritePdfFiles(files, &failure, place.progress))
        return Failed(failure);
    Written written;
    for (const PdfFile& file : files)
        written.paths.push_back(file.path);
    return written;
}

bool RenderPdfFile(const QTextDocument& document, const QString& title, QByteArray* bytes) {
    return RenderPdf({&document}, title, bytes);
}

Written WritePdfTests(const FormatInfo&, const TestRun& run, const OutputPlace& place) {
    const TestPdfPaths paths =
        TestPdfPathsIn(place.folder, BundleName(run.refs.front(), run.refs.back()));
    WriteFailure failure;
    if (!WriteTestPdfs(TestVersionSource{run.refs.size(), run.make}, *run.header, paths,
                       place.style, place.duplex, &failure, place.progress))
        return Failed(failure);
    Written written;
    written.paths = {paths.test,  paths.correction,       paths.grid,
                     paths.marks, paths.marksSpreadsheet, paths.answers};
    return written;
}

} // namespace vx
