/*
 * Projects series of questions full screen, one at a time under a countdown, then their answers.
 * The show is in one of three phases, Question, Answer or End, moved by the keys and by
 * checkTime(), which two timers call: one repaints the shrinking bar, the other wakes at the
 * deadline. A change of what is displayed goes through changed(), which drops the cached scene;
 * scene() lays it out again at the next painting. Elapsed time is judged by comparing clock_ with
 * deadline_, so a late timer does not shift the count. Questions advance together on all panels.
 */
#include "app/flashshow.h"

#include "app/codedialog.h"
#include "app/flashtype.h"
#include "sheets/quiz.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string>

namespace {

using vx::FittingPixelSize;
using vx::FlashLine;
using vx::ItemMarkup;

// How often the bar is repainted while it empties: smooth to the eye.
constexpr int kRepaintMs = 33;
const QColor kBarColour(0x1f, 0x5f, 0xbf);
const QColor kTrackColour(0xe4, 0xe4, 0xe4);
const QColor kRuleColour(0xb0, 0xb0, 0xb0);

// The sizes of everything on the board, from the screen's height.
struct Metrics {
    int height;
    int margin;
    int corner;      // "3 / 10", the code
    int instruction; // preferred
    int floor;       // a question's smallest type
    int bar;         // the countdown bar's thickness
    int strip;       // the bottom strip: "Pause" and the bar, or the button
};

// Integer arithmetic with minimums for small windows. A height of 1080 gives margin 18, corner 30,
// instruction 54, bar 27 and strip 70 + 27 + 36 = 133; a height of 200 falls back to margin 6,
// corner 14, instruction 14 and bar 8.
Metrics MetricsOf(int height) {
    Metrics m{};
    m.height = height;
    m.margin = std::max(6, height / 60);
    m.corner = std::max(14, height / 36);
    m.instruction = std::max(m.corner, height / 20);
    m.floor = vx::FlashMinimumPixelSize(height);
    m.bar = std::max(8, height / 40);
    m.strip = m.instruction * 13 / 10 + m.bar + 2 * m.margin;
    return m;
}

// The panels' rectangles: one, two columns, or two by two.
std::vector<QRectF> PanelRects(const QRectF& area, int count) {
    const int columns = count <= 1 ? 1 : 2;
    // Rounds up, so 3 panels get 2 rows with the last place left empty. A count of 0 gives 0 rows,
    // hence the max() in the division below, and an empty list.
    const int rows = (count + columns - 1) / columns;
    std::vector<QRectF> rects;
    const double w = area.width() / columns;
    const double h = area.height() / std::max(1, rows);
    // Filled row by row: with 4 panels, index 3 has column 3 % 2 = 1 and row 3 / 2 = 1, the bottom
    // right.
    for (int i = 0; i < count; ++i)
        rects.emplace_back(area.left() + (i % columns) * w, area.top() + (i / columns) * h, w, h);
    return rects;
}

std::string Markup(const QString& text) {
    return ItemMarkup(text.toStdString());
}

std::string AnswerMarkup(const std::string& answer) {
    // Highlighted as the sheets' corrections highlight their answers.
    return "<cf=jaune> " + ItemMarkup(answer) + " <cf=auto>";
}

} // namespace

// What the board shows in the state it is in, laid out once: lines of
// markup at their places, and the rules between the rows of a table.
struct FlashScene {
    struct Placed {
        FlashLine line;
        // The top left corner of the line, in the widget's coordinates.
        QPointF at;
    };
    std::vector<Placed> lines;
    std::vector<QLineF> rules;
    // Kept apart from the lines because it is laid out with each scene but drawn while the show is
    // paused.
    std::optional<Placed> pause;
    // The smallest question type among the panels; 0 when the scene holds no question laid out
    // large, as with the answers' table.
    int questionPixelSize = 0;

    void add(FlashLine line, QPointF at) { lines.push_back({std::move(line), at}); }
    // Centred across `box` at `top`; gives its bottom.
    double addCentred(FlashLine line, const QRectF& box, double top) {
        // Measured before the line is moved into the list, after which it can no longer be asked.
        // A line wider than the box sticks out equally on both sides.
        const QSizeF size = line.size();
        const double bottom = top + size.height();
        add(std::move(line), {box.left() + (box.width() - size.width()) / 2, top});
        return bottom;
    }
};

