/*
 * Builds a small form in code and leaves the answers in its widgets: the caller runs the dialog,
 * then reads count() and duplex() if it was accepted. The level is only shown, as a label.
 * Cancelling does not reset the fields, so the result of the dialog must be checked first.
 */
#include "app/versionsdialog.h"

#include "sheets/sheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

VersionsDialog::VersionsDialog(int count, int max, bool duplex, int level, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgVersions"));
    setWindowTitle(QStringLiteral("Versions pour la classe"));
    spVersions = new QSpinBox(this);
    spVersions->setObjectName(QStringLiteral("spVersions"));
    // Set before the value, which is clamped to it: a count of 50 with a `max` of 30 shows 30.
    spVersions->setRange(1, max);
    spVersions->setValue(count);
    ckbRectoVerso = new QCheckBox(QStringLiteral("Recto verso"), this);
    ckbRectoVerso->setObjectName(QStringLiteral("ckbRectoVerso"));
    ckbRectoVerso->setToolTip(QStringLiteral("Une page blanche après chaque feuille d'un nombre "
                                             "impair de pages : imprimées recto verso, les "
                                             "versions commencent toutes au recto d'une feuille"));
    ckbRectoVerso->setChecked(duplex);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Nombre de versions (une par élève) :"), spVersions);
    const std::string_view name = vx::LevelName(level);
    // The name's length is passed along because a string_view need not end with a null character.
    auto* lblNiveau = new QLabel(QStringLiteral("%1 (%2)").arg(level).arg(
                                     QString::fromUtf8(name.data(), qsizetype(name.size()))),
                                 this);
    lblNiveau->setObjectName(QStringLiteral("lblNiveau"));
    layout->addRow(QStringLiteral("Niveau :"), lblNiveau);
    layout->addRow(ckbRectoVerso);
    layout->addRow(buttons);
    // Holds the dialog at the size its contents ask for; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Selected and focused, the proposed number is replaced by the first digit typed.
    spVersions->selectAll();
    spVersions->setFocus();
}

int VersionsDialog::count() const {
    return spVersions->value();
}

bool VersionsDialog::duplex() const {
    return ckbRectoVerso->isChecked();
}
