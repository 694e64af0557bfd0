// The questions flash show, offscreen: its keys, its countdown on a clock
// of the test's, what the board shows (the questions in order, the answers'
// table against the items), the size of the type, leaving and the series
// again from a code or for the next class.
#include "app/flashshow.h"
#include "app/flashtype.h"
#include "sheets/flash.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

vx::FlashSeries Series(const std::string& code, const Items& items,
                       const std::string& instruction = "Calculer") {
    vx::FlashSeries series;
    series.code = code;
    int number = 0;
    for (const auto& [q, a] : items) {
        vx::FlashQuestion question;
        question.number = ++number;
        question.instruction = instruction;
        question.item = {q, a};
        series.questions.push_back(question);
    }
    return series;
}

const Items kPowers = {{"5³", "125"}, {"2⁴", "16"}, {"10⁻³", "0,001"}, {"(−3)²", "9"}, {"7⁰", "1"}};
const Items kOthers = {{"4²", "16"}, {"3³", "27"}, {"10⁻²", "0,01"}, {"(−2)³", "−8"}, {"9¹", "9"}};

// A document's text as printed: its superscript runs in superscript
// characters, read from the fragments' formats.
std::string Printed(const QTextDocument& document) {
    static const std::map<QChar, QString> kRaised = {
        {u'0', u"⁰"_qs}, {u'1', u"¹"_qs}, {u'2', u"²"_qs}, {u'3', u"³"_qs},
        {u'4', u"⁴"_qs}, {u'5', u"⁵"_qs}, {u'6', u"⁶"_qs}, {u'7', u"⁷"_qs},
        {u'8', u"⁸"_qs}, {u'9', u"⁹"_qs}, {u'-', u"⁻"_qs}, {u'+', u"⁺"_qs}};
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const bool raised =
                fragment.charFormat().verticalAlignment() == QTextCharFormat::AlignSuperScript;
            for (const QChar c : fragment.text())
                out += raised && kRaised.count(c) ? kRaised.at(c) : QString(c);
        }
    }
    return out.simplified().toStdString();
}

// Whether any of the document's text is highlighted in yellow.
bool Highlighted(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().background().color() == QColor(Qt::yellow) &&
                !it.fragment().text().trimmed().isEmpty())
                return true;
    return false;
}

struct Line {
    QRectF box;
    std::string text;
    bool highlighted;
};

std::vector<Line> Board(FlashShow& show) {
    std::vector<Line> out;
    for (const FlashShow::ShownLine& line : show.shownLines())
        out.push_back({line.box, Printed(*line.document), Highlighted(*line.document)});
    return out;
}

std::vector<std::string> Texts(FlashShow& show) {
    std::vector<std::string> out;
    for (const Line& line : Board(show))
        out.push_back(line.text);
    return out;
}

bool Shows(FlashShow& show, const std::string& text) {
    const std::vector<std::string> texts = Texts(show);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Rows of the image holding dark pixels (text: black on white), as runs of
// consecutive rows, tallest first.
std::vector<int> DarkRuns(const QImage& image, int left, int right) {
    std::vector<int> runs;
    int run = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool dark = false;
        for (int x = left; x < right && !dark; ++x) {
            const QRgb p = image.pixel(x, y);
            dark = qRed(p) < 96 && qGreen(p) < 96 && qBlue(p) < 96;
        }
        if (dark) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0)
        runs.push_back(run);
    std::sort(runs.rbegin(), runs.rend());
    return runs;
}

// The screen's pixels once the show has painted, kept in $VX_FLASH_SHOTS
// when it is set. The X server draws what the show painted when it gets to
// it, later on a busy machine: the screen is read again until `painted`
// holds of it or ten seconds have gone, and the caller then checks it.
template <typename Painted> QImage OnScreen(QScreen* screen, const char* name, Painted painted) {
    QImage image;
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents();
        QTest::qWait(100);
        image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    } while (!painted(image) && waited.elapsed() < 10000);
    if (qEnvironmentVariableIsSet("VX_FLASH_SHOTS"))
        image.save(QStringLiteral("%1/%2x%3-%4.png")
                       .arg(qEnvironmentVariable("VX_FLASH_SHOTS"))
                       .arg(image.width())
                       .arg(image.height())
                       .arg(QLatin1String(name)));
    return image;
}