namespace {

// The corners of a panel: its progress at the left, its code at the right;
// gives the bottom of their line.
double AddCorners(std::vector<FlashScene::Placed>& out, const QRectF& panel, const Metrics& m,
                  const QString& progress, const std::string& code) {
    FlashLine left(Markup(progress), m.corner);
    FlashLine right(ItemMarkup(code), m.corner);
    const double height = std::max(left.size().height(), right.size().height());
    const double top = panel.top() + m.margin;
    // The right line's place depends on its width, so it is computed before the line is moved
    // away.
    const QPointF rightAt(panel.right() - m.margin - right.size().width(), top);
    out.push_back({std::move(left), QPointF(panel.left() + m.margin, top)});
    out.push_back({std::move(right), rightAt});
    return top + height;
}

} // namespace

// `next` supplies other series and may be empty: the button then stays hidden and newSeries() does
// nothing. restart() comes last since it needs the clock, the timers and the button.
FlashShow::FlashShow(std::vector<vx::FlashSeries> panels, FlashShowOptions options,
                     std::function<std::vector<vx::FlashSeries>()> next, QWidget* parent)
    : QWidget(parent), options_(options), next_(std::move(next)), services_(DefaultServices()) {
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Questions flash"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt then does not clear the background, so paintEvent() has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    options_.seconds =
        std::clamp(options_.seconds, vx::kFlashSecondsRange.min, vx::kFlashSecondsRange.max);
    // The default clock counts milliseconds from here with QElapsedTimer; only differences between
    // its readings matter.
    steady_.start();
    clock_ = [this] { return steady_.elapsed(); };
    repaint_.setInterval(kRepaintMs);
    connect(&repaint_, &QTimer::timeout, this, &FlashShow::checkTime);
    // A single shot at the deadline ends the question on time even between two repaints.
    // checkTime() arms it again if it fires too early.
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    connect(&wake_, &QTimer::timeout, this, &FlashShow::checkTime);
    btnNouvelle = new QPushButton(QStringLiteral("Nouvelle série"), this);
    btnNouvelle->setObjectName(QStringLiteral("btnNouvelle"));
    // The keys stay the show's: Space on a focused button would press it.
    btnNouvelle->setFocusPolicy(Qt::NoFocus);
    btnNouvelle->hide();
    connect(btnNouvelle, &QPushButton::clicked, this, &FlashShow::newSeries);
    restart(std::move(panels));
}

// Defined here because FlashScene is complete in this file, which the destruction of scene_
// requires.
FlashShow::~FlashShow() = default;

void FlashShow::setServices(WindowServices services) {
    services_ = std::move(services);
}

// The screen and geometry are set before going full screen, so that the window fills the chosen
// screen; a null one leaves the choice to the window's present place. Focus is taken at the end
// for the keys to reach the show.
void FlashShow::showOn(QScreen* screen) {
    if (screen != nullptr) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
}

// Counts from 0. At the end it equals questions(), one past the last valid index, so it must not
// be used there to fetch a question.
int FlashShow::current() const {
    return index_;
}
bool FlashShow::paused() const {
    return paused_;
}
bool FlashShow::answerShown() const {
    return answerShown_;
}
bool FlashShow::atEnd() const {
    return phase_ == Phase::End;
}

// The shortest series sets the number, because all panels use the same index: series of 10, 10 and
// 8 questions give 8, and the last two of the longer ones are not shown.
int FlashShow::questions() const {
    if (panels_.empty())
        return 0;
    std::size_t n = panels_.front().questions.size();
    for (const vx::FlashSeries& s : panels_)
        n = std::min(n, s.questions.size());
    return static_cast<int>(n);
}

qint64 FlashShow::questionMs() const {
    return qint64{options_.seconds} * 1000;
}

qint64 FlashShow::now() const {
    return clock_();
}

void FlashShow::setClock(std::function<qint64()> clock) {
    clock_ = std::move(clock);
    // A deadline taken from the old clock means nothing on the new one, so the running question
    // gets its whole time again. A paused one needs nothing: left_ is a duration, and
    // togglePause() adds it to the new clock's time.
    if (phase_ == Phase::Question && !paused_) {
        deadline_ = now() + questionMs();
        armWake();
    }
}

