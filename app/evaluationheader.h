// The header of a graded test ("En-tête"): title, class, date, duration, the
// calculator allowed or not, and the total scaled to 20 or left as it is.
//
// The controls: edtEvalTitre, edtEvalClasse, edtEvalDate, edtEvalDuree,
// ckbCalculatrice, ckbSur20 ("Noter sur 20": the points scaled to 20).
#pragma once

#include "sheets/evaluation.h"

#include <QGroupBox>

#include <string>

class QCheckBox;
class QLineEdit;

class TestHeaderBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TestHeaderBox(QWidget* parent);

    void setHeader(const vx::TestHeader& header);
    // The fields the box holds into `header`, trimmed; the others stay.
    void fillIn(vx::TestHeader& header) const;
    // The class as typed, trimmed.
    std::string className() const;

signals:
    // The calculator or the scale changed: the draw and the total differ.
    void markingChanged();
    // The teacher left the class field.
    void classEdited();

private:
    QLineEdit* edtEvalTitre;
    QLineEdit* edtEvalClasse;
    QLineEdit* edtEvalDate;
    QLineEdit* edtEvalDuree;
    QCheckBox* ckbCalculatrice;
    QCheckBox* ckbSur20;
};
