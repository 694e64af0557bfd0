#include "app/handediting.h"

#include "app/richpane.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

HandEditing::HandEditing(QWidget* window, RichPane* questions, RichPane* corrections)
    : window_(window), panes_{questions, corrections} {
    for (RichPane* pane : panes_)
        guard(pane);
}

void HandEditing::setOn(bool on) {
    on_ = on;
    for (RichPane* pane : panes_)
        pane->setReadOnly(!on_);
    for (RichPane* pane : panes_)
        pane->setTabChangesFocus(!on_);
}

void HandEditing::guard(RichPane* pane) {
    connect(pane, &RichPane::mousePressed, this, [this, pane] { guardSelection(pane); });
    connect(pane, &RichPane::mouseReleased, this, [this, pane] { guardSelection(pane); });
    connect(pane, &RichPane::mouseMoved, this, [this, pane](Qt::MouseButtons buttons) {
        if (buttons != Qt::NoButton)
            guardSelection(pane);
    });
    connect(pane, &RichPane::dragMoving, this, [this, pane](QDragMoveEvent* event) {
        if (!on_)
            event->ignore();
        guardSelection(pane);
    });
    connect(pane, &RichPane::dropped, this, [this, pane](QDropEvent* event) {
        if (!on_)
            event->ignore();
        guardSelection(pane);
    });
    // A selection made without the mouse (Ctrl+A, "Select All" of the
    // context menu) is guarded too.
    connect(pane, &QTextEdit::selectionChanged, this, [this, pane] {
        if (pane->textCursor().hasSelection())
            guardSelection(pane);
    });
}

void HandEditing::guardSelection(RichPane* pane) const {
    if (on_)
        return;
    // The caret goes to the position given by the caption's length, with
    // nothing selected, so no text stays selected with the mouse. The view
    // stays where the teacher scrolled it: moving the caret would otherwise
    // bring the top of the sheet back.
    const int end = qMax(0, pane->document()->characterCount() - 1);
    const int position = qMin(static_cast<int>(window_->windowTitle().size()), end);
    QTextCursor cursor = pane->textCursor();
    if (!cursor.hasSelection() && cursor.position() == position)
        return;
    const int x = pane->horizontalScrollBar()->value();
    const int y = pane->verticalScrollBar()->value();
    cursor.setPosition(position);
    pane->setTextCursor(cursor);
    pane->horizontalScrollBar()->setValue(x);
    pane->verticalScrollBar()->setValue(y);
}