// Zero outside the Question phase, which leaves the bar empty while an answer is displayed. A
// deadline already past also gives 0, not a negative time.
qint64 FlashShow::remainingMs() const {
    if (phase_ != Phase::Question)
        return 0;
    if (paused_)
        return left_;
    return std::max<qint64>(0, deadline_ - now());
}

// The answers' table goes in pages of rows large enough to read, shared
// evenly (12 answers are two pages of 6, not 10 and 2).
namespace {
// With more than two panels each has half the board's height, hence half the rows.
int RowsPerPage(std::size_t panels) {
    return panels > 2 ? 5 : 10;
}
// Rounds up: 11 answers on 4 panels make (11 + 4) / 5 = 3 pages. No question still makes one page,
// so callers can divide by the result.
int Pages(int questions, std::size_t panels) {
    return std::max(1, (questions + RowsPerPage(panels) - 1) / RowsPerPage(panels));
}
} // namespace

// How many steps next() can go through at the end: pages of the table, or one answer per step.
int FlashShow::endSteps() const {
    return options_.endAsTable ? Pages(questions(), panels_.size()) : std::max(1, questions());
}

void FlashShow::restart(std::vector<vx::FlashSeries> panels) {
    panels_ = std::move(panels);
    // Cleared before startQuestion(), which would otherwise begin the new series with its
    // countdown stopped.
    paused_ = false;
    if (questions() == 0)
        goToEnd();
    else
        startQuestion(0);
}

// Gives the question its full time, whether reached by the clock, by a key or by going back.
// During a pause the show stays paused, with that full time waiting in left_.
void FlashShow::startQuestion(int index) {
    phase_ = Phase::Question;
    index_ = index;
    endStep_ = 0;
    answerShown_ = false;
    btnNouvelle->hide();
    if (paused_) {
        left_ = questionMs();
    } else {
        deadline_ = now() + questionMs();
        armWake();
        // The repaint timer may have been stopped by the Answer or End phase, so it is started
        // again here.
        repaint_.start();
    }
    // The state is complete before the signal goes out, so a slot asking current() or
    // remainingMs() gets the new question's values.
    changed();
    emit questionStarted(index);
}

// Ends any pause as well, since there is no countdown left to resume, and stops both timers.
void FlashShow::goToEnd() {
    phase_ = Phase::End;
    index_ = questions();
    endStep_ = 0;
    answerShown_ = false;
    paused_ = false;
    repaint_.stop();
    wake_.stop();
    btnNouvelle->setVisible(static_cast<bool>(next_));
    changed();
    emit ended();
}

// Clamped to between 0 and one question's time, so a passed deadline fires at once and the value
// stays within the timer's int.
void FlashShow::armWake() {
    wake_.start(static_cast<int>(std::clamp<qint64>(deadline_ - now(), 0, questionMs())));
}

// Called by both timers. The clock decides, not the timer that fired: before the deadline the call
// merely repaints the bar.
void FlashShow::checkTime() {
    if (phase_ == Phase::Question && !paused_) {
        if (now() >= deadline_) {
            // One step, whatever the time since the deadline: a stalled loop
            // never skips a question, and the next one gets its whole time.
            emit timeUp(index_);
            // Here the show waits on the answer with both timers stopped, until next() or back()
            // is called.
            if (options_.answersAfterEach) {
                phase_ = Phase::Answer;
                answerShown_ = true;
                repaint_.stop();
                wake_.stop();
                changed();
            } else if (index_ + 1 < questions()) {
                startQuestion(index_ + 1);
            } else {
                goToEnd();
            }
        } else if (!wake_.isActive()) {
            // The wake timer fired but the clock has not reached the deadline, say 4 ms short: it
            // is armed again for those 4 ms.
            armWake();
        }
    }
    // Repaints without changed(), so the texts laid out are reused and just the bar differs.
    update();
}

// Leaves a question at once, even with time left or its answer not yet displayed. At the end it
// goes through the steps and stays on the last.
void FlashShow::next() {
    if (phase_ == Phase::End) {
        if (endStep_ + 1 < endSteps()) {
            ++endStep_;
            changed();
        }
    } else if (index_ + 1 < questions()) {
        startQuestion(index_ + 1);
    } else {
        goToEnd();
    }
}