// The part of the countdown bar's row (the blue one near the bottom) filled.
double BarFilled(const QImage& image) {
    for (int y = image.height() - 1; y >= image.height() * 9 / 10; --y) {
        int blue = 0;
        int track = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            blue += qBlue(p) > 150 && qRed(p) < 80;
            track +=
                qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 200 && qRed(p) < 240;
        }
        if (blue + track > image.width() * 9 / 10)
            return static_cast<double>(blue) / image.width();
    }
    return -1;
}

int YellowPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) < 60;
        }
    return count;
}

} // namespace

class FlashShowTest : public QObject {
    Q_OBJECT

    qint64 clock = 0;
    QStringList asked;   // the questions the show asked
    QStringList errors;  // its messages
    bool answer = false; // to its questions
    bool pausedWhileAsked = false;
    QString typed; // in its code box
    std::unique_ptr<FlashShow> show;

    FlashShow& make(std::vector<vx::FlashSeries> panels, FlashShowOptions options = {},
                    std::function<std::vector<vx::FlashSeries>()> next = {}) {
        show = std::make_unique<FlashShow>(std::move(panels), options, std::move(next));
        WindowServices services;
        services.confirm = [this](QWidget*, const QString& question) {
            asked << question;
            pausedWhileAsked = show->paused();
            return answer;
        };
        services.askText = [this](QWidget*, const QString&, const QString&) { return typed; };
        services.showError = [this](QWidget*, const QString& message) { errors << message; };
        show->setServices(services);
        clock = 0;
        show->setClock([this] { return clock; });
        show->resize(1366, 768);
        return *show;
    }
    void at(qint64 ms) {
        clock = ms;
        show->checkTime();
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(show.get(), static_cast<Qt::Key>(k), modifiers);
    }

private slots:
    void init() {
        asked.clear();
        errors.clear();
        answer = false;
        typed.clear();
    }
    void cleanup() { show.reset(); }

