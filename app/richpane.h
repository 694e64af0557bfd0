// A rich-text pane that takes a sheet as its whole content, and
// reports the mouse and drag events the window guards while hand editing is off.
#pragma once

#include "output/sheetlayout.h"

#include <QTextEdit>

#include <string_view>

class RichPane : public QTextEdit {
    Q_OBJECT
public:
    explicit RichPane(QWidget* parent = nullptr);

    // Actions of the window offered below the editing ones in the pane's
    // context menu.
    void setExtraActions(const QList<QAction*>& actions) { extraActions_ = actions; }
    const QList<QAction*>& extraActions() const { return extraActions_; }

    // Replaces the whole content, read-only or not, by one side of a sheet,
    // laid out in `style` (SheetDocument). Raises textChanged, and
    // contentChanged once.
    void loadSheet(const vx::Sheet& sheet, vx::Side side, const vx::SheetStyle& style);
    // The style of the sheet last loaded; the design style before the first.
    const vx::SheetStyle& sheetStyle() const { return style_; }

signals:
    // The content changed: typed by hand, or loaded whole. A load raises it
    // once, not once per piece of the document.
    void contentChanged();
    // The content changed by hand (typing, pasting, deleting), not by a load.
    void editedByHand();
    void mousePressed();
    void mouseReleased();
    void mouseMoved(Qt::MouseButtons buttons);
    // A drag passing over; a slot may call ignore() on it to refuse the drop.
    void dragMoving(QDragMoveEvent* event);
    void dropped(QDropEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Puts a document built off screen in place of the content.
    void show(QTextDocument* fresh);

    bool loading_ = false;
    QList<QAction*> extraActions_;
    vx::SheetStyle style_;
};
