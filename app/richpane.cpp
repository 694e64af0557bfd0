#include "app/richpane.h"

#include "output/markupdocument.h"
#include "output/sheetlayout.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextDocument>

RichPane::RichPane(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    viewport()->setMouseTracking(true);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (loading_)
            return;
        emit contentChanged();
        emit editedByHand();
    });
}

void RichPane::loadSheet(const vx::Sheet& sheet, vx::Side side, const vx::SheetStyle& style) {
    QTextDocument* fresh = vx::SheetDocument(sheet, side, style).release();
    fresh->setParent(this);
    style_ = style;
    show(fresh);
}

void RichPane::show(QTextDocument* fresh) {
    // The document is built off screen and then put in place whole: building
    // it inside the pane would lay it out again after every piece.
    // A document without a page size is not laid out: the pane lays it out
    // once, at its own width, instead of once when it takes the document and
    // again when it sets that width.
    fresh->setPageSize(QSizeF(0, 0));
    // The pane's first document belongs to the text control, which deletes
    // it when replaced; those made here belong to the pane.
    QTextDocument* old = document();
    const bool ours = old->parent() == this;
    loading_ = true;
    setDocument(fresh);
    loading_ = false;
    if (ours)
        delete old;
    emit contentChanged();
}

void RichPane::keyPressEvent(QKeyEvent* event) {
    // A new paragraph, made here: the text control refuses one on an empty
    // line of fixed height, which every line of a sheet has.
    if (!isReadOnly() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        QTextCursor cursor = textCursor();
        cursor.insertBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    // Typing over a selection takes the format of its first character, as a
    // word processor does: a new value typed over a highlighted answer stays
    // highlighted. (The text control would take the format of the character
    // before the selection.)
    QTextCursor cursor = textCursor();
    const QString typed = event->text();
    if (!isReadOnly() && cursor.hasSelection() && !typed.isEmpty() && typed.front().isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QTextCursor first(document());
        first.setPosition(cursor.selectionStart() + 1);
        const QTextCharFormat format = first.charFormat();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertText(typed, format);
        cursor.endEditBlock();
        setTextCursor(cursor);
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void RichPane::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (!extraActions_.isEmpty()) {
        menu->addSeparator();
        menu->addActions(extraActions_);
    }
    menu->setToolTipsVisible(true);
    menu->exec(event->globalPos());
}

void RichPane::mousePressEvent(QMouseEvent* event) {
    QTextEdit::mousePressEvent(event);
    emit mousePressed();
}

void RichPane::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    emit mouseReleased();
}

void RichPane::mouseDoubleClickEvent(QMouseEvent* event) {
    QTextEdit::mouseDoubleClickEvent(event);
    emit mousePressed();
}

void RichPane::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    emit mouseMoved(event->buttons());
}

void RichPane::dragEnterEvent(QDragEnterEvent* event) {
    QTextEdit::dragEnterEvent(event);
    emit dragMoving(event);
}

void RichPane::dragMoveEvent(QDragMoveEvent* event) {
    QTextEdit::dragMoveEvent(event);
    emit dragMoving(event);
}

void RichPane::dropEvent(QDropEvent* event) {
    emit dropped(event);
    if (event->isAccepted())
        QTextEdit::dropEvent(event);
}
