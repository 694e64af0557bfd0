// Questions flash at the board: the series shown full screen, one question
// at a time in type sized to the screen, the kind's instruction above it,
// "3 / 10" and the series' code in the corners, a countdown bar that empties
// across the bottom; then the answers, in a table or one by one. The screen
// may be split in 2 or 4 panels, each its own series, under one countdown.
//
// Keys: Space or → next, ← back (that question's time again), P pause and
// go on, A show or hide this answer, Esc leave (a question first while the
// series is not over), Ctrl+R a series again from its code, N the next
// class's series.
//
// The countdown reads a monotonic clock against the question's deadline:
// the repaint timer only shows it, so a busy machine may paint late but
// never gives a question more or less time than the setting, and at zero
// the show moves on by one step, however long the event loop was held.
#pragma once

#include "app/desktopservices.h"
#include "sheets/flash.h"

#include <QElapsedTimer>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QTextDocument;
class QScreen;
// What the board shows in one state, laid out (app/flashshow.cpp).
struct FlashScene;

struct FlashShowOptions {
    int seconds = vx::kFlashSecondsRange.value;
    bool answersAfterEach = false; // else all at the end
    bool endAsTable = true;        // at the end: all answers in a table, else one by one
};

class FlashShow : public QWidget {
    Q_OBJECT
public:
    // `panels`: 1, 2 or 4 series shown side by side (the same length). `next` gives the series for
    // the next class (same plan, new codes) when the teacher asks for one; may be empty.
    FlashShow(std::vector<vx::FlashSeries> panels, FlashShowOptions options,
              std::function<std::vector<vx::FlashSeries>()> next = {}, QWidget* parent = nullptr);
    ~FlashShow() override;

    // Full screen on that screen (the dialog chooses: the second screen when there is one, else the
    // primary).
    void showOn(QScreen* screen);
    // For tests and the dialog: where it is.
    int current() const; // 0-based question index shown, or questions() at the end
    bool paused() const;
    bool answerShown() const;
    bool atEnd() const;

    // Questions of the series shown (the shortest panel's, should they differ).
    int questions() const;
    const std::vector<vx::FlashSeries>& panels() const { return panels_; }
    // The countdown of the question shown, in milliseconds: its time left
    // and the setting.
    qint64 remainingMs() const;
    qint64 questionMs() const;
    // At the end: the answer shown one by one (0-based), or the table's page.
    int endStep() const { return endStep_; }
    int endSteps() const;
    // The size in pixels of the question's type as last laid out.
    int questionPixelSize() const { return questionPixelSize_; }

    // The questions and messages it asks (the window's, or a test's).
    void setServices(WindowServices services);
    // Milliseconds of a monotonic clock; by default the show's own steady
    // one. A test's clock: the countdown of the question shown starts again
    // on it.
    void setClock(std::function<qint64()> clock);
    // What the timers call: reads the clock and, at zero, moves on one step.
    void checkTime();
    // For tests: each line on the board as laid out, where it stands.
    struct ShownLine {
        QRectF box;
        const QTextDocument* document;
    };
    std::vector<ShownLine> shownLines();

signals:
    void left(); // the teacher left (Esc, confirmed if the series was not over)
    // A question's countdown starts: the question comes, or comes again.
    void questionStarted(int index);
    // The countdown of a question reached zero.
    void timeUp(int index);
    // The answers come.
    void ended();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Phase {
        Question, // the countdown runs (or is paused)
        Answer,   // "after each": the time is up, the answer is shown
        End,      // the answers
    };
    class Hold;

    void startQuestion(int index);
    void goToEnd();
    void next();
    void back();
    void togglePause();
    void toggleAnswer();
    void askCode();
    void newSeries();
    void restart(std::vector<vx::FlashSeries> panels);
    void armWake();
    qint64 now() const;
    bool confirm(const QString& question);
    void changed();
    const FlashScene& scene();

    std::vector<vx::FlashSeries> panels_;
    FlashShowOptions options_;
    std::function<std::vector<vx::FlashSeries>()> next_;
    WindowServices services_;

    Phase phase_ = Phase::Question;
    int index_ = 0;
    int endStep_ = 0;
    bool paused_ = false;
    bool answerShown_ = false;
    bool leaving_ = false;
    QElapsedTimer steady_;
    std::function<qint64()> clock_;
    qint64 deadline_ = 0; // on clock_, while the countdown runs
    qint64 left_ = 0;     // while paused
    QTimer repaint_;      // the bar's progress on screen, nothing else
    QTimer wake_;         // at the deadline, so that zero is seen on time
    QPushButton* btnNouvelle;
    std::unique_ptr<FlashScene> scene_;
    int questionPixelSize_ = 0;
};
