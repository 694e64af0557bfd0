/*
 * Assembles the graded-test dialog from its parts and turns what they hold into one composition
 * whenever it is needed. The parts own the values; composition() gathers them afresh, so no second
 * copy has to be kept in step. Changes to the sections or the marking lead to a new total, which
 * decides whether writing and showing are allowed, and changes to the versions rebuild the list to
 * choose from. The two action buttons pass the composition to the window's hooks, and the dialog
 * closes only when a hook answers true.
 */
#include "app/evaluationdialog.h"
#include "app/composertexts.h"
#include "app/evaluationclass.h"
#include "app/evaluationcontrols.h"
#include "app/evaluationheader.h"
#include "app/evaluationsections.h"
#include "app/evaluationversions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

EvaluationDialog::EvaluationDialog(const vx::TestComposition& composition, EvaluationHooks hooks,
                                   QWidget* parent)
    : QDialog(parent), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("dlgEvaluation"));
    setWindowTitle(QStringLiteral("Composer une évaluation"));

    sections_ = new SectionsEditor(this);
    header_ = new TestHeaderBox(this);
    // The parts are given the member hooks_, since the parameter was moved from above and must not
    // be read any more.
    versions_ = new VersionsBox(this, hooks_);
    classes_ = new ClassFollower(this, header_, versions_, hooks_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sections_, 1);
    layout->addWidget(header_);
    layout->addWidget(versions_);
    layout->addLayout(classes_->row());
    // Creates cbAfficher and the buttons, which the refresh functions use; it has to run before
    // either of them.
    layout->addLayout(buildBottom());

    // Filled before the signals are connected, so that the total and the versions are not worked
    // out from a half-filled dialog; the two refresh calls below do it once everything is in
    // place.
    setComposition(composition);
    // Every change says the total and the versions anew.
    connect(sections_, &SectionsEditor::changed, this, &EvaluationDialog::refreshTotal);
    connect(header_, &TestHeaderBox::markingChanged, this, &EvaluationDialog::refreshTotal);
    connect(versions_, &VersionsBox::versionsChanged, this, &EvaluationDialog::refreshVersions);
    // Only now does the header name the class whose list the box holds, which is what the follower
    // takes as its starting point.
    classes_->follow();
    refreshTotal();
    refreshVersions();
    sectionsTable()->setFocus();
    // Wrapped lines (the level's description, the list's preview) count in
    // the layout's hint, not in its minimum: open at the hint, so that no
    // row of the dialog is pressed onto the next.
    resize(sizeHint().expandedTo(size()));
}

QLayout* EvaluationDialog::buildBottom() {
    cbAfficher = new QComboBox(this);
    cbAfficher->setObjectName(QStringLiteral("cbAfficher"));
    cbAfficher->setToolTip(QStringLiteral("La version à afficher dans la fenêtre"));
    // As wide for a long name as for a short one: the dialog keeps its size.
    cbAfficher->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbAfficher->setMinimumContentsLength(18);
    btnAfficher = vx::DialogButton(QStringLiteral("Afficher"), "btnAfficher", this);
    btnAfficher->setToolTip(QStringLiteral("Afficher cette version et son corrigé dans la "
                                           "fenêtre, pour la relire, la retoucher ou "
                                           "l'imprimer"));
    btnEcrire = vx::DialogButton(QStringLiteral("Écrire les PDF"), "btnEcrire", this);
    btnEcrire->setToolTip(QStringLiteral("Écrire dans le dossier les sujets, les corrigés, la "
                                         "grille de correction, le relevé de notes (PDF et "
                                         "tableur) et les réponses de chaque élève"));
    btnFermer = vx::DialogButton(QStringLiteral("Fermer"), "btnFermer", this);
    connect(btnEcrire, &QPushButton::clicked, this, &EvaluationDialog::writeClicked);
    connect(btnAfficher, &QPushButton::clicked, this, &EvaluationDialog::showClicked);
    // Closing goes through reject(), so the dialog's result tells it apart from a test written or
    // shown, which ends in accept().
    connect(btnFermer, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Version :"), this));
    bottom->addWidget(cbAfficher);
    bottom->addWidget(btnAfficher);
    bottom->addStretch(1);
    bottom->addWidget(btnEcrire);
    bottom->addWidget(btnFermer);
    return bottom;
}

void EvaluationDialog::setComposition(const vx::TestComposition& composition) {
    header_->setHeader(composition.test.header);
    versions_->setComposition(composition);
    // A composition without sections opens on those of the default test, so that the table does
    // not start empty.
    sections_->setSections(composition.test.sections.empty()
                               ? vx::TestComposition::DefaultTest().sections
                               : composition.test.sections,
                           0);
}

// Starts from a fresh composition and lets each part write the fields it holds. It reads the
// controls on every call, so the result is as the dialog stands at that moment.
vx::TestComposition EvaluationDialog::composition() const {
    vx::TestComposition c;
    c.test.sections = sections_->sections();
    header_->fillIn(c.test.header);
    versions_->fillIn(c);
    return c;
}

QTableWidget* EvaluationDialog::sectionsTable() const {
    return sections_->table();
}

QString EvaluationDialog::totalText() const {
    return sections_->totalText();
}

void EvaluationDialog::readListFile(const QString& path) {
    versions_->readListFile(path);
}

void EvaluationDialog::addSection() {
    sections_->addSection();
}

void EvaluationDialog::removeSection() {
    sections_->removeSection();
}

void EvaluationDialog::moveSectionUp() {
    sections_->moveSectionUp();
}

void EvaluationDialog::moveSectionDown() {
    sections_->moveSectionDown();
}

void EvaluationDialog::refreshTotal() {
    // A total the calculations cannot share in whole quarters is said, and
    // nothing is made of it until it is mended.
    const vx::CompositionTotal total = vx::TotalOf(composition().test);
    sections_->showTotal(total);
    // Writing and showing both need points for each calculation, so the two buttons go together.
    btnEcrire->setEnabled(total.shared);
    btnAfficher->setEnabled(total.shared);
}

void EvaluationDialog::refreshVersions() {
    const QStringList items = versions_->versionLabels();
    // Read before clear(), which resets the index to -1. The choice is kept by position and
    // brought into the new range: with the fifth of five versions chosen (index 4) and three left,
    // index 2 is taken. On the first call, -1 becomes 0.
    const int index = cbAfficher->currentIndex();
    cbAfficher->clear();
    cbAfficher->addItems(items);
    cbAfficher->setCurrentIndex(std::clamp(index, 0, static_cast<int>(items.size()) - 1));
}

void EvaluationDialog::writeClicked() {
    // A missing hook or an answer of false leaves the dialog open with everything as typed.
    if (hooks_.write && hooks_.write(composition(), this))
        accept();
}

void EvaluationDialog::showClicked() {
    // With nothing selected the index is -1; the hook counts versions from 0, so the first is
    // asked for.
    if (hooks_.show && hooks_.show(composition(), std::max(0, cbAfficher->currentIndex()), this))
        accept();
}
