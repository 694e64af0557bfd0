/*
 * Chooses how many versions of a test to make and for whom, either a plain number or one per pupil
 * of a class list, with the print options and the folder. The controls hold the state:
 * setComposition() fills them from a vx::TestComposition and fillIn() writes them back into one.
 * Changes to the number, the list or the choice between them lead to refresh(), which reads the
 * list anew, updates the adaptations, rebuilds labels_ and emits versionsChanged().
 */
#include "app/evaluationversions.h"
#include "app/evaluationadaptations.h"
#include "app/evaluationcontrols.h"
#include "app/evaluationlist.h"
#include "output/utf8.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

VersionsBox::VersionsBox(QWidget* parent, const EvaluationHooks& hooks)
    : QGroupBox(QStringLiteral("Versions"), parent), chooseFolder_(hooks.chooseFolder),
      proposedFolder_(hooks.proposedFolder) {
    rbNombre = new QRadioButton(QStringLiteral("Nombre de versions :"), this);
    rbNombre->setObjectName(QStringLiteral("rbNombre"));
    spEvalVersions = new QSpinBox(this);
    spEvalVersions->setObjectName(QStringLiteral("spEvalVersions"));
    spEvalVersions->setRange(vx::kVersionsRange.min, vx::kVersionsRange.max);
    rbListe = new QRadioButton(QStringLiteral("Liste de la classe :"), this);
    rbListe->setObjectName(QStringLiteral("rbListe"));
    rbListe->setToolTip(QStringLiteral("Une version par élève, dans l'ordre de la liste, avec "
                                       "son nom sur le sujet"));
    // The editor gets copies of just the two hooks it uses; the folder hooks stay in this class.
    list_ = new ClassListEditor(this, {hooks.openListFile, hooks.showError});
    QLayout* print = buildPrint();
    QLayout* folder = buildFolder();

    auto* count = new QHBoxLayout;
    count->addWidget(rbNombre);
    count->addWidget(spEvalVersions);
    count->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(count);
    list_->layOut(layout, rbListe, list_->buildChoices());
    layout->addLayout(print);
    // The callback reaches adaptations_ again through listedPupils() and fillIn(), so it must not
    // be run before this assignment is done. The folder field, which fillIn() reads too, is
    // already built.
    adaptations_ = new AdaptationsRow(this, [this] { return listedPupils(); });
    layout->addLayout(adaptations_->layout());
    layout->addLayout(folder);

    // Both radio buttons have the same parent, so Qt makes them exclusive and this one's signal
    // covers either choice. The connections come after the controls because refresh() uses list_
    // and adaptations_.
    connect(rbListe, &QRadioButton::toggled, this, &VersionsBox::refresh);
    connect(spEvalVersions, &QSpinBox::valueChanged, this, &VersionsBox::refresh);
    // Emptying the box does not switch back to the number. The explicit refresh() is needed when
    // rbListe is already checked, as no toggled signal comes then.
    connect(list_, &ClassListEditor::textChanged, this, [this] {
        // Names typed or pasted are meant to be used.
        if (!list_->text().trimmed().isEmpty())
            rbListe->setChecked(true);
        refresh();
    });
    connect(list_, &ClassListEditor::choicesChanged, this, &VersionsBox::refresh);
    connect(list_, &ClassListEditor::fileRead, this, [this] { rbListe->setChecked(true); });
}

QLayout* VersionsBox::buildPrint() {
    ckbEvalRectoVerso = new QCheckBox(QStringLiteral("Recto verso"), this);
    ckbEvalRectoVerso->setObjectName(QStringLiteral("ckbEvalRectoVerso"));
    ckbEvalRectoVerso->setToolTip(QStringLiteral("Une page blanche après chaque sujet d'un "
                                                 "nombre impair de pages : imprimées recto "
                                                 "verso, les versions commencent toutes au "
                                                 "recto d'une feuille"));
    ckbEvalGrosCaracteres = new QCheckBox(QStringLiteral("Gros caractères"), this);
    ckbEvalGrosCaracteres->setObjectName(QStringLiteral("ckbEvalGrosCaracteres"));
    auto* print = new QHBoxLayout;
    print->addWidget(ckbEvalRectoVerso);
    print->addWidget(ckbEvalGrosCaracteres);
    print->addStretch(1);
    return print;
}

