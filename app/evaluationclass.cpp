// The evaluation dialog's side of the classes kept between runs: the box of
// the class list follows the class of the header, and a class can be
// forgotten. The window keeps and forgets them (EvaluationHooks).
#include "app/evaluationdialog.h"
#include "output/utf8.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

QLayout* EvaluationDialog::buildClassRow() {
    btnOublierClasse = new QPushButton(QStringLiteral("Oublier cette classe…"), this);
    btnOublierClasse->setObjectName(QStringLiteral("btnOublierClasse"));
    btnOublierClasse->setAutoDefault(false);
    btnOublierClasse->setToolTip(QStringLiteral("Effacer de cet ordinateur la liste des élèves "
                                                "de la classe et les versions écrites pour "
                                                "eux"));
    connect(btnOublierClasse, &QPushButton::clicked, this, &EvaluationDialog::forgetClicked);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnOublierClasse);
    return row;
}

void EvaluationDialog::classEdited() {
    const std::string now = vx::Utf8(edtEvalClasse->text().trimmed());
    if (now == shownClass_)
        return;
    const std::string from = std::exchange(shownClass_, now);
    if (!hooks_.switchClass)
        return;
    // A class with a list kept brings it; one without keeps the box as it
    // is, a name mended or a list about to be pasted.
    const std::optional<QString> kept = hooks_.switchClass(from, memListe->toPlainText(), now);
    if (kept && *kept != memListe->toPlainText()) {
        memListe->setPlainText(*kept);
        rbListe->setChecked(true);
    }
}

void EvaluationDialog::forgetClicked() {
    classEdited();
    if (hooks_.forgetClass && hooks_.forgetClass(shownClass_, this))
        memListe->clear();
}
