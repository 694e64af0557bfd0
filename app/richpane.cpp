#include "app/richpane.h"

#include "markup/markup.h"
#include "output/rtfreader.h"

#include <QMouseEvent>

RichPane::RichPane(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    viewport()->setMouseTracking(true);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!loading_)
            emit contentChanged();
    });
}

void RichPane::loadRtf(const QByteArray& rtf) {
    loading_ = true;
    vx::ReadRtf(rtf, document());
    loading_ = false;
    emit contentChanged();
}

void ShowMarkup(RichPane* pane, std::string_view markup) {
    const std::string rtf = vx::MarkupToRtf(markup);
    pane->loadRtf(QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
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
