// The versions of a graded test ("Versions"): a number of them, or one per
// pupil of the class list (ClassListEditor); their print (two-sided, large)
// and the pupils' adaptations (AdaptationsRow); the folder of the files.
//
// The controls: rbNombre and spEvalVersions (a number of versions), rbListe
// (one version per name of the list), ckbEvalRectoVerso,
// ckbEvalGrosCaracteres, edtDossier and btnChoisirDossier (where the PDF
// files go).
#pragma once

#include "app/evaluationhooks.h"
#include "app/testcomposition.h"

#include <QGroupBox>
#include <QStringList>

#include <string>
#include <vector>

class AdaptationsRow;
class ClassListEditor;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class VersionsBox : public QGroupBox {
    Q_OBJECT
public:
    VersionsBox(QWidget* parent, const EvaluationHooks& hooks);

    void setComposition(const vx::TestComposition& composition);
    // The versions, their print, the adaptations and the folder into
    // `composition`; the sections and the header stay.
    void fillIn(vx::TestComposition& composition) const;

    // The versions "Afficher" may show: each pupil, or each number.
    QStringList versionLabels() const { return labels_; }

    // The class list's box, as the classes kept see it.
    QString listText() const;
    // A list kept for the class goes into the box, to be used.
    void showKeptList(const QString& text);
    void clearList();
    void readListFile(const QString& path);

signals:
    // The versions to show changed.
    void versionsChanged();

private:
    void buildControls();
    QLayout* buildPrint();
    QLayout* buildFolder();
    std::vector<std::string> listedPupils() const;
    // The number's field, the list's count and preview, the adaptations and
    // the versions to show, after any change.
    void refresh();

    decltype(EvaluationHooks::chooseFolder) chooseFolder_;
    QString proposedFolder_;
    ClassListEditor* list_;
    AdaptationsRow* adaptations_;
    QStringList labels_;
    QRadioButton* rbNombre;
    QSpinBox* spEvalVersions;
    QRadioButton* rbListe;
    QCheckBox* ckbEvalRectoVerso;
    QCheckBox* ckbEvalGrosCaracteres;
    QLineEdit* edtDossier;
    QPushButton* btnChoisirDossier;
};
