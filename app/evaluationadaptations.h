// The row of the pupils' adaptations in the graded-test dialog: the button
// "Adaptations…" (AdaptationsDialog), open while the versions go by a sound
// class list, and how many copies of the list's pupils are adapted. Pupils
// no longer in the list keep theirs, should they come back.
//
// The controls: btnAdaptations, lblAdaptations.
#pragma once

#include "app/testcomposition.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLayout;
class QPushButton;
class QWidget;

class AdaptationsRow : public QObject {
    Q_OBJECT
public:
    // `pupils` gives the names of the versions when they go by a class list
    // that holds some, else none.
    AdaptationsRow(QWidget* box, std::function<std::vector<std::string>()> pupils);
    QLayout* layout() const { return layout_; }

    const vx::Adaptations& adaptations() const { return adaptations_; }
    void setAdaptations(const vx::Adaptations& adaptations);

    // The button and the count, after the list changed.
    void refresh();

private:
    void edit();

    std::function<std::vector<std::string>()> pupils_;
    vx::Adaptations adaptations_;
    QPushButton* btnAdaptations;
    QLabel* lblAdaptations;
    QLayout* layout_;
};
