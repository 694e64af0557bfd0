// "Composer une évaluation…": the sections of a graded test (SectionsEditor),
// its header (TestHeaderBox), its versions, a number or one per name of a
// class list, and where its files go (VersionsBox), the classes kept
// (ClassFollower). The dialog only edits the composition; the window writes
// the files ("Écrire les PDF") or shows a version in its panes ("Afficher")
// through the hooks it gives, and the dialog closes once that is done.
// Whatever goes wrong is said by the window and the dialog stays open with
// everything as typed.
//
// The controls name the keys the settings file keeps the composition under
// (StoreComposition); each part's header names its own. The dialog's:
//   cbAfficher      the version "Afficher" shows: a pupil, or a number
//   btnAfficher, btnEcrire, btnFermer
#pragma once

#include "app/evaluationhooks.h"
#include "app/testcomposition.h"

#include <QDialog>

class ClassFollower;
class QComboBox;
class QPushButton;
class QTableWidget;
class SectionsEditor;
class TestHeaderBox;
class VersionsBox;

class EvaluationDialog : public QDialog {
    Q_OBJECT
public:
    EvaluationDialog(const vx::TestComposition& composition, EvaluationHooks hooks,
                     QWidget* parent = nullptr);

    // What the dialog holds now.
    vx::TestComposition composition() const;

    // The sections' table: its rows and the current one.
    QTableWidget* sectionsTable() const;

    // The total as the dialog says it: "Total : 16 points (16 calculs)".
    QString totalText() const;

    // Reads a class list from a text file into the box; says why not when
    // the file is no class list (not text, empty), leaving the box as it was.
    void readListFile(const QString& path);

public slots:
    void addSection();
    void removeSection();
    void moveSectionUp();
    void moveSectionDown();

private:
    QLayout* buildBottom();
    void setComposition(const vx::TestComposition& composition);
    // The total and the buttons that need it shared, after any change.
    void refreshTotal();
    // The versions "Afficher" may show, the current one kept.
    void refreshVersions();
    void writeClicked();
    void showClicked();

    EvaluationHooks hooks_;
    SectionsEditor* sections_;
    TestHeaderBox* header_;
    VersionsBox* versions_;
    ClassFollower* classes_;
    QComboBox* cbAfficher;
    QPushButton* btnAfficher;
    QPushButton* btnEcrire;
    QPushButton* btnFermer;
};
