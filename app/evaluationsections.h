// The composer's table ("Exercices"): a row per section of the test with its
// kind, level, calculations, points per calculation, instruction and the rows
// its calculations take; the buttons that add, remove and move a section;
// under it what the current row's level holds and the test's total. The
// total depends on the header too (the scale), so the dialog works it out
// and the table only shows it.
//
// The controls of a row (tblExercices): cbExercice, cbNiveau, spQuestions
// (calculations), spPoints (points per calculation), edtConsigne, lblLignes
// (the rows they take). lblNiveau says what the current row's level holds.
#pragma once

#include "app/composertexts.h"
#include "sheets/evaluation.h"

#include <QGroupBox>

#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class SectionsEditor : public QGroupBox {
    Q_OBJECT
public:
    explicit SectionsEditor(QWidget* parent);

    // The rows anew, `current` (brought within them) chosen.
    void setSections(const std::vector<vx::TestSection>& sections, int current);
    // The sections as the rows say now; an instruction left as the kind's
    // own is kept as none, so that it follows the kind.
    std::vector<vx::TestSection> sections() const;

    QTableWidget* table() const { return tblExercices; }

    // The total under the table, in red when the points cannot be shared.
    void showTotal(const vx::CompositionTotal& total);
    QString totalText() const;

    void addSection();
    void removeSection();
    void moveSectionUp();
    void moveSectionDown();

signals:
    // A section or the current row changed: the total is said anew.
    void changed();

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

    void buildTable();
    void fitColumns();
    QLayout* buildButtons();
    void addRow(const vx::TestSection& section);
    Row makeRow(const vx::TestSection& section);
    void kindChanged(int row);
    // The row's calculations and levels as its kind has them.
    static void fitToKind(Row& row, vx::Kind kind);
    // The level the current row shows, described.
    void describeCurrentLevel();
    int currentRow() const;
    void moveSection(int by);
    // Buttons, the rows' texts and the level, after any change.
    void refresh();

    std::vector<Row> rows_;

    QTableWidget* tblExercices;
    QPushButton* btnAjouter;
    QPushButton* btnSupprimer;
    QPushButton* btnMonter;
    QPushButton* btnDescendre;
    QLabel* lblTotal;
    QLabel* lblNiveau;
};
