// The window's side of the table of output formats (output/formats.h): the
// text of the action that writes a format, the file dialog of an action
// (its filter and default suffix, from the action's rows), and the panes
// rendered by a row's writer.
#pragma once

#include "output/formats.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

class QTextDocument;

namespace vx {

// The row of this name, which the table holds.
const FormatInfo& FormatOf(std::string_view name);

// What the window's file dialogs call a format: "OpenDocument".
QString LabelOf(const FormatInfo& format);

// The text of the window's action that writes the format of this name:
// "Exporter en PDF…".
QString ActionTextOf(std::string_view format);

// The save dialog of the action that writes the format of this name: the
// filter of every format of that action, "Moodle XML (*.xml);;GIFT
// (*.gift)", and the first's extension without its dot as default suffix.
struct SaveDialogChoices {
    QString filter;
    QString suffix;
};
SaveDialogChoices SaveDialogOf(std::string_view format);

// The format of the action of `format` that a chosen file's name asks for
// by its extension; `format` itself when the name has none of them.
const FormatInfo& ChosenFormat(std::string_view format, const QString& fileName);

// The panes in `format`: the sheet into `fileName` and, unless its pane is
// empty (a table), the correction into `correctionName`, each titled after
// its file. Null, filling `error` with the file that could not be laid out,
// when one failed.
std::optional<std::vector<FileBytes>>
RenderPanes(const FormatInfo& format, const QString& fileName, const QTextDocument& sheet,
            const QString& correctionName, const QTextDocument& correction, FileError* error);

} // namespace vx
