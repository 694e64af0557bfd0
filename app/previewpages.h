// The preview of "A": the first two printed pages of the question pane,
// written as pictures in the work folder (or, where that folder is not fit
// for them, the user's cache folder) and shown in the preview box, which
// floats in a tool window of its own from the first preview on. The files
// go when the window closes.
#pragma once

#include "output/pages.h"

#include <QString>
#include <QStringList>

class QTextDocument;
class QWidget;
namespace Ui {
class TfrmVexalor;
}

class PreviewPages {
public:
    PreviewPages(QWidget* window, Ui::TfrmVexalor& ui);

    // Writes the pages of `document` laid out over `area` in `folder`
    // (empty: the working folder) and shows them.
    void show(const QTextDocument& document, vx::PageArea area, const QString& folder) const;
    // Removes what a preview left in either place it may have used: the
    // working folder may have become unwritable meanwhile, or the window
    // started from the menu.
    static void RemoveFiles();

    // True when an empty probe file could be written in `folder` (empty:
    // the working folder).
    static bool CanWriteWorkDir(const QString& folder);

private:
    // The files a preview leaves in `folder`, which closing removes.
    static QStringList Files(const QString& folder);
    // True when the probe can be written in `folder` and the preview pages
    // left there removed.
    static bool PrepareFolder(const QString& folder);
    void showBox() const;

    QWidget* window_;
    Ui::TfrmVexalor& ui_;
};
