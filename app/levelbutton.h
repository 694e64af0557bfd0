// "Niveau": how hard the items of the exercise sheets made next are, 1
// "Facile", 2 "Standard" or 3 "Approfondi". It sits in the narrow room
// between the last exercise button and the table's: a button showing the
// level's digit, whose menu lists the levels and whose tip says what each
// level holds for a kind.
#pragma once

#include "sheets/kinds.h"

#include <QToolButton>

class QActionGroup;

class LevelButton : public QToolButton {
    Q_OBJECT
public:
    explicit LevelButton(QWidget* parent = nullptr);

    int value() const { return value_; }
    // A level of vx::kLevelRange; anything else leaves the button as it is.
    void setValue(int level);

    // The tip and the menu's tips: what each level holds for `kind`.
    void describe(vx::Kind kind);

signals:
    void valueChanged(int level);

private:
    int value_;
    QActionGroup* levels_;
};