    void keysMove_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("answerShown");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("atEnd");
        using L = QList<int>;
        QTest::newRow("Space") << L{Qt::Key_Space} << 1 << false << false << false;
        QTest::newRow("→ →") << L{Qt::Key_Right, Qt::Key_Right} << 2 << false << false << false;
        QTest::newRow("presenter's remote") << L{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}
                                            << 1 << false << false << false;
        QTest::newRow("← at the first") << L{Qt::Key_Left} << 0 << false << false << false;
        QTest::newRow("→ ←") << L{Qt::Key_Right, Qt::Key_Left} << 0 << false << false << false;
        QTest::newRow("A") << L{Qt::Key_A} << 0 << true << false << false;
        QTest::newRow("A A") << L{Qt::Key_A, Qt::Key_A} << 0 << false << false << false;
        QTest::newRow("A then →: hidden again")
            << L{Qt::Key_A, Qt::Key_Right} << 1 << false << false << false;
        QTest::newRow("P") << L{Qt::Key_P} << 0 << false << true << false;
        QTest::newRow("P P") << L{Qt::Key_P, Qt::Key_P} << 0 << false << false << false;
        QTest::newRow("past the last") << L(5, Qt::Key_Space) << 5 << false << false << true;
        QTest::newRow("back from the end") << L{Qt::Key_Space, Qt::Key_Space, Qt::Key_Space,
                                                Qt::Key_Space, Qt::Key_Space, Qt::Key_Left}
                                           << 4 << false << false << false;
        QTest::newRow("P and A do nothing at the end")
            << L{Qt::Key_Space, Qt::Key_Space, Qt::Key_Space, Qt::Key_Space,
                 Qt::Key_Space, Qt::Key_P,     Qt::Key_A}
            << 5 << false << false << true;
    }
    void keysMove() {
        QFETCH(QList<int>, keys);
        make({Series("QFP1F5_O010203", kPowers)});
        for (int k : keys)
            key(k);
        QFETCH(int, current);
        QFETCH(bool, answerShown);
        QFETCH(bool, paused);
        QFETCH(bool, atEnd);
        QCOMPARE(show->current(), current);
        QCOMPARE(show->answerShown(), answerShown);
        QCOMPARE(show->paused(), paused);
        QCOMPARE(show->atEnd(), atEnd);
    }

    // At zero the next question comes by itself, once; a loop stalled for
    // several questions' time goes on by one, which gets its whole time.
    void zeroGoesOnByOneStep() {
        make({Series("QFP1F5_O010203", kPowers)}, {.seconds = 20});
        QSignalSpy started(show.get(), &FlashShow::questionStarted);
        at(19999);
        QCOMPARE(show->current(), 0);
        QCOMPARE(show->remainingMs(), 1);
        at(20000);
        QCOMPARE(show->current(), 1);
        QCOMPARE(show->remainingMs(), 20000);
        at(20000 + 5 * 20000); // the machine held the loop for five questions
        QCOMPARE(show->current(), 2);
        QCOMPARE(show->remainingMs(), 20000);
        at(120000 + 19999);
        QCOMPARE(show->current(), 2);
        at(140000);
        QCOMPARE(show->current(), 3);
        QCOMPARE(started.count(), 3);
    }

    void answersAfterEachWaitForTheTeacher() {
        make({Series("QFP1F5_O010203", kPowers)}, {.seconds = 5, .answersAfterEach = true});
        at(5000);
        QCOMPARE(show->current(), 0);
        QVERIFY(show->answerShown());
        QVERIFY(Shows(*show, "5³ = 125"));
        QCOMPARE(show->remainingMs(), 0);
        at(60000); // the countdown stopped: the class discusses
        QCOMPARE(show->current(), 0);
        QVERIFY(show->answerShown());
        key(Qt::Key_Space);
        QCOMPARE(show->current(), 1);
        QVERIFY(!show->answerShown());
        QCOMPARE(show->remainingMs(), 5000);
    }

    void pauseKeepsTheTimeLeft() {
        make({Series("QFP1F5_O010203", kPowers)}, {.seconds = 20});
        at(5000);
        key(Qt::Key_P);
        QVERIFY(show->paused());
        QVERIFY(Shows(*show, "Pause"));
        at(600000);
        QCOMPARE(show->current(), 0);
        QCOMPARE(show->remainingMs(), 15000);
        key(Qt::Key_P);
        QVERIFY(!Shows(*show, "Pause"));
        at(600000 + 14999);
        QCOMPARE(show->current(), 0);
        at(615000);
        QCOMPARE(show->current(), 1);
    }

    void backGivesTheQuestionItsTimeAgain() {
        make({Series("QFP1F5_O010203", kPowers)}, {.seconds = 20});
        at(15000);
        key(Qt::Key_Right);
        at(19000);
        QCOMPARE(show->remainingMs(), 16000);
        key(Qt::Key_Left);
        QCOMPARE(show->current(), 0);
        QCOMPARE(show->remainingMs(), 20000);
    }

    // A series shows its questions in order, each with its instruction,
    // "k / n" and the code, then the end, each once.
    void questionsInOrderThenTheEnd() {
        make({Series("QFP1F5_O010203", kPowers, "Calculer")}, {.seconds = 5});
        QSignalSpy started(show.get(), &FlashShow::questionStarted);
        QSignalSpy ended(show.get(), &FlashShow::ended);
        for (std::size_t i = 0; i < kPowers.size(); ++i) {
            const std::vector<std::string> texts = Texts(*show);
            QCOMPARE(texts,
                     (std::vector<std::string>{std::to_string(i + 1) + " / 5", "QFP1F5_O010203",
                                               "Calculer", kPowers[i].first}));
            at(5000 * static_cast<qint64>(i + 1));
        }
        QVERIFY(show->atEnd());
        QCOMPARE(started.count(), 4); // the first started with the show
        QCOMPARE(ended.count(), 1);
    }

    void answerShownHighlightedUnderOrBeside() {
        make(
            {Series("QFP1F5_O010203", {{"5³", "125"}, {"2² × 3² × 5² × 7 × 11 × 13", "900 900"}})});
        key(Qt::Key_A);
        std::vector<Line> board = Board(*show);
        QCOMPARE(board.back().text, std::string("5³ = 125"));
        QVERIFY(board.back().highlighted);
        key(Qt::Key_Right);
        key(Qt::Key_A);
        board = Board(*show);
        // Too long for one line: the answer under the question.
        const Line& question = board[board.size() - 2];
        const Line& answer = board.back();
        QCOMPARE(question.text, std::string("2² × 3² × 5² × 7 × 11 × 13"));
        QVERIFY(!question.highlighted);
        QCOMPARE(answer.text, std::string("= 900 900"));
        QVERIFY(answer.highlighted);
        QVERIFY(answer.box.top() >= question.box.bottom());
    }

    // Each panel shows its own series, code and question, under one
    // countdown that the keys move for all.
    void panelsSideBySide_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("2") << 2;
        QTest::newRow("4") << 4;
    }
    void panelsSideBySide() {
        QFETCH(int, count);
        std::vector<vx::FlashSeries> panels;
        for (int p = 0; p < count; ++p)
            panels.push_back(
                Series("QFP1F5_O0102" + std::to_string(10 + p), p % 2 ? kOthers : kPowers));
        make(panels);
        key(Qt::Key_Right);
        // Each column's lines from the top: four a panel (its corners, its
        // instruction, its question).
        const double w = 1366.0 / 2;
        std::vector<std::vector<Line>> columns(2);
        for (const Line& line : Board(*show))
            columns[line.box.center().x() < w ? 0 : 1].push_back(line);
        for (std::vector<Line>& column : columns)
            std::sort(column.begin(), column.end(), [](const Line& a, const Line& b) {
                return std::pair(a.box.top(), a.box.left()) < std::pair(b.box.top(), b.box.left());
            });
        for (int p = 0; p < count; ++p) {
            const Items& items = p % 2 ? kOthers : kPowers;
            const std::vector<Line>& column = columns[static_cast<std::size_t>(p % 2)];
            QCOMPARE(column.size(), std::size_t{4} * static_cast<std::size_t>(count / 2));
            std::vector<std::string> inside;
            for (std::size_t i = 0; i < 4; ++i)
                inside.push_back(column[static_cast<std::size_t>(p / 2) * 4 + i].text);
            QCOMPARE(inside,
                     (std::vector<std::string>{"2 / 5", panels[static_cast<std::size_t>(p)].code,
                                               "Calculer", items[1].first}));
        }
    }

    // At the end, every answer in a table, row by row as the items go;
    // twelve questions are two pages of six.
    void endTableMatchesTheItems_data() {
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("pages");
        QTest::newRow("5") << 5 << 1;
        QTest::newRow("12") << 12 << 2;
    }
    void endTableMatchesTheItems() {
        QFETCH(int, questions);
        Items items;
        for (int i = 0; i < questions; ++i)
            items.push_back(kPowers[static_cast<std::size_t>(i) % kPowers.size()]);
        make({Series("QFP1F12_O010203", items)});
        for (int i = 0; i < questions; ++i)
            key(Qt::Key_Space);
        QVERIFY(show->atEnd());
        QFETCH(int, pages);
        QCOMPARE(show->endSteps(), pages);
        std::vector<std::string> rows;
        for (int page = 0; page < show->endSteps(); ++page) {
            QCOMPARE(show->endStep(), page);
            std::vector<Line> board = Board(*show);
            board.erase(board.begin(), board.begin() + 2); // the corners
            QCOMPARE(board.size() % 4, std::size_t{0});
            for (std::size_t r = 0; r < board.size(); r += 4) {
                QVERIFY(!board[r + 1].highlighted);
                QVERIFY(board[r + 3].highlighted);
                rows.push_back(board[r].text + " " + board[r + 1].text + " " + board[r + 2].text +
                               " " + board[r + 3].text);
            }
            key(Qt::Key_Space);
        }
        std::vector<std::string> expected;
        for (int i = 0; i < questions; ++i)
            expected.push_back(std::to_string(i + 1) + ". " +
                               items[static_cast<std::size_t>(i)].first + " = " +
                               items[static_cast<std::size_t>(i)].second);
        QCOMPARE(rows, expected);
    }

    void endOneByOne() {
        make({Series("QFP1F5_O010203", kPowers)}, {.endAsTable = false});
        for (std::size_t i = 0; i < kPowers.size(); ++i)
            key(Qt::Key_Space);
        for (std::size_t i = 0; i < kPowers.size(); ++i) {
            QVERIFY(Shows(*show, kPowers[i].first + " = " + kPowers[i].second));
            QVERIFY(Shows(*show, "Réponses " + std::to_string(i + 1) + " / 5"));
            key(Qt::Key_Space);
        }
        QCOMPARE(show->endStep(), 4); // the last stays
        key(Qt::Key_Left);
        QCOMPARE(show->endStep(), 3);
    }

    // The question's type is at least a tenth of the screen's height, in
    // one, two or four panels, shrunk for the width only where even that
    // cannot fit; the ink of a question of one panel measured on the image.
    void typeReadableFromTheBack_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("panels");
        QTest::addColumn<QString>("item");
        for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
            for (int panels : {1, 2, 4}) {
                for (const char* item : {"5³", "0,000 035", "(2³)⁴ × 2⁵"}) {
                    const QString name = QStringLiteral("%1x%2 %3 %4")
                                             .arg(screen.width())
                                             .arg(screen.height())
                                             .arg(panels)
                                             .arg(QString::fromUtf8(item));
                    QTest::newRow(qPrintable(name)) << screen << panels << QString::fromUtf8(item);
                }
            }
        }
    }
    void typeReadableFromTheBack() {
        QFETCH(QSize, screen);
        QFETCH(int, panels);
        QFETCH(QString, item);
        const int floor = (screen.height() + 9) / 10;
        make(std::vector<vx::FlashSeries>(static_cast<std::size_t>(panels),
                                          Series("QFP1F1_O010203", {{item.toStdString(), "1"}})));
        show->resize(screen);
        const QImage image = show->grab().toImage();
        if (qEnvironmentVariableIsSet("VX_FLASH_SHOTS"))
            image.save(qEnvironmentVariable("VX_FLASH_SHOTS") + QLatin1Char('/') +
                       QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + ".png");
        QVERIFY2(show->questionPixelSize() >= floor,
                 qPrintable(QStringLiteral("%1 px").arg(show->questionPixelSize())));
        if (panels == 1) {
            // The question's ink: the tallest run of dark rows.
            const std::vector<int> runs = DarkRuns(image, 0, image.width());
            QVERIFY(!runs.empty());
            QVERIFY2(runs.front() >= floor,
                     qPrintable(QStringLiteral("%1 rows").arg(runs.front())));
        }
    }

    void longItemShrinksToTheWidth() {
        const std::string longItem = "2² × 3² × 5² × 7² × 11² × 13² × 17² × 19² × 23²";
        make({Series("QFP1F1_O010203", {{longItem, "1"}}),
              Series("QFP1F1_O010204", {{longItem, "1"}}),
              Series("QFP1F1_O010205", {{longItem, "1"}}),
              Series("QFP1F1_O010206", {{longItem, "1"}})});
        const std::vector<Line> board = Board(*show);
        QVERIFY(show->questionPixelSize() < vx::FlashMinimumPixelSize(768));
        for (const Line& line : board)
            QVERIFY2(line.box.right() <= 1366 && line.box.left() >= 0, line.text.c_str());
    }

    void escapeAsksBeforeTheEnd() {
        make({Series("QFP1F5_O010203", kPowers)}, {.seconds = 20});
        QSignalSpy left(show.get(), &FlashShow::left);
        show->show();
        at(5000);
        answer = false;
        key(Qt::Key_Escape);
        QCOMPARE(asked, QStringList{QStringLiteral("Quitter la série en cours ?")});
        QVERIFY(pausedWhileAsked); // the class loses no time while the teacher answers
        QVERIFY(show->isVisible());
        QCOMPARE(left.count(), 0);
        QVERIFY(!show->paused()); // the countdown goes on where it was
        QCOMPARE(show->remainingMs(), 15000);
        answer = true;
        key(Qt::Key_Escape);
        QVERIFY(!show->isVisible());
        QCOMPARE(left.count(), 1);
    }

    void escapeAtTheEndLeavesAtOnce() {
        make({Series("QFP1F5_O010203", kPowers)});
        QSignalSpy left(show.get(), &FlashShow::left);
        show->show();
        for (std::size_t i = 0; i < kPowers.size(); ++i)
            key(Qt::Key_Space);
        key(Qt::Key_Escape);
        QVERIFY(asked.isEmpty());
        QCOMPARE(left.count(), 1);
        QVERIFY(!show->isVisible());
    }

    // N, or the button at the end: the next class's series from its start;
    // before the end, once the teacher agreed.
    void nextClassSeries() {
        int calls = 0;
        make({Series("QFP1F5_O010203", kPowers)}, {}, [&calls] {
            ++calls;
            return std::vector<vx::FlashSeries>{Series("QFP1F5_O040506", kOthers)};
        });
        auto* button = show->findChild<QPushButton*>(QStringLiteral("btnNouvelle"));
        QVERIFY(button);
        key(Qt::Key_Right);
        answer = false;
        key(Qt::Key_N);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(calls, 0);
        QCOMPARE(show->current(), 1);
        answer = true;
        key(Qt::Key_N);
        QCOMPARE(calls, 1);
        QCOMPARE(show->current(), 0);
        QVERIFY(Shows(*show, "QFP1F5_O040506"));
        for (std::size_t i = 0; i < kOthers.size(); ++i)
            key(Qt::Key_Space);
        QVERIFY(show->atEnd());
        QVERIFY(!button->isHidden());
        button->click();
        QCOMPARE(asked.size(), 2); // none asked at the end
        QCOMPARE(calls, 2);
        QVERIFY(!show->atEnd());
        QVERIFY(button->isHidden());
    }

    // On a real X server with a window manager (tests/app/x_flash.sh): the
    // show takes the whole screen, takes the keys sent to the screen, and
    // the screen's own pixels hold a question in type a tenth of its
    // height, the countdown half-way, the answers' table, four panels.
    void realScreen() {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a real X server: tests/app/x_flash.sh runs it");
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect geometry = screen->geometry();
        const int floor = vx::FlashMinimumPixelSize(geometry.height());
        // Five elementary powers then five powers of ten, as a teacher mixes them.
        const vx::FlashSeries mix = vx::GenerateFlash("QFP1F5PNF5_O070319");
        make({mix}, {.seconds = 20});
        show->showOn(screen);
        QVERIFY(QTest::qWaitForWindowExposed(show.get(), 15000));
        QTRY_COMPARE_WITH_TIMEOUT(show->geometry(), geometry, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(show->isActiveWindow(), 15000);
        // A key as the keyboard sends it, through the server and the window
        // manager's focus, when xdotool is there; else through the window.
        if (QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("key"), QStringLiteral("Right")}) != 0)
            QTest::keyClick(show->windowHandle(), Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(show->current(), 1, 15000);

        const QImage question = OnScreen(screen, "question", [&](const QImage& shot) {
            const std::vector<int> ink = DarkRuns(shot, 0, shot.width());
            return !ink.empty() && ink.front() >= floor;
        });
        QCOMPARE(question.size(), geometry.size());
        QCOMPARE(question.pixel(0, 0), qRgb(255, 255, 255)); // no frame, no title bar
        const std::vector<int> runs = DarkRuns(question, 0, question.width());
        QVERIFY(!runs.empty());
        qInfo("%dx%d: question type %d px, its ink %d rows, floor %d", geometry.width(),
              geometry.height(), show->questionPixelSize(), runs.front(), floor);
        QVERIFY(show->questionPixelSize() >= floor);
        QVERIFY(runs.front() >= floor);

        at(10000); // half the question's time
        show->repaint();
        const QImage half = OnScreen(screen, "countdown-half", [](const QImage& shot) {
            return std::abs(BarFilled(shot) - 0.5) < 0.02;
        });
        const double filled = BarFilled(half);
        QVERIFY2(std::abs(filled - 0.5) < 0.02, qPrintable(QString::number(filled)));

        QTest::keyClick(show->windowHandle(), Qt::Key_A);
        const auto yellow = [](const QImage& shot) { return YellowPixels(shot) > 0; };
        QVERIFY(yellow(OnScreen(screen, "answer", yellow)));

        for (std::size_t i = 1; i < mix.questions.size(); ++i)
            QTest::keyClick(show->windowHandle(), Qt::Key_Space);
        QVERIFY(show->atEnd());
        const auto tabled = [&](const QImage& shot) {
            return yellow(shot) && DarkRuns(shot, 0, shot.width()).size() >= mix.questions.size();
        };
        const QImage table = OnScreen(screen, "answers-table", tabled);
        QVERIFY(YellowPixels(table) > 0);
        QVERIFY(DarkRuns(table, 0, table.width()).size() >= mix.questions.size());
        show.reset();

        make({mix, vx::GenerateFlash("QFP1F5PNF5_O081420"), vx::GenerateFlash("QFP1F5PNF5_O091521"),
              vx::GenerateFlash("QFP1F5PNF5_O101622")},
             {}, [mix] { return std::vector<vx::FlashSeries>{mix}; });
        show->showOn(screen);
        QVERIFY(QTest::qWaitForWindowExposed(show.get(), 15000));
        QTRY_COMPARE_WITH_TIMEOUT(show->geometry(), geometry, 15000);
        // Ink in each quarter of the screen.
        const auto quarters = [](const QImage& shot) {
            for (int quarter = 0; quarter < 4; ++quarter) {
                const QImage part =
                    shot.copy((quarter % 2) * shot.width() / 2, (quarter / 2) * shot.height() / 2,
                              shot.width() / 2, shot.height() / 2);
                if (DarkRuns(part, 0, part.width()).empty())
                    return false;
            }
            return true;
        };
        const QImage four = OnScreen(screen, "four-panels", quarters);
        QVERIFY(show->questionPixelSize() >= floor);
        QVERIFY(quarters(four));
        QTest::keyClick(show->windowHandle(), Qt::Key_P);
        OnScreen(screen, "four-panels-paused", [](const QImage&) { return true; });
        for (std::size_t i = 0; i < mix.questions.size(); ++i)
            QTest::keyClick(show->windowHandle(), Qt::Key_Space);
        QVERIFY(yellow(OnScreen(screen, "four-panels-answers", yellow)));
    }

    // Ctrl+R: a series' code typed as a teacher types it gives that series
    // from its start, the same as the core makes of the code, in the
    // notation of the series shown, in one panel.
    void codeGivesTheSeriesAgain_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("notation");
        QTest::newRow("mix, French")
            << "qfp1f5pnf5-o070319"
            << "QFP1F5PNF5_O070319" << static_cast<int>(vx::Notation::French);
        QTest::newRow("mix mixed, point")
            << "QFP1F5PNF5_M070319"
            << "QFP1F5PNF5_M070319" << static_cast<int>(vx::Notation::Point);
        QTest::newRow("a sheet's first questions")
            << "QF4_P1F2_070319"
            << "QF4_P1F2_070319" << static_cast<int>(vx::Notation::French);
    }
    void codeGivesTheSeriesAgain() {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(int, notation);
        std::vector<vx::FlashSeries> panels(4, Series("QFP1F5_O010203", kPowers));
        for (vx::FlashSeries& series : panels)
            series.notation = static_cast<vx::Notation>(notation);
        make(panels);
        key(Qt::Key_Right);
        key(Qt::Key_P);
        this->typed = typed;
        key(Qt::Key_R, Qt::ControlModifier);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        const vx::FlashSeries expected =
            vx::GenerateFlash(code.toStdString(), static_cast<vx::Notation>(notation));
        QCOMPARE(show->panels().size(), std::size_t{1});
        QCOMPARE(show->panels().front().code, code.toStdString());
        QVERIFY(show->panels().front().questions == expected.questions);
        QCOMPARE(show->current(), 0);
        QVERIFY(!show->paused());
        QCOMPARE(show->remainingMs(), show->questionMs());
        QVERIFY(Shows(*show, expected.questions.front().item.q));
    }

    // A text that is no series' code: the reason, and the show goes on
    // where it was, its countdown too.
    void badCodeSaysWhyAndTheShowGoesOn_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("no code") << "bonjour";
        QTest::newRow("the table") << "QFT5_O070319";
        QTest::newRow("too many questions") << "QFP1F40PNF40_O070319";
    }
    void badCodeSaysWhyAndTheShowGoesOn() {
        QFETCH(QString, typed);
        make({Series("QFP1F5_O010203", kPowers)}, {.seconds = 20});
        key(Qt::Key_Right);
        at(3000);
        this->typed = typed;
        key(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.front().contains(typed) && errors.front().size() > typed.size() + 40,
                 qPrintable(errors.front()));
        QCOMPARE(show->panels().front().code, std::string("QFP1F5_O010203"));
        QCOMPARE(show->current(), 1);
        QVERIFY(!show->paused());
        QCOMPARE(show->remainingMs(), 17000);
        this->typed.clear(); // cancelled: nothing said, nothing changed
        key(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(show->current(), 1);
    }

    // No series, a series of no question, panels of different lengths: the
    // show says so or keeps to the shortest, and every key still works.
    void oddSeries_data() {
        QTest::addColumn<int>("panels");
        QTest::addColumn<int>("shortest");
        QTest::addColumn<int>("questions");
        QTest::newRow("no series") << 0 << 0 << 0;
        QTest::newRow("no question") << 1 << 0 << 0;
        QTest::newRow("three panels, one of three questions") << 3 << 3 << 3;
    }
    void oddSeries() {
        QFETCH(int, panels);
        QFETCH(int, shortest);
        QFETCH(int, questions);
        std::vector<vx::FlashSeries> series(static_cast<std::size_t>(panels),
                                            Series("QFP1F5_O010203", kPowers));
        if (!series.empty())
            series.back().questions.resize(static_cast<std::size_t>(shortest));
        make(series);
        QCOMPARE(show->questions(), questions);
        QCOMPARE(show->atEnd(), questions == 0);
        if (panels == 1)
            QVERIFY(Shows(*show, "Aucune question"));
        for (int k : {Qt::Key_Space, Qt::Key_Left, Qt::Key_A, Qt::Key_P, Qt::Key_Right,
                      Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_N})
            key(k);
        (void)show->grab();
    }

    void noNextSeriesNoButton() {
        make({Series("QFP1F5_O010203", kPowers)});
        for (std::size_t i = 0; i < kPowers.size(); ++i)
            key(Qt::Key_Space);
        QVERIFY(show->findChild<QPushButton*>(QStringLiteral("btnNouvelle"))->isHidden());
        key(Qt::Key_N);
        QVERIFY(show->atEnd());
    }
};

QTEST_MAIN(FlashShowTest)
#include "tst_flashshow.moc"
