#include "app/richpane.h"

#include "markup/markup.h"
#include "output/rtfreader.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextDocument>

RichPane::RichPane(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    viewport()->setMouseTracking(true);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!loading_)
            emit contentChanged();
    });
}

void RichPane::loadRtf(const QByteArray& rtf) {
    // The document is built off screen and then put in place whole: building
    // it inside the pane would lay it out again after every piece.
    auto* fresh = new QTextDocument(this);
    vx::ReadRtf(rtf, fresh);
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

void ShowMarkup(RichPane* pane, std::string_view markup) {
    const std::string rtf = vx::MarkupToRtf(markup);
    pane->loadRtf(QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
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
