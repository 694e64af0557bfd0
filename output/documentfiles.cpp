// The formats of one file per document: each sheet's or version's question
// sheet and its correction, through the document a pane holds, so that a
// file of the command line and the window's save of the same sheet are the
// same bytes.
#include "output/formatwriters.h"

#include "output/markupdocument.h"
#include "output/odt.h"
#include "output/rtfwriter.h"
#include "output/sheetlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>

namespace vx {

namespace {

// The path REF + ext of each sheet's questions and REF_Cor + ext of its
// correction (none for the table), with the sheet and side of each.
struct SheetFiles {
    std::vector<QString> paths;
    std::vector<std::pair<const Sheet*, Side>> sides;
};

SheetFiles FilesOf(const FormatInfo& format, const SheetRun& run, const OutputPlace& place) {
    SheetFiles files;
    const QString suffix = ExtensionOf(format);
    for (const Sheet& sheet : *run.sheets) {
        const QString ref = QString::fromStdString(sheet.ref);
        files.paths.push_back(PathIn(place, ref, suffix));
        files.sides.emplace_back(&sheet, Side::Question);
        if (IsExercise(*run.kind)) {
            files.paths.push_back(PathIn(place, ref, QStringLiteral("_Cor") + suffix));
            files.sides.emplace_back(&sheet, Side::Correction);
        }
    }
    return files;
}

// Renders a document into the sink.
bool Put(const FormatInfo& format, const QTextDocument& document, ByteSink& sink) {
    QByteArray bytes;
    return format.render(document, QString(), &bytes) && sink.write(bytes);
}

} // namespace

QString PathIn(const OutputPlace& place, const QString& base, const QString& suffix) {
    return QDir::cleanPath(QDir(place.folder).filePath(base + suffix));
}

Written WriteInTurn(const std::vector<QString>& paths, const FileMaker& make) {
    Written written;
    const auto fail = [&written](const FileError& error) {
        written.outcome = Written::Outcome::FileFailed;
        written.error = error;
        return written;
    };
    FileSet set;
    FileError error;
    if (!set.begin(paths, &error))
        return fail(error);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const bool made = make(i, set.file(i));
        // A file whose bytes did not reach its new file fails the set with
        // the system's reason, which commit() gives.
        if (!set.close(i))
            break;
        if (!made)
            return fail(
                {QFileInfo(paths[i]).absoluteFilePath(), FileError::Step::Write, kLayoutFailed});
    }
    if (!set.commit(&error))
        return fail(error);
    written.paths = paths;
    return written;
}

const TestVersion& VersionCursor::at(std::size_t i) {
    if (!current_ || index_ != i) {
        current_ = run_.make(i);
        index_ = i;
    }
    return *current_;
}

// RTF and text files hold no title.
bool RenderRtf(const QTextDocument& document, const QString&, QByteArray* bytes) {
    *bytes = WriteRtf(document);
    return true;
}

bool RenderPlainText(const QTextDocument& document, const QString&, QByteArray* bytes) {
    *bytes = WritePlainText(document);
    return true;
}

// OpenDocument text keeps the title the document holds.
bool RenderOdtFile(const QTextDocument& document, const QString&, QByteArray* bytes) {
    return RenderOdt(document, bytes);
}

// One document at a time, written before the next is made.
Written WriteSheetDocuments(const FormatInfo& format, const SheetRun& run,
                            const OutputPlace& place) {
    const SheetFiles files = FilesOf(format, run, place);
    return WriteInTurn(files.paths, [&](std::size_t i, ByteSink& sink) {
        const auto [sheet, side] = files.sides[i];
        return Put(format, *SheetDocument(*sheet, side, place.style), sink);
    });
}

// Each version's REF.EXT and REF_Cor.EXT, one after the other; an adapted
// copy in large print is so in both.
Written WriteTestDocuments(const FormatInfo& format, const TestRun& run, const OutputPlace& place) {
    const QString suffix = ExtensionOf(format);
    std::vector<QString> paths;
    paths.reserve(2 * run.refs.size());
    for (const std::string& code : run.refs) {
        const QString ref = QString::fromStdString(code);
        paths.push_back(PathIn(place, ref, suffix));
        paths.push_back(PathIn(place, ref, QStringLiteral("_Cor") + suffix));
    }
    VersionCursor versions(run);
    return WriteInTurn(paths, [&](std::size_t i, ByteSink& sink) {
        const TestVersion& version = versions.at(i / 2);
        SheetStyle style = place.style;
        style.large = style.large || version.adaptation.large;
        return Put(format,
                   *SheetDocument(version, i % 2 ? Side::Correction : Side::Question, style), sink);
    });
}

} // namespace vx
