/*
 * Holds registered controls to a band's right edge: registering one records its gap at the design
 * width and places it at once, and the event filter places them all again whenever the band is
 * resized.
 */
#include "app/anchors.h"

#include <QEvent>
#include <QWidget>

EdgeAnchors::EdgeAnchors(QWidget* band, int designWidth)
    : QObject(band), band_(band), designWidth_(designWidth) {
    band->installEventFilter(this);
}

void EdgeAnchors::anchorRight(QWidget* control) {
    // QRect::right() is left + width - 1, hence the last - 1: at a design width of 800, a control
    // at 700 and 80 wide has right() 779 and a gap of 20.
    anchors_.push_back({control, designWidth_ - control->geometry().right() - 1, false});
    place(anchors_.back());
}

void EdgeAnchors::stretch(QWidget* control) {
    anchors_.push_back({control, designWidth_ - control->geometry().right() - 1, true});
    place(anchors_.back());
}

void EdgeAnchors::place(const Anchor& a) const {
    const int right = band_->width() - a.rightGap; // one past the control's last column
    QRect g = a.control->geometry();
    if (a.stretches)
        g.setWidth(qMax(0, right - g.left()));
    else
        g.moveLeft(right - g.width());
    a.control->setGeometry(g);
}

bool EdgeAnchors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == band_ && event->type() == QEvent::Resize) {
        for (const Anchor& a : anchors_)
            place(a);
    }
    return QObject::eventFilter(watched, event);
}
