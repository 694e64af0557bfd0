// The rows of a mix of "Questions flash…" (tblFlash): a row per section with
// its kind, level and count of questions, the buttons that add and remove a
// row, and under them what the current row's level holds, as the composer's
// sections have them.
//
// The controls of a row: cbFlashExercice, cbFlashNiveau, spFlashNombre.
// lblFlashNiveau says what the current row's level holds.
#pragma once

#include "sheets/flash.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

class FlashMixEditor : public QWidget {
    Q_OBJECT
public:
    explicit FlashMixEditor(QWidget* parent);

    // The rows anew, the first chosen.
    void setSections(const std::vector<vx::FlashSection>& sections);
    std::vector<vx::FlashSection> sections() const;

    QTableWidget* table() const { return tblFlash; }

    void addSection();
    void removeSection();
    // A control of the mix's own beside the buttons.
    void addToButtons(QWidget* control);

signals:
    void changed();

private:
    struct Row {
        QComboBox* kind;
        QComboBox* level;
        QSpinBox* count;
    };

    void buildTable();
    QLayout* buildButtons();
    void addRow(const vx::FlashSection& section);
    void describeCurrentLevel();
    int currentRow() const;
    // Buttons and the level's text, after any change.
    void refresh();

    std::vector<Row> rows_;
    QTableWidget* tblFlash;
    QPushButton* btnFlashAjouter;
    QPushButton* btnFlashSupprimer;
    QLabel* lblFlashNiveau;
    QHBoxLayout* buttons_;
};