QLayout* VersionsBox::buildFolder() {
    edtDossier = vx::NamedLineEdit("edtDossier", QString(), this);
    btnChoisirDossier = vx::DialogButton(QStringLiteral("Choisir…"), "btnChoisirDossier", this);
    connect(btnChoisirDossier, &QPushButton::clicked, this, [this] {
        if (!chooseFolder_)
            return;
        // The current folder is passed to the chooser, and an empty answer keeps it.
        const QString folder = chooseFolder_(window(), edtDossier->text());
        if (!folder.isEmpty())
            edtDossier->setText(folder);
    });
    auto* folder = new QHBoxLayout;
    auto* folderLabel = new QLabel(QStringLiteral("D&ossier des PDF :"), this);
    folderLabel->setBuddy(edtDossier);
    folder->addWidget(folderLabel);
    folder->addWidget(edtDossier, 1);
    folder->addWidget(btnChoisirDossier);
    return folder;
}

void VersionsBox::setComposition(const vx::TestComposition& composition) {
    spEvalVersions->setValue(composition.versions);
    // The text goes in before the radio button is set: a text that is not blank checks rbListe
    // through textChanged, which would override a composition that uses the number.
    list_->setText(composition.classList);
    list_->setChoices(composition.nameOrder, composition.listEncoding);
    (composition.byList ? rbListe : rbNombre)->setChecked(true);
    ckbEvalRectoVerso->setChecked(composition.duplex);
    ckbEvalGrosCaracteres->setChecked(composition.large);
    adaptations_->setAdaptations(composition.adaptations);
    // An empty folder stands for the proposed one, and fillIn() turns it back into empty. A stored
    // composition thus follows the proposal unless another folder was chosen.
    edtDossier->setText(composition.folder.isEmpty() ? proposedFolder_ : composition.folder);
    // Setters that change nothing emit nothing, so this call makes sure the labels match at the
    // end.
    refresh();
}

void VersionsBox::fillIn(vx::TestComposition& c) const {
    c.byList = rbListe->isChecked();
    c.versions = spEvalVersions->value();
    c.classList = list_->text();
    c.nameOrder = list_->nameOrder();
    c.listEncoding = list_->listEncoding();
    c.duplex = ckbEvalRectoVerso->isChecked();
    c.large = ckbEvalGrosCaracteres->isChecked();
    c.adaptations = adaptations_->adaptations();
    const QString folder = edtDossier->text().trimmed();
    c.folder = folder == proposedFolder_ ? QString() : folder;
}

// Goes through a whole composition so that the names come from VersionNamesOf(). Gives no names
// when the number is in use or the list has a fault.
std::vector<std::string> VersionsBox::listedPupils() const {
    vx::TestComposition c;
    fillIn(c);
    if (!c.byList)
        return {};
    vx::VersionNames names = vx::VersionNamesOf(c);
    return names.fault.isEmpty() ? std::move(names.names) : std::vector<std::string>();
}

QString VersionsBox::listText() const {
    return list_->text();
}

// The button is checked here as well because a blank text would not do it through textChanged.
void VersionsBox::showKeptList(const QString& text) {
    list_->setText(text);
    rbListe->setChecked(true);
}

void VersionsBox::clearList() {
    list_->clear();
}

void VersionsBox::readListFile(const QString& path) {
    list_->readFile(path);
}

void VersionsBox::refresh() {
    const bool byList = rbListe->isChecked();
    spEvalVersions->setEnabled(!byList);
    // The list is read even when the number is in use, so its count and preview stay right.
    const vx::ClassList list = list_->refresh();
    adaptations_->refresh();
    // labels_ is complete before the signal below. By number, 3 gives "Version 1" to "Version 3";
    // by list, each name is a label, in the list's order.
    labels_.clear();
    if (byList) {
        for (const std::string& name : list.names)
            labels_ << vx::FromUtf8(name);
    } else {
        for (int i = 1; i <= spEvalVersions->value(); ++i)
            labels_ << QStringLiteral("Version %1").arg(i);
    }
    emit versionsChanged();
}
