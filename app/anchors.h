// Keeps controls placed at fixed pixel positions inside a band attached to
// the band's right edge: a right-anchored control keeps its distance to the
// right edge, a stretching one keeps both distances and so widens.
#pragma once

#include <QObject>
#include <QVector>

class QWidget;

class EdgeAnchors : public QObject {
    Q_OBJECT
public:
    // designWidth: the band's width the controls' positions were laid out for.
    EdgeAnchors(QWidget* band, int designWidth);

    void anchorRight(QWidget* control);
    void stretch(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Anchor {
        QWidget* control;
        int rightGap; // distance from the control's right edge to the band's
        bool stretches;
    };
    void place(const Anchor& anchor) const;

    QWidget* band_;
    int designWidth_;
    QVector<Anchor> anchors_;
};
