// The Unix signals that ask a program to end: SIGTERM (a logout, a shutdown,
// kill), SIGINT (Ctrl+C in the terminal it was started from) and SIGHUP (that
// terminal closed). Caught and handed to the event loop as a Qt signal, so
// that the program ends as it does when the teacher closes its window.
#pragma once

#include <QObject>

#include <csignal>
#include <iterator>

#include <signal.h>

class QSocketNotifier;

namespace vx {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Catches the signals from now on, all but those the program was started
    // to ignore (nohup, a background job of a script). One at a time; when
    // no pipe can be made, the signals keep ending the program at once.
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the signals back the action they had.
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    // In the event loop, once for each signal received.
    void received(int signalNumber);

private:
    void readPipe();

    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    QSocketNotifier* notifier_ = nullptr;
    int pipe_[2] = {-1, -1};
    struct sigaction previous_[std::size(kSignals)] = {};
    bool caught_[std::size(kSignals)] = {};
};

} // namespace vx