// On the first question it starts that one over. From the first step of the end it returns to the
// last question; with no question at all it does nothing.
void FlashShow::back() {
    if (phase_ != Phase::End) {
        startQuestion(std::max(0, index_ - 1));
    } else if (endStep_ > 0) {
        --endStep_;
        changed();
    } else if (questions() > 0) {
        startQuestion(questions() - 1);
    }
}

void FlashShow::togglePause() {
    if (phase_ != Phase::Question)
        return;
    if (paused_) {
        paused_ = false;
        // The deadline moves by the length of the pause. With 12000 ms left, resuming at clock
        // time 90000 sets it to 102000.
        deadline_ = now() + left_;
        armWake();
        repaint_.start();
    } else {
        // Must be read before paused_ is set: once paused, remainingMs() gives back left_ itself,
        // the value of an earlier pause.
        left_ = remainingMs();
        paused_ = true;
        repaint_.stop();
        wake_.stop();
    }
    changed();
}

// Changes neither the phase nor the countdown, so an answer revealed early still leaves the bar
// running. At the end the answers are there already.
void FlashShow::toggleAnswer() {
    if (phase_ == Phase::End)
        return;
    answerShown_ = !answerShown_;
    changed();
}

// While the teacher answers a question of the show's, the countdown waits.
class FlashShow::Hold {
public:
    // held_ remembers whether this object made the pause. A show the teacher had paused beforehand
    // is left paused afterwards.
    explicit Hold(FlashShow* show)
        : show_(show), held_(show->phase_ == Phase::Question && !show->paused_) {
        if (held_)
            show_->togglePause();
    }
    ~Hold() {
        // The show may have moved on meanwhile. After restart() it is no longer paused, and
        // toggling would stop the new series, hence the tests on its present state.
        if (held_ && show_->paused_ && show_->phase_ == Phase::Question && !show_->leaving_)
            show_->togglePause();
    }
    // A copy would run the destructor twice for one pause.
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    FlashShow* show_;
    bool held_;
};

// The countdown resumes as soon as this returns, whatever the answer; the caller then acts on it.
bool FlashShow::confirm(const QString& question) {
    Hold hold(this);
    return services_.confirm(this, question);
}

void FlashShow::askCode() {
    // Lives until the method returns, so the countdown also waits while an error message is open.
    Hold hold(this);
    const QString typed =
        services_.askText(this, QStringLiteral("Refaire une série depuis son code"),
                          QStringLiteral("Code de la série :"));
    if (typed.trimmed().isEmpty())
        return;
    std::string why;
    const std::optional<vx::ParsedFlashCode> parsed = vx::ParseFlashCode(typed.toStdString(), &why);
    if (!parsed) {
        QString message =
            QStringLiteral("« %1 » n'est pas le code d'une série.").arg(QuotedTyped(typed));
        if (!why.empty())
            message += QLatin1Char(' ') + QString::fromStdString(why);
        services_.showError(this, message);
        return;
    }
    // The new series takes the notation of the one on the board; French serves when there is none.
    const vx::Notation notation = panels_.empty() ? vx::Notation::French : panels_.front().notation;
    vx::FlashSeries series;
    try {
        series = vx::GenerateFlash(parsed->code, notation);
    } catch (const std::exception&) {
        // The code was readable but its plan gives no series. The reason displayed comes from the
        // plan, not from the exception.
        const std::string fault = vx::FlashPlanFault(parsed->plan);
        services_.showError(
            this, QStringLiteral("Le code %1 ne donne aucune série. %2")
                      .arg(QString::fromStdString(parsed->code), QString::fromStdString(fault)));
        return;
    }
    // Whatever the number of panels before, the show goes on with this single series from its
    // first question.
    restart({std::move(series)});
}

// Asks first unless the show is at its end, where nothing would be interrupted. An empty result
// from next_ leaves the current series in place.
void FlashShow::newSeries() {
    if (!next_)
        return;
    if (phase_ != Phase::End && !confirm(QStringLiteral("Passer à une nouvelle série ?")))
        return;
    std::vector<vx::FlashSeries> panels = next_();
    if (!panels.empty())
        restart(std::move(panels));
}

