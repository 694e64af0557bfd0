#include "app/notice.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>

Notice::Notice(QWidget* pane) : QLabel(pane), pane_(pane) {
    setObjectName(QStringLiteral("lblAvis"));
    setTextFormat(Qt::PlainText); // file names may hold "<"
    setWordWrap(true);
    setFocusPolicy(Qt::NoFocus);
    setMargin(4);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(221, 243, 221));
    pal.setColor(QPalette::WindowText, QColor(0, 64, 0));
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Cliquer pour fermer"));
    hide();
    timer_.setSingleShot(true);
    timer_.setInterval(kDuration);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
    // The viewport takes its size after the pane: its own resize says
    // where the text now ends.
    watched_ = pane_;
    if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(pane_))
        watched_ = scrollArea->viewport();
    watched_->installEventFilter(this);
}

void Notice::say(const QString& text) {
    message_ = text;
    // A long path has no blank where a line may break: it may break after
    // each folder.
    QString shown = text;
    shown.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    setText(shown);
    place();
    raise();
    show();
    timer_.start();
}

void Notice::place() {
    // Over the bottom of the pane's text, clear of its scroll bar.
    QRect area = pane_->rect();
    if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(pane_))
        area = scrollArea->viewport()->geometry();
    const int height = std::min(heightForWidth(area.width()), area.height());
    setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
}

bool Notice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_ && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

void Notice::mousePressEvent(QMouseEvent* event) {
    hide();
    event->accept();
}
