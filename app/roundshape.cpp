/*
 * Paints a red rounded rectangle that follows the widget's current size.
 */
#include "app/roundshape.h"

#include <QPainter>

RoundShape::RoundShape(QWidget* parent) : QWidget(parent) {}

void RoundShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::red);
    p.setBrush(Qt::red);
    const qreal radius = qMin(width(), height()) / 4.0;
    // Half a pixel inward on each side keeps the one-pixel outline from being cut at the widget's
    // edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