void FlashShow::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Right:
    case Qt::Key_PageDown: // what a presenter's remote sends
        next();
        break;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        back();
        break;
    case Qt::Key_P:
        togglePause();
        break;
    case Qt::Key_A:
        toggleAnswer();
        break;
    case Qt::Key_N:
        newSeries();
        break;
    case Qt::Key_R:
        if (control)
            askCode();
        else
            QWidget::keyPressEvent(event);
        break;
    case Qt::Key_Escape:
        // Goes through closeEvent(), which may ask and refuse.
        close();
        break;
    default:
        // The base class leaves an unhandled key ignored, so Qt can offer it to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
}

void FlashShow::closeEvent(QCloseEvent* event) {
    // Leaving was already agreed: closing again neither asks nor emits left() a second time.
    if (leaving_) {
        event->accept();
        return;
    }
    if (phase_ != Phase::End && !confirm(QStringLiteral("Quitter la série en cours ?"))) {
        event->ignore();
        return;
    }
    // Set before the signal, so that a slot closing the window again takes the short way above.
    leaving_ = true;
    repaint_.stop();
    wake_.stop();
    event->accept();
    emit left();
}

void FlashShow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // All sizes come from the widget's height and width, so the scene has to be laid out again.
    changed();
}

// Call this after any change to what scene() reads. It destroys the lines, so the document
// pointers given by shownLines() end here.
void FlashShow::changed() {
    scene_.reset();
    update();
}

