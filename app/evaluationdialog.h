// "Composer une évaluation…": the sections of a graded test (kind, level,
// questions, points, instruction), its header, its versions (a number, or
// one per name of a class list) and where its files go. The dialog only
// edits the composition; the window writes the files ("Écrire les PDF") or
// shows a version in its panes ("Afficher") through the hooks it gives, and
// the dialog closes once that is done. Whatever goes wrong is said by the
// window and the dialog stays open with everything as typed.
//
// The controls name the keys the settings file keeps the composition under
// (StoreComposition). Those whose name says nothing:
//   tblExercices    the sections, a row each: cbExercice, cbNiveau,
//                   spQuestions (calculations), spPoints (points per
//                   calculation), edtConsigne, lblLignes (the rows they take)
//   lblNiveau       what the current row's level holds
//   ckbSur20        "Noter sur 20": the points scaled to a total of 20
//   rbNombre, spEvalVersions  a number of versions; rbListe, memListe  one
//                   version per name of the class list typed or read
//   lblEleves       how many pupils the list holds, or that it needs mending
//   cbOrdreNoms     "NOM Prénom" or "Prénom NOM", for a table's columns
//   cbCodageListe   the code a list file is read in, or found
//   lblApercu       the first names as printed, and the namesakes told apart
//   edtDossier      where the PDF files go
//   cbAfficher      the version "Afficher" shows: a pupil, or a number
//   btnAdaptations  opens the pupils' adaptations (AdaptationsDialog);
//                   lblAdaptations says how many copies are adapted
//   btnOublierClasse  forgets the list and the set kept for the class
#pragma once

#include "app/testcomposition.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// What the dialog asks of the window.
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
    // The classes kept between runs (evaluationclass.cpp). The class of the
    // header changed from `from` (its list as the box holds it) to `to`: the
    // list kept for `to`, or nothing when none is kept.
    std::function<std::optional<QString>(const std::string& from, const QString& list,
                                         const std::string& to)>
        switchClass;
    // Forgets the class's list and the set written for it, once the teacher
    // agreed; true once forgotten.
    std::function<bool(const std::string& className, QWidget* dialog)> forgetClass;
};

class EvaluationDialog : public QDialog {
    Q_OBJECT
public:
    EvaluationDialog(const vx::TestComposition& composition, EvaluationHooks hooks,
                     QWidget* parent = nullptr);

    // What the dialog holds now.
    vx::TestComposition composition() const;

    // The sections' table: its rows and the current one.
    QTableWidget* sectionsTable() const { return tblExercices; }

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QComboBox* kind;
        QComboBox* level;
        QSpinBox* questions;
        QDoubleSpinBox* points;
        QLineEdit* instruction;
        QLabel* rows;       // what its rows hold: "4 lignes de 4"
        vx::Kind shownKind; // whose own instruction an untouched field shows
    };

    QWidget* buildSections();
    QWidget* buildHeader();
    QWidget* buildVersions();
    QLayout* buildListChoices(QWidget* box);
    // A choice of the class list changed: a file's names are read again.
    void listChoiceChanged();
    void showListPreview(const vx::ClassList& list);
    // The row of the pupils' adaptations (app/adaptationsdialog.cpp).
    QLayout* buildAdaptations(QWidget* box);
    void editAdaptations();
    void refreshAdaptations();
    void setSections(const std::vector<vx::TestSection>& sections, int current);
    std::vector<vx::TestSection> sections() const;
    void addRow(const vx::TestSection& section);
    void kindChanged(int row);
    // The row's calculations and levels as its kind has them.
    void fitToKind(Row& row, vx::Kind kind);
    // The level the current row shows, described.
    void describeCurrentLevel();
    int currentRow() const;
    void moveSection(int by);
    // Buttons, total, names and the versions to show, after any change.
    void refresh();
    void refreshVersions();
    // Says why a class list is refused, as the window says errors.
    void refuseList(const QString& message);
    void writeClicked();
    void showClicked();
    // The classes kept (evaluationclass.cpp): "Oublier cette classe…" in a
    // row of its own, and the box following the header's class.
    QLayout* buildClassRow();
    void classEdited();
    void forgetClicked();

    EvaluationHooks hooks_;
    std::vector<Row> rows_;

    QTableWidget* tblExercices;
    QPushButton* btnAjouter;
    QPushButton* btnSupprimer;
    QPushButton* btnMonter;
    QPushButton* btnDescendre;
    QLabel* lblTotal;
    QLabel* lblNiveau;
    QLineEdit* edtEvalTitre;
    QLineEdit* edtEvalClasse;
    QLineEdit* edtEvalDate;
    QLineEdit* edtEvalDuree;
    QCheckBox* ckbCalculatrice;
    QCheckBox* ckbSur20;
    QRadioButton* rbNombre;
    QSpinBox* spEvalVersions;
    QRadioButton* rbListe;
    QPlainTextEdit* memListe;
    QPushButton* btnOuvrirListe;
    QLabel* lblEleves;
    QComboBox* cbOrdreNoms;
    QComboBox* cbCodageListe;
    QLabel* lblApercu;
    // The list file read last, the text it put into the box and the names
    // it told apart.
    struct FileList {
        QString path;
        QString text;
        std::vector<std::string> toldApart;
    } fileList_;
    QCheckBox* ckbEvalRectoVerso;
    QCheckBox* ckbEvalGrosCaracteres;
    QPushButton* btnAdaptations;
    QLabel* lblAdaptations;
    vx::Adaptations adaptations_;
    QLineEdit* edtDossier;
    QPushButton* btnChoisirDossier;
    QComboBox* cbAfficher;
    QPushButton* btnAfficher;
    QPushButton* btnEcrire;
    QPushButton* btnFermer;
    QPushButton* btnOublierClasse;
    std::string shownClass_; // the class whose list the box holds
};

// "16 points", "1,5 point", "0,25 point": points in quarters, in French.
QString PointsInFrench(int quarters);
