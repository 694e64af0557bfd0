// The graded-test dialog's side of the classes kept between runs: the box of
// the class list follows the class of the header, and "Oublier cette
// classe…" (btnOublierClasse) forgets a class's list and the set written for
// it. The window keeps and forgets them (EvaluationHooks).
#pragma once

#include "app/evaluationhooks.h"

#include <QObject>

#include <string>

class QLayout;
class QPushButton;
class QWidget;
class TestHeaderBox;
class VersionsBox;

class ClassFollower : public QObject {
    Q_OBJECT
public:
    // The button's row, in `dialog`.
    ClassFollower(QWidget* dialog, TestHeaderBox* header, VersionsBox* versions,
                  const EvaluationHooks& hooks);
    QLayout* row() const { return row_; }
    // Follows `header`'s class with `versions`' list from now on, the box
    // holding the list of the class the header names now.
    void follow();

private:
    // The class of the header changed, or may have.
    void classEdited();
    void forgetClicked();

    QWidget* dialog_;
    TestHeaderBox* header_;
    VersionsBox* versions_;
    decltype(EvaluationHooks::switchClass) switchClass_;
    decltype(EvaluationHooks::forgetClass) forgetClass_;
    std::string shownClass_; // the class whose list the box holds
    QPushButton* btnOublierClasse;
    QLayout* row_;
};