namespace {

// A question's place in a panel: its instruction, then the question (and
// its answer when shown) as large as the room allows, but at least a tenth
// of the screen's height; gives the question's type size.
int AddQuestion(FlashScene& scene, const QRectF& panel, double top, const Metrics& m,
                const vx::FlashQuestion& question, bool withAnswer) {
    const double width = panel.width() - 2 * m.margin;
    const QRectF box(panel.left() + m.margin, top, width, panel.bottom() - m.margin - top);
    const std::string instruction = ItemMarkup(question.instruction);
    const int instructionSize = FittingPixelSize(instruction, m.instruction, m.corner, width);
    const double belowInstruction =
        scene.addCentred(FlashLine(instruction, instructionSize), box, top + m.margin);

    const QRectF area(box.left(), belowInstruction + m.margin, width,
                      box.bottom() - belowInstruction - m.margin);
    // Two lines (the question, its answer under it) must fit the height.
    const int preferred =
        std::max(m.floor, std::min(m.height / 6, static_cast<int>(area.height() / 3)));
    const std::string q = ItemMarkup(question.item.q);
    // Chosen from the question alone, so its type stays the same when the answer appears. With a
    // height of 1080 and an area of 450, the preferred size is min(180, 150) = 150, unless m.floor
    // is larger.
    const int size = FittingPixelSize(q, preferred, m.floor, width);
    std::vector<FlashLine> lines;
    if (!withAnswer) {
        lines.emplace_back(q, size);
    } else {
        FlashLine both(q + " = " + AnswerMarkup(question.item.a), size);
        // Question and answer share a line when that fits the width; otherwise the answer goes
        // below, starting from the question's size and shrinking by itself if needed.
        if (both.size().width() <= width) {
            lines.push_back(std::move(both));
        } else {
            const std::string answer = "= " + AnswerMarkup(question.item.a);
            lines.emplace_back(q, size);
            lines.emplace_back(answer, FittingPixelSize(answer, size, m.floor, width));
        }
    }
    double height = 0;
    for (const FlashLine& line : lines)
        height += line.size().height();
    // Centres the lines as a block. When they are taller than the area they start at its top,
    // without overlapping the instruction.
    double y = area.top() + std::max(0.0, (area.height() - height) / 2);
    for (FlashLine& line : lines)
        y = scene.addCentred(std::move(line), area, y);
    return size;
}

struct TableCells {
    // Three lists of equal length, one entry per row of the page.
    std::vector<std::string> numbers, questions, answers;
};

// The widest cell of each column at that size.
std::array<double, 3> ColumnWidths(const TableCells& cells, int size) {
    std::array<double, 3> widths{};
    const std::vector<std::string>* columns[] = {&cells.numbers, &cells.questions, &cells.answers};
    for (std::size_t c = 0; c < 3; ++c)
        for (const std::string& cell : *columns[c])
            widths[c] = std::max(widths[c], FlashLine(cell, size).size().width());
    return widths;
}

// A page of the answers' table in a panel: rows of number, question, "="
// and answer, in type as large as the rows and the width allow.
void AddTable(FlashScene& scene, const QRectF& panel, double top, const Metrics& m,
              const vx::FlashSeries& series, int first, int count) {
    // The caller must keep first + count within the series; scene() shortens the last page for
    // this.
    TableCells cells;
    for (int i = first; i < first + count; ++i) {
        const vx::FlashQuestion& question = series.questions[static_cast<std::size_t>(i)];
        cells.numbers.push_back(std::to_string(question.number) + ".");
        cells.questions.push_back(ItemMarkup(question.item.q));
        cells.answers.push_back(AnswerMarkup(question.item.a));
    }
    const double width = panel.width() - 2 * m.margin;
    const double rowHeight = (panel.bottom() - m.margin - top) / std::max(1, count);
    // Six tenths of a row leave room between lines: rows of 90 give 54, below the cap of 1080 / 12
    // = 90.
    int size = std::max(6, std::min(m.height / 12, static_cast<int>(rowHeight * 0.6)));
    std::array<double, 3> widths{};
    for (;;) {
        widths = ColumnWidths(cells, size);
        // The three sizes added are the gaps: one after the number, a half before the equals sign
        // and one and a half from there to the answer.
        const double total = widths[0] + widths[1] + widths[2] + 3.0 * size;
        if (total <= width || size <= 6)
            break;
        // Scales by the excess: size 60 needing 1200 of 900 becomes 45. Widths do not follow the
        // size exactly, so the loop measures again; size - 1 guarantees progress, and 6 ends it.
        size = std::max(6, std::min(size - 1, static_cast<int>(size * width / total)));
    }
    const double gap = size;
    const double left =
        panel.left() + m.margin + (width - (widths[0] + widths[1] + widths[2] + 3 * gap)) / 2;
    for (int r = 0; r < count; ++r) {
        const double y = top + r * rowHeight;
        FlashLine number(cells.numbers[static_cast<std::size_t>(r)], size);
        FlashLine question(cells.questions[static_cast<std::size_t>(r)], size);
        FlashLine answer(cells.answers[static_cast<std::size_t>(r)], size);
        const double lineTop = y + (rowHeight - question.size().height()) / 2;
        const double equalsLeft = left + widths[0] + gap + widths[1] + gap / 2;
        // Numbers are aligned on their right, so the points of "9." and "10." stand under each
        // other.
        const double numberLeft = left + widths[0] - number.size().width();
        scene.add(std::move(number), {numberLeft, lineTop});
        scene.add(std::move(question), {left + widths[0] + gap, lineTop});
        scene.add(FlashLine("=", size), {equalsLeft, lineTop});
        scene.add(std::move(answer), {equalsLeft + 1.5 * gap, lineTop});
        if (r > 0)
            scene.rules.emplace_back(panel.left() + m.margin, y, panel.right() - m.margin, y);
    }
}

} // namespace

