// The writers of the table of formats (output/formats.cpp), each in the
// file of its kind of output, and what they share.
#pragma once

#include "output/formats.h"

#include <functional>
#include <optional>

namespace vx {

// documentfiles.cpp: REF.EXT and REF_Cor.EXT for each sheet or version,
// each a document as a pane holds it, rendered by the row's `render`.
Written WriteSheetDocuments(const FormatInfo& format, const SheetRun& run,
                            const OutputPlace& place);
Written WriteTestDocuments(const FormatInfo& format, const TestRun& run, const OutputPlace& place);
bool RenderRtf(const QTextDocument& document, const QString& title, QByteArray* bytes);
bool RenderPlainText(const QTextDocument& document, const QString& title, QByteArray* bytes);
bool RenderOdtFile(const QTextDocument& document, const QString& title, QByteArray* bytes);

// pdffiles.cpp: a PDF per sheet and side (or one per side with --bundle);
// a test's versions, corrections, grid, marks and answer key.
Written WritePdfSheets(const FormatInfo& format, const SheetRun& run, const OutputPlace& place);
Written WritePdfTests(const FormatInfo& format, const TestRun& run, const OutputPlace& place);
bool RenderPdfFile(const QTextDocument& document, const QString& title, QByteArray* bytes);

// quizfiles.cpp: one quiz file of every sheet or version, each a category
// of its own.
Written WriteQuizSheets(const FormatInfo& format, const SheetRun& run, const OutputPlace& place);
Written WriteQuizTests(const FormatInfo& format, const TestRun& run, const OutputPlace& place);

// htmlpage.cpp: REF.html, the page that corrects itself, for each sheet or
// version.
Written WriteHtmlSheets(const FormatInfo& format, const SheetRun& run, const OutputPlace& place);
Written WriteHtmlTests(const FormatInfo& format, const TestRun& run, const OutputPlace& place);

// jsonlines.cpp: a line of JSON per sheet or version on the stream.
Written WriteJsonSheets(const FormatInfo& format, const SheetRun& run, const OutputPlace& place);
Written WriteJsonTests(const FormatInfo& format, const TestRun& run, const OutputPlace& place);

// The path of the file `base` + `suffix` in the place's folder.
QString PathIn(const OutputPlace& place, const QString& base, const QString& suffix);

// Makes file i of `paths`, streaming its bytes into `sink`; false when it
// could not be made (or the sink refused a write).
using FileMaker = std::function<bool(std::size_t i, ByteSink& sink)>;

// Writes the files in turn, each made when its turn comes, written into its
// new file and closed before the next is made, so that a run of a thousand
// files holds one file's bytes at a time and one descriptor. All or none
// (a FileSet): every name is checked first, and a file that could not be
// made (a layout that failed) or written fails the run with its name and
// reason.
Written WriteInTurn(const std::vector<QString>& paths, const FileMaker& make);

// The version of a test last asked for, kept until another is: a test and
// its correction are written one after the other from one version.
class VersionCursor {
public:
    explicit VersionCursor(const TestRun& run) : run_(run) {}
    const TestVersion& at(std::size_t i);

private:
    const TestRun& run_;
    std::optional<TestVersion> current_;
    std::size_t index_ = 0;
};

} // namespace vx
