/*
 * Shows the header of a graded test as editable fields and reads it back. setHeader() fills the
 * controls and fillIn() writes them into a header given by the caller, so the controls are the
 * only place the values live. Ticking either box announces that the marking changed; the class is
 * announced when its field is left, and the listener then asks className() for it.
 */
#include "app/evaluationheader.h"
#include "app/evaluationcontrols.h"
#include "output/utf8.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

using vx::FromUtf8;
using vx::Utf8;

} // namespace

TestHeaderBox::TestHeaderBox(QWidget* parent) : QGroupBox(QStringLiteral("En-tête"), parent) {
    // The grey texts are only hints. fillIn() reads text(), which stays empty while a hint shows,
    // so a title left blank is returned empty, not as the default title.
    edtEvalTitre = vx::NamedLineEdit("edtEvalTitre", FromUtf8(vx::kDefaultTestTitle), this);
    edtEvalClasse = vx::NamedLineEdit("edtEvalClasse", QStringLiteral("4e B"), this);
    edtEvalDate = vx::NamedLineEdit("edtEvalDate", QStringLiteral("jeudi 17 décembre"), this);
    edtEvalDuree = vx::NamedLineEdit("edtEvalDuree", QStringLiteral("30 min"), this);
    ckbCalculatrice = new QCheckBox(QStringLiteral("Calculatrice autorisée"), this);
    ckbCalculatrice->setObjectName(QStringLiteral("ckbCalculatrice"));
    ckbCalculatrice->setToolTip(
        QStringLiteral("Change les calculs tirés, et le code des versions le garde (C ou S).\n"
                       "Coché : le sujet porte « Calculatrice autorisée », et des calculs\n"
                       "peuvent la demander.\n"
                       "Décoché : le sujet porte « Calculatrice interdite », et chaque calcul\n"
                       "se fait à la main (la borne « Sans calculatrice » du niveau)."));
    ckbSur20 = new QCheckBox(QStringLiteral("Noter sur 20"), this);
    ckbSur20->setObjectName(QStringLiteral("ckbSur20"));
    ckbSur20->setToolTip(QStringLiteral("Ramener le total à 20 points, chaque calcul en "
                                        "proportion, en quarts de point : le total sous le "
                                        "tableau dit les points d'un calcul"));

    auto* layout = new QGridLayout(this);
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        // The buddy makes the letter after "&" work: Alt+T goes to the title, Alt+L to the class.
        // The four letters must stay different from one another.
        l->setBuddy(buddy);
        return l;
    };
    layout->addWidget(label(QStringLiteral("&Titre :"), edtEvalTitre), 0, 0);
    layout->addWidget(edtEvalTitre, 0, 1);
    layout->addWidget(label(QStringLiteral("C&lasse :"), edtEvalClasse), 0, 2);
    layout->addWidget(edtEvalClasse, 0, 3);
    layout->addWidget(label(QStringLiteral("&Date :"), edtEvalDate), 1, 0);
    layout->addWidget(edtEvalDate, 1, 1);
    layout->addWidget(label(QStringLiteral("D&urée :"), edtEvalDuree), 1, 2);
    layout->addWidget(edtEvalDuree, 1, 3);
    layout->addWidget(ckbCalculatrice, 2, 1);
    layout->addWidget(ckbSur20, 2, 3);
    // The field columns share the spare width 3 to 2, so 50 spare pixels give 30 to the first and
    // 20 to the second; the label columns take none.
    layout->setColumnStretch(1, 3);
    layout->setColumnStretch(3, 2);

    connect(ckbSur20, &QCheckBox::toggled, this, &TestHeaderBox::markingChanged);
    connect(ckbCalculatrice, &QCheckBox::toggled, this, &TestHeaderBox::markingChanged);
    // editingFinished comes on Enter or when the field loses focus, not at each key, so a
    // half-typed class is never taken for another one.
    connect(edtEvalClasse, &QLineEdit::editingFinished, this, &TestHeaderBox::classEdited);
}

void TestHeaderBox::setHeader(const vx::TestHeader& header) {
    edtEvalTitre->setText(FromUtf8(header.title));
    edtEvalClasse->setText(FromUtf8(header.className));
    edtEvalDate->setText(FromUtf8(header.date));
    edtEvalDuree->setText(FromUtf8(header.duration));
    // Setting a box to a new state emits toggled and so markingChanged, whereas setText() does not
    // emit editingFinished: filling the header does not announce a class change.
    ckbCalculatrice->setChecked(header.calculator);
    ckbSur20->setChecked(header.scale == 20);
}

void TestHeaderBox::fillIn(vx::TestHeader& header) const {
    header.title = Utf8(edtEvalTitre->text().trimmed());
    header.className = className();
    header.date = Utf8(edtEvalDate->text().trimmed());
    header.duration = Utf8(edtEvalDuree->text().trimmed());
    header.calculator = ckbCalculatrice->isChecked();
    // The scale is either 20 or 0, where 0 leaves the total as it is; setHeader() ticks the box
    // for 20 only.
    header.scale = ckbSur20->isChecked() ? 20 : 0;
}

std::string TestHeaderBox::className() const {
    // Trimmed here for every caller, so that " 4e B" and "4e B" compare as the same class.
    return Utf8(edtEvalClasse->text().trimmed());
}
