/*
 * Reads rows of the output format table for the window: captions, save dialog choices and the
 * format a chosen file name asks for. Every name passes through FormatOf, whose row gives the
 * window action that groups related formats. RenderPanes takes a row already chosen and runs its
 * writer on one or two documents, handing the results back in memory.
 */
#include "app/formatchoices.h"

#include <QFileInfo>
#include <QTextDocument>

namespace vx {

namespace {

// The size is passed along because a string_view need not end in a zero byte.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

const FormatInfo& FormatOf(std::string_view name) {
    // The name must be in the table: Q_ASSERT checks this in debug builds only.
    const FormatInfo* format = FindFormat(name);
    Q_ASSERT(format);
    return *format;
}

QString LabelOf(const FormatInfo& format) {
    return FromView(format.windowLabel);
}

QString ActionTextOf(std::string_view format) {
    return FromView(FormatOf(format).windowAction);
}

SaveDialogChoices SaveDialogOf(std::string_view format) {
    const std::string_view action = FormatOf(format).windowAction;
    const std::vector<const FormatInfo*> formats = WindowFormats(action);
    // front() needs at least one row for the action; mid(1) turns ".xml" into "xml".
    return {WindowFilter(action), ExtensionOf(*formats.front()).mid(1)};
}

const FormatInfo& ChosenFormat(std::string_view format, const QString& fileName) {
    const FormatInfo* chosen = WindowFormatOfFile(FormatOf(format).windowAction, fileName);
    return chosen ? *chosen : FormatOf(format);
}

std::optional<std::vector<FileBytes>>
RenderPanes(const FormatInfo& format, const QString& fileName, const QTextDocument& sheet,
            const QString& correctionName, const QTextDocument& correction, FileError* error) {
    std::vector<FileBytes> files;
    const auto render = [&](const QTextDocument& document, const QString& path) {
        QByteArray bytes;
        // The title drops only the last extension: "test.v2.pdf" gives "test.v2".
        if (!format.render(document, QFileInfo(path).completeBaseName(), &bytes)) {
            *error = {QFileInfo(path).absoluteFilePath(), FileError::Step::Write, kLayoutFailed};
            return false;
        }
        files.emplace_back(path, std::move(bytes));
        return true;
    };
    if (!render(sheet, fileName))
        return std::nullopt;
    // A failure here also discards the sheet already rendered, so the caller gets both panes or
    // none.
    if (!correction.isEmpty() && !render(correction, correctionName))
        return std::nullopt;
    return files;
}

} // namespace vx
