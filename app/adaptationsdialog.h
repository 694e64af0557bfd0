// "Adaptations…" of the evaluation dialog: for each pupil of the class list,
// whether the copy is in large print ("Gros caractères") and the share of
// each section's items it keeps ("Calculs gardés"). The copy keeps the code
// and the items of the pupil's version; only its print and its length
// change, so the other pupils' versions stay as they were.
//
// The controls, a row per pupil of tblAdaptations: ckbGros (large print)
// and cbGardes (the share kept).
#pragma once

#include "app/testcomposition.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QTableWidget;

namespace vx {

// The shares of items the dialog offers, in percent, the whole first.
inline constexpr int kOfferedPercents[] = {100, 75, 50};

} // namespace vx

class AdaptationsDialog : public QDialog {
    Q_OBJECT
public:
    // A row for each name (once, in the list's order), set as `adaptations`
    // has it.
    AdaptationsDialog(const std::vector<std::string>& names, const vx::Adaptations& adaptations,
                      QWidget* parent = nullptr);

    // The pupils whose copy is adapted, as the rows say now.
    vx::Adaptations adaptations() const;

    QTableWidget* table() const { return tblAdaptations; }

    // A pupil's row and its controls.
    struct Row {
        std::string name;
        QCheckBox* large;
        QComboBox* kept;
    };
    const std::vector<Row>& rows() const { return rows_; }

private:
    void addRow(const std::string& name, const vx::TestAdaptation& adaptation);

    std::vector<Row> rows_;
    QTableWidget* tblAdaptations;
};
