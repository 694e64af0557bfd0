// A word about work done (the files written and where, the copies sent and
// to which printer), shown over the bottom of a pane: it takes no focus,
// moves no control and asks for no click. It goes by itself after a few
// seconds, at the teacher's next action, or at a click on it.
#pragma once

#include <QLabel>
#include <QTimer>

class Notice : public QLabel {
    Q_OBJECT
public:
    // How long a notice stays, in ms: time to read a folder's path.
    static constexpr int kDuration = 10000;

    // Shown over the bottom of `pane`, whose size it follows.
    explicit Notice(QWidget* pane);

    // Shows `text` for the duration, in place of any earlier notice.
    void say(const QString& text);
    // The text last said, as given.
    const QString& message() const { return message_; }
    int duration() const { return timer_.interval(); }
    void setDuration(int ms) { timer_.setInterval(ms); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void place();

    QWidget* pane_;
    QWidget* watched_; // the pane, or its viewport for a scroll area
    QTimer timer_;
    QString message_;
};
