// Hand editing of the two panes, switched by "Edite": while it is off the
// panes are read-only, Tab leaves them, and no text stays selected (the
// mouse, a drag, Ctrl+A): what a teacher copies out of a pane is what they
// meant to edit in it.
#pragma once

#include <QObject>

class QWidget;
class RichPane;

class HandEditing : public QObject {
    Q_OBJECT
public:
    // `window`: whose caption's length places the caret of a guarded pane.
    HandEditing(QWidget* window, RichPane* questions, RichPane* corrections);

    bool on() const { return on_; }
    void setOn(bool on);

private:
    void guard(RichPane* pane);
    void guardSelection(RichPane* pane) const;

    QWidget* window_;
    RichPane* panes_[2];
    bool on_ = false;
};