// Lays the board out on first use and keeps it until changed(). It also places the button and
// updates questionPixelSize_, so these follow the scene.
const FlashScene& FlashShow::scene() {
    if (scene_)
        return *scene_;
    scene_ = std::make_unique<FlashScene>();
    FlashScene& scene = *scene_;
    const Metrics m = MetricsOf(height());
    const QRectF board(0, 0, width(), height() - m.strip);
    const std::vector<QRectF> rects = PanelRects(board, static_cast<int>(panels_.size()));
    const int n = questions();
    const int pages = Pages(n, panels_.size());
    // Rounds up to share the rows: 11 answers on 3 pages give 4 per page, shown as 4, 4 and 3.
    const int rows = (n + pages - 1) / pages;
    scene.questionPixelSize = 0;
    for (std::size_t p = 0; p < panels_.size(); ++p) {
        const vx::FlashSeries& series = panels_[p];
        const QRectF& panel = rects[p];
        QString progress;
        if (phase_ != Phase::End)
            progress = QStringLiteral("%1 / %2").arg(index_ + 1).arg(n);
        else if (!options_.endAsTable)
            progress = QStringLiteral("Réponses %1 / %2").arg(endStep_ + 1).arg(n);
        else
            progress = pages > 1 ? QStringLiteral("Réponses %1 / %2").arg(endStep_ + 1).arg(pages)
                                 : QStringLiteral("Réponses");
        const double top = AddCorners(scene.lines, panel, m, progress, series.code);
        if (n == 0) {
            scene.addCentred(FlashLine("Aucune question", m.instruction), panel, top + m.margin);
            continue;
        }
        int size = 0;
        if (phase_ != Phase::End) {
            size = AddQuestion(scene, panel, top, m,
                               series.questions[static_cast<std::size_t>(index_)], answerShown_);
        } else if (!options_.endAsTable) {
            size = AddQuestion(scene, panel, top, m,
                               series.questions[static_cast<std::size_t>(endStep_)], true);
        } else {
            // The last page takes what remains: at step 2 with 4 rows of 11, first is 8 and min(4,
            // 3) = 3.
            const int first = endStep_ * rows;
            AddTable(scene, panel, top + m.margin, m, series, first, std::min(rows, n - first));
        }
        if (size > 0)
            scene.questionPixelSize =
                scene.questionPixelSize == 0 ? size : std::min(scene.questionPixelSize, size);
    }
    // The first panel needs no line. With four, index 1 adds the upper vertical, index 2 the
    // horizontal across the board and index 3 the lower vertical.
    for (std::size_t p = 1; p < rects.size(); ++p) {
        // The parting lines: each panel's left edge, and the top of the second row.
        if (rects[p].left() > board.left())
            scene.rules.emplace_back(rects[p].left(), rects[p].top(), rects[p].left(),
                                     rects[p].bottom());
        if (rects[p].top() > board.top() && rects[p].left() == board.left())
            scene.rules.emplace_back(board.left(), rects[p].top(), board.right(), rects[p].top());
    }
    FlashLine pause("<b>Pause", m.instruction);
    const QSizeF pauseSize = pause.size();
    scene.pause = FlashScene::Placed{std::move(pause), QPointF((width() - pauseSize.width()) / 2,
                                                               board.bottom() + m.margin / 2)};
    // A scene without a large question, such as the table, leaves the last size in place.
    if (scene.questionPixelSize > 0)
        questionPixelSize_ = scene.questionPixelSize;
    // The font depends on the board's height, so the button is styled and measured before it is
    // centred in the bottom strip.
    btnNouvelle->setStyleSheet(QStringLiteral("font-size: %1px; padding: %2px %3px;")
                                   .arg(m.corner)
                                   .arg(m.margin / 2)
                                   .arg(m.margin * 2));
    btnNouvelle->adjustSize();
    btnNouvelle->move((width() - btnNouvelle->width()) / 2,
                      static_cast<int>(board.bottom() + (m.strip - btnNouvelle->height()) / 2));
    return scene;
}

// The pointers refer to documents inside the cached scene: use them before the show next changes
// or is resized.
std::vector<FlashShow::ShownLine> FlashShow::shownLines() {
    std::vector<ShownLine> out;
    const FlashScene& s = scene();
    for (const FlashScene::Placed& placed : s.lines)
        out.push_back({QRectF(placed.at, placed.line.size()), &placed.line.document()});
    if (paused_ && s.pause)
        out.push_back({QRectF(s.pause->at, s.pause->line.size()), &s.pause->line.document()});
    return out;
}

void FlashShow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Every pixel is covered, as the opaque paint attribute demands.
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    const FlashScene& s = scene();
    painter.setPen(QPen(kRuleColour, 1));
    for (const QLineF& rule : s.rules)
        painter.drawLine(rule);
    for (const FlashScene::Placed& placed : s.lines)
        placed.line.draw(painter, placed.at);
    const Metrics m = MetricsOf(height());
    if (phase_ != Phase::End) {
        const QRectF track(0, height() - m.bar - m.margin, width(), m.bar);
        painter.fillRect(track, kTrackColour);
        // With 12000 of 30000 ms left the part is 0.4, and the bar shrinks towards the left edge.
        // In the Answer phase it is 0 and the bare track remains.
        const double part = static_cast<double>(remainingMs()) / static_cast<double>(questionMs());
        painter.fillRect(QRectF(track.left(), track.top(), track.width() * part, track.height()),
                         kBarColour);
    }
    if (paused_ && s.pause)
        s.pause->line.draw(painter, s.pause->at);
}
