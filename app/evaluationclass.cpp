/*
 * Keeps the box of the class list in step with the class named in the header, and lets the teacher
 * have a class forgotten. The class last followed is remembered, so that a change can hand the
 * hook the old class with its list and the new class together. follow() must come after the header
 * and the list are filled, since it takes the class it finds as the owner of that list.
 */
#include "app/evaluationclass.h"
#include "app/evaluationcontrols.h"
#include "app/evaluationheader.h"
#include "app/evaluationversions.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <utility>

ClassFollower::ClassFollower(QWidget* dialog, TestHeaderBox* header, VersionsBox* versions,
                             const EvaluationHooks& hooks)
    : QObject(dialog), dialog_(dialog), header_(header), versions_(versions),
      switchClass_(hooks.switchClass), forgetClass_(hooks.forgetClass) {
    btnOublierClasse =
        vx::DialogButton(QStringLiteral("Oublier cette classe…"), "btnOublierClasse", dialog);
    btnOublierClasse->setToolTip(QStringLiteral("Effacer de cet ordinateur la liste des élèves "
                                                "de la classe et les versions écrites pour "
                                                "eux"));
    connect(btnOublierClasse, &QPushButton::clicked, this, &ClassFollower::forgetClicked);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnOublierClasse);
    row_ = row;
}

void ClassFollower::follow() {
    shownClass_ = header_->className();
    connect(header_, &TestHeaderBox::classEdited, this, &ClassFollower::classEdited);
}

void ClassFollower::classEdited() {
    const std::string now = header_->className();
    // Enter and then leaving the field both signal the end of editing; the second time nothing has
    // changed and it stops here.
    if (now == shownClass_)
        return;
    const std::string from = std::exchange(shownClass_, now);
    if (!switchClass_)
        return;
    // A class with a list kept brings it; one without keeps the box as it
    // is, a name mended or a list about to be pasted.
    const std::optional<QString> kept = switchClass_(from, versions_->listText(), now);
    // An empty text is still a kept list and empties the box; only the absence of a value leaves
    // it alone.
    if (kept && *kept != versions_->listText())
        versions_->showKeptList(*kept);
}

void ClassFollower::forgetClicked() {
    // Takes up a class typed but not yet followed, so that the class forgotten is the one the
    // header names.
    classEdited();
    if (forgetClass_ && forgetClass_(shownClass_, dialog_))
        versions_->clearList();
}
