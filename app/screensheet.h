// The sheet on screen: what the two panes show as it was made (one sheet of
// a kind, or one version of a graded test), its code, the print size it was
// laid out in, and whether either pane was edited by hand since it was made,
// saved, exported or printed. Everything of it is set in one step, with the
// panes, so that no action sees half of a new sheet.
#pragma once

#include "output/sheetlayout.h"
#include "sheets/evaluation.h"
#include "sheets/sheet.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class RichPane;

// What is put in the panes.
struct ShownSheet {
    vx::Sheet sheet;
    // The kind of a sheet made by a generator or from its code; none for a
    // version of a test.
    std::optional<vx::Kind> kind;
    // The version of a test, for its quiz; none for a sheet.
    std::optional<vx::TestVersion> test;
    // The instruction the sheet was made with.
    std::string instruction;
    vx::SheetStyle style;
};

class ScreenSheet : public QObject {
    Q_OBJECT
public:
    ScreenSheet(RichPane* questions, RichPane* corrections);

    // Shows the sheet's question and correction in the panes; no hand edit
    // is left.
    void show(ShownSheet shown);

    const ShownSheet& shown() const { return shown_; }
    const vx::Sheet& sheet() const { return shown_.sheet; }
    const std::optional<vx::Kind>& kind() const { return shown_.kind; }
    const std::optional<vx::TestVersion>& test() const { return shown_.test; }
    // The code of the sheet on screen; empty before the first one.
    const QString& ref() const { return ref_; }

    bool handEdited() const { return handEdited_; }
    // The panes as they are now were written or printed.
    void kept() { handEdited_ = false; }

private:
    RichPane* questions_;
    RichPane* corrections_;
    ShownSheet shown_;
    QString ref_;
    bool handEdited_ = false;
};
