// What the graded-test dialog asks of the window: writing and showing a
// composition, the desktop's file and folder choosers, its error message, and
// the classes kept between runs. The dialog's parts take the hooks they use.
#pragma once

#include "app/testcomposition.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

struct EvaluationHooks {
    // Writes the PDF files of the composition; true once written (the
    // dialog then closes), false when refused, failed or cancelled.
    std::function<bool(const vx::TestComposition&, QWidget* dialog)> write;
    // Shows version `index` (from 0) in the window's panes; true once shown.
    std::function<bool(const vx::TestComposition&, int index, QWidget* dialog)> show;
    // The folder chosen from `start`, or the empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& start)> chooseFolder;
    // A text file to read a class list from, or the empty text.
    std::function<QString(QWidget* parent)> openListFile;
    std::function<void(QWidget* parent, const QString& message)> showError;
    // The folder proposed when the composition names none.
    QString proposedFolder;
    // The classes kept between runs (ClassFollower). The class of the header
    // changed from `from` (its list as the box holds it) to `to`: the list
    // kept for `to`, or nothing when none is kept.
    std::function<std::optional<QString>(const std::string& from, const QString& list,
                                         const std::string& to)>
        switchClass;
    // Forgets the class's list and the set written for it, once the teacher
    // agreed; true once forgotten.
    std::function<bool(const std::string& className, QWidget* dialog)> forgetClass;
};
