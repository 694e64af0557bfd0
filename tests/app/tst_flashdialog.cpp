// "Questions flash…" as a teacher uses it: from the "…" menu or its
// shortcut, the source and the timing chosen, a code typed, the slips
// written and printed, the choice kept for the next day.
#include "app/flashdialog.h"
#include "app/flashmix.h"
#include "app/flashshow.h"
#include "app/inistore.h"
#include "app/levelbutton.h"
#include "app/mainwindow.h"
#include "app/numberfield.h"
#include "app/richpane.h"
#include "output/utf8.h"
#include "sheets/flash.h"
#include "tests/support/window_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <set>

namespace {

using vx::FlashChoice;
using vx::FlashComposition;
using vx::FlashSection;
using vx::Kind;

constexpr std::uint64_t kSeed = 77;

// The questions of the sheet's rows, in order.
std::vector<vx::Item> ItemsOf(const vx::Sheet& sheet) {
    std::vector<vx::Item> out;
    for (const std::vector<vx::Item>& row : sheet.items)
        out.insert(out.end(), row.begin(), row.end());
    return out;
}

std::vector<vx::Item> ItemsOf(const vx::FlashSeries& series) {
    std::vector<vx::Item> out;
    for (const vx::FlashQuestion& q : series.questions)
        out.push_back(q.item);
    return out;
}

// The kinds and levels of the questions, in the order shown.
std::vector<std::pair<Kind, int>> KindsOf(const vx::FlashSeries& series) {
    std::vector<std::pair<Kind, int>> out;
    for (const vx::FlashQuestion& q : series.questions)
        out.emplace_back(q.kind, q.level);
    return out;
}

std::vector<std::pair<Kind, int>> SortedKinds(const vx::FlashSeries& series) {
    std::vector<std::pair<Kind, int>> out = KindsOf(series);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::pair<Kind, int>> KindsOf(const std::vector<FlashSection>& sections) {
    std::vector<std::pair<Kind, int>> out;
    for (const FlashSection& s : sections)
        out.insert(out.end(), static_cast<std::size_t>(s.count), {s.kind, s.level});
    return out;
}

// The PDF's text without its blanks, which its columns and the digits'
// groups put anywhere.
QString PdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

QString Squeezed(std::string_view text) {
    QString t = vx::FromUtf8(text);
    t.removeIf([](QChar c) { return c.isSpace(); });
    return t;
}

} // namespace

class FlashDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TfrmVexalor> window;
    QStringList errors;
    QString pdfName;  // what the PDF save dialog answers
    QString proposed; // what it proposed
    // What the teacher does in the dialog; then, when it is still open, what
    // it holds is noted and it is closed ("Fermer").
    std::function<void(FlashDialog&)> inDialog;
    bool opened = false;
    bool stayedOpen = false;

    template <typename T = QWidget> static T* in(const QObject* parent, const char* name) {
        return vx::test_support::Control<T>(parent, name);
    }
    void keys(QKeyCombination combination) {
        QTest::keyClick(window.get(), combination.key(), combination.keyboardModifiers());
    }
    // The dialog opened by its shortcut, `act` done in it.
    void inFlash(std::function<void(FlashDialog&)> act) {
        inDialog = std::move(act);
        opened = false;
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
        QVERIFY(opened);
    }

    int answerDialog(QDialog& dialog) {
        auto* flash = qobject_cast<FlashDialog*>(&dialog);
        if (!flash)
            return QDialog::Rejected;
        opened = true;
        dialog.show();
        if (inDialog)
            inDialog(*flash);
        stayedOpen = dialog.isVisible();
        if (stayedOpen)
            in<QPushButton>(&dialog, "btnFlashFermer")->click();
        // The window is active again, as when a modal dialog closes, so
        // that its shortcuts answer.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window is not active again: its shortcuts will not answer");
        return dialog.result();
    }

    void start() {
        window = std::make_unique<TfrmVexalor>();
        window->setSettingsPath(dir->filePath(QStringLiteral("vexalor.ini")));
        window->seedSession(kSeed);
        auto& s = window->services();
        s.showError = [this](QWidget*, const QString& message) { errors << message; };
        s.runDialog = [this](QDialog& dialog) { return answerDialog(dialog); };
        s.savePdfName = [this](QWidget*, const QString& name) {
            proposed = name;
            return pdfName;
        };
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void restart() {
        QVERIFY(window->close());
        start();
    }

    // The choice made through the dialog's controls, as a teacher makes it.
    static void Choose(FlashDialog& d, const FlashComposition& c) {
        const char* source = c.source == FlashChoice::Shown  ? "rbFlashFeuille"
                             : c.source == FlashChoice::Code ? "rbFlashCode"
                                                             : "rbFlashMelange";
        in<QRadioButton>(&d, source)->click();
        in<QLineEdit>(&d, "edtFlashCode")->setText(c.code);
        SetRows(d, c.sections);
        in<QCheckBox>(&d, "ckbFlashMelanger")->setChecked(c.shuffle);
        in<QSpinBox>(&d, "spFlashQuestions")->setValue(c.questions);
        in<QSpinBox>(&d, "spFlashSecondes")->setValue(c.seconds);
        in<QRadioButton>(&d, c.answersAfterEach ? "rbFlashApresChaque" : "rbFlashALaFin")->click();
        in<QRadioButton>(&d, c.endAsTable ? "rbFlashTableau" : "rbFlashUneParUne")->click();
        auto* panels = in<QComboBox>(&d, "cbFlashPanneaux");
        panels->setCurrentIndex(panels->findData(c.panels));
    }
    static void SetRows(FlashDialog& d, const std::vector<FlashSection>& rows) {
        QTableWidget* table = d.mix()->table();
        while (table->rowCount() < static_cast<int>(rows.size()))
            d.mix()->addSection();
        while (table->rowCount() > static_cast<int>(rows.size())) {
            table->setCurrentCell(0, 0);
            d.mix()->removeSection();
        }
        for (int r = 0; r < table->rowCount(); ++r) {
            const FlashSection& row = rows[static_cast<std::size_t>(r)];
            auto* kind = qobject_cast<QComboBox*>(table->cellWidget(r, 0));
            kind->setCurrentIndex(kind->findData(static_cast<int>(row.kind)));
            auto* level = qobject_cast<QComboBox*>(table->cellWidget(r, 1));
            level->setCurrentIndex(level->findData(row.level));
            qobject_cast<QSpinBox*>(table->cellWidget(r, 2))->setValue(row.count);
        }
    }
    static FlashComposition Mix(std::vector<FlashSection> rows, bool shuffle = false) {
        FlashComposition c;
        c.sections = std::move(rows);
        c.shuffle = shuffle;
        return c;
    }
    static FlashComposition Code(const QString& code, int questions = 10) {
        FlashComposition c;
        c.source = FlashChoice::Code;
        c.code = code;
        c.questions = questions;
        return c;
    }
    static void Click(FlashDialog& d, const char* button) { in<QPushButton>(&d, button)->click(); }
    // The dialog's series are those of their codes, in the window's notation.
    static void CheckSeriesOfCodes(const FlashDialog& d) {
        for (const vx::FlashSeries& s : d.series())
            QCOMPARE(ItemsOf(s), ItemsOf(vx::GenerateFlash(s.code, s.notation)));
    }

    // A level of the level button's menu, as a click on it chooses.
    void chooseLevel(int level) const {
        for (QAction* action : in<LevelButton>(window.get(), "btnNiveau")->menu()->actions()) {
            if (action->data().toInt() == level)
                action->trigger();
        }
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        errors.clear();
        pdfName.clear();
        proposed.clear();
        inDialog = {};
        start();
    }
    void cleanup() { window.reset(); }

    void theActionIsInTheMenusAndItsKeysOpenTheDialog() {
        QAction* flash = nullptr;
        for (QAction* a : in<QToolButton>(window.get(), "btnPlus")->menu()->actions()) {
            if (a->text() == QStringLiteral("Questions flash…"))
                flash = a;
        }
        QVERIFY(flash);
        QCOMPARE(flash->shortcut().toString(), QStringLiteral("Ctrl+Shift+F"));
        QVERIFY(!flash->toolTip().isEmpty());
        for (const char* pane : {"RxRichEdit1", "RxRichEdit2"})
            QVERIFY(in<RichPane>(window.get(), pane)->extraActions().contains(flash));
        // No other action nor shortcut of the window answers these keys.
        int taking = 0;
        for (const QAction* a : window->findChildren<QAction*>())
            taking += a->shortcut() == flash->shortcut();
        for (const QShortcut* s : window->findChildren<QShortcut*>())
            taking += s->key() == flash->shortcut();
        QCOMPARE(taking, 1);
        // From either pane, as from anywhere in the window.
        in<RichPane>(window.get(), "RxRichEdit2")->setFocus();
        inFlash([](FlashDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Questions flash"));
            // Nothing on screen: the sheet is no source, the mix is.
            QVERIFY(!in<QRadioButton>(&d, "rbFlashFeuille")->isEnabled());
            QVERIFY(in<QRadioButton>(&d, "rbFlashMelange")->isChecked());
            QCOMPARE(in<QSpinBox>(&d, "spFlashSecondes")->minimum(), 5);
            QCOMPARE(in<QSpinBox>(&d, "spFlashSecondes")->maximum(), 120);
            QCOMPARE(in<QSpinBox>(&d, "spFlashSecondes")->value(), 20);
            QVERIFY(d.codeText().startsWith(QStringLiteral("Code de la série : QF")));
            // With its longest level description, on a school laptop's
            // screen of 768 lines, under a title bar.
            Choose(d, Mix({{Kind::Puiss1, vx::kLevelDeep, 5}}));
            QVERIFY2(d.sizeHint().height() <= 720,
                     qPrintable(QString::number(d.sizeHint().height())));
        });
        QVERIFY(stayedOpen);
        QVERIFY(errors.isEmpty());
    }

    // Each choice gives the plan it says, and series made from their codes.
    void theChoicesMakeTheirSeries() {
        const std::vector<FlashSection> two = {{Kind::Puiss1, vx::kLevelEasy, 3},
                                               {Kind::P10Nb, vx::kLevelStandard, 4}};
        struct Case {
            const char* name;
            FlashComposition chosen;
            vx::FlashSource source;
            int questions;
        };
        const Case cases[] = {
            {"two kinds in order", Mix(two), vx::FlashSource::Mix, 7},
            {"two kinds shuffled", Mix(two, true), vx::FlashSource::Mix, 7},
            {"a test's code", Code(QStringLiteral("p1f16x1_s070319"), 5), vx::FlashSource::Test, 5},
            {"a test with fewer", Code(QStringLiteral("P1F16x1_S070319"), 30),
             vx::FlashSource::Test, 16},
            {"a sheet's code", Code(QStringLiteral(" P1F2_070319 "), 12), vx::FlashSource::Sheet,
             12},
        };
        for (const Case& c : cases) {
            std::vector<vx::FlashSeries> series;
            inFlash([&](FlashDialog& d) {
                Choose(d, c.chosen);
                QVERIFY2(d.error().isEmpty(), qPrintable(d.error()));
                series = d.series();
            });
            QVERIFY2(series.size() == 1, c.name);
            const vx::FlashSeries& s = series.front();
            QCOMPARE(s.plan.source, c.source);
            QCOMPARE(static_cast<int>(s.questions.size()), c.questions);
            QCOMPARE(ItemsOf(s), ItemsOf(vx::GenerateFlash(s.code, vx::Notation::French)));
            if (c.source == vx::FlashSource::Mix) {
                QCOMPARE(s.plan.sections, c.chosen.sections);
                QCOMPARE(s.plan.shuffle, c.chosen.shuffle);
                std::vector<std::pair<Kind, int>> kinds = KindsOf(s);
                std::vector<std::pair<Kind, int>> asked = KindsOf(c.chosen.sections);
                // In the order asked, or the same questions mixed.
                if (c.chosen.shuffle) {
                    std::sort(kinds.begin(), kinds.end());
                    std::sort(asked.begin(), asked.end());
                }
                QCOMPARE(kinds, asked);
            } else {
                QCOMPARE(s.plan.questions, c.chosen.questions);
            }
            // The choice is what the next dialog starts from.
            QCOMPARE(window->flash().source, c.chosen.source);
        }
    }

    // The window's notation is the series': the point when French is off.
    void theSeriesTakeTheWindowsNotation() {
        in<QCheckBox>(window.get(), "ckbFrancais")->click();
        inFlash([](FlashDialog& d) {
            Choose(d, Mix({{Kind::P10Nb, vx::kLevelStandard, 8}}));
            const vx::FlashSeries& s = d.series().front();
            QCOMPARE(s.notation, vx::Notation::Point);
            QCOMPARE(ItemsOf(s), ItemsOf(vx::GenerateFlash(s.code, vx::Notation::Point)));
            QVERIFY(ItemsOf(s) != ItemsOf(vx::GenerateFlash(s.code, vx::Notation::French)));
        });
    }

    // A series' code shows that very series again, wherever it was made.
    void aSeriesCodeShowsItsSeriesAgain() {
        vx::FlashSeries first;
        inFlash([&](FlashDialog& d) {
            Choose(d, Mix({{Kind::Puiss2, vx::kLevelStandard, 4}, {Kind::Decomp, 1, 2}}, true));
            first = d.series().front();
        });
        restart();
        window->seedSession(kSeed + 1);
        inFlash([&](FlashDialog& d) {
            Choose(d, Code(vx::FromUtf8(first.code).toLower()));
            QCOMPARE(d.series().size(), std::size_t{1});
            QCOMPARE(d.series().front().code, first.code);
            QCOMPARE(ItemsOf(d.series().front()), ItemsOf(first));
            // On a split board the others get series of their own.
            Choose(d, [&] {
                FlashComposition c = Code(vx::FromUtf8(first.code));
                c.panels = 4;
                return c;
            }());
            QCOMPARE(d.series().size(), std::size_t{4});
            QCOMPARE(d.series().front().code, first.code);
            std::set<std::string> codes;
            for (const vx::FlashSeries& s : d.series()) {
                codes.insert(s.code);
                QCOMPARE(SortedKinds(s), SortedKinds(first));
            }
            QCOMPARE(codes.size(), std::size_t{4});
            CheckSeriesOfCodes(d);
        });
    }

    // The sheet on screen gives its first questions, the same items; the
    // table of primes asks nothing.
    void theSheetOnScreenGivesItsFirstQuestions() {
        // At the standard level (rows drawn one by one) and at Facile, whose
        // classes are shared out over the sheet's rows: the series is the
        // sheet on screen's own, of its length, not the start of a longer.
        for (const int level : {vx::kLevelStandard, vx::kLevelEasy}) {
            chooseLevel(level);
            in<NumberField>(window.get(), "spMaxQuest")->setValue(7);
            in<QPushButton>(window.get(), "btnPuiss1")->click();
            const std::vector<vx::Item> sheet = ItemsOf(window->currentSheet());
            QCOMPARE(window->currentSheet().items.size(), std::size_t{7});
            const QString ref = window->currentRef();
            inFlash([&](FlashDialog& d) {
                auto* shown = in<QRadioButton>(&d, "rbFlashFeuille");
                QVERIFY(shown->isEnabled());
                QVERIFY(shown->text().contains(ref));
                FlashComposition c;
                c.source = FlashChoice::Shown;
                c.questions = 12;
                Choose(d, c);
                QCOMPARE(d.series().size(), std::size_t{1});
                const std::vector<vx::Item> items = ItemsOf(d.series().front());
                QCOMPARE(items, std::vector<vx::Item>(sheet.begin(), sheet.begin() + 12));
            });
        }
        chooseLevel(vx::kLevelStandard);
        in<QPushButton>(window.get(), "btnTable")->click();
        inFlash([](FlashDialog& d) {
            QVERIFY(!in<QRadioButton>(&d, "rbFlashFeuille")->isEnabled());
            // The sheet last chosen and gone: the mix, not a disabled choice.
            QVERIFY(in<QRadioButton>(&d, "rbFlashMelange")->isChecked());
        });
    }

    // What gives no series is said in the dialog, its buttons wait, and a
    // mended choice takes them back.
    void aChoiceWithoutSeriesSaysWhy() {
        struct Case {
            const char* name;
            FlashComposition chosen;
            QString said; // a part of the message
        };
        const Case cases[] = {
            {"nothing typed", Code(QString()), QStringLiteral("Tapez le code")},
            {"no code", Code(QStringLiteral("bonjour")), QStringLiteral("« bonjour »")},
            {"a series' code mistyped", Code(QStringLiteral("QF10_ZZZ")),
             QStringLiteral("« QF10_ZZZ »")},
            {"the table's code", Code(QStringLiteral("TNP_100")), QString()},
            {"too many questions", Mix({{Kind::Puiss1, 2, 40}, {Kind::Puiss2, 2, 40}}), QString()},
        };
        for (const Case& c : cases) {
            inFlash([&](FlashDialog& d) {
                Choose(d, c.chosen);
                QVERIFY2(!d.error().isEmpty(), c.name);
                QVERIFY2(d.error().contains(c.said), qPrintable(d.error()));
                QVERIFY(d.series().empty());
                QVERIFY(d.codeText().isEmpty());
                for (const char* b :
                     {"btnFlashLancer", "btnFlashNouvelle", "btnFlashFeuilles", "btnFlashImprimer"})
                    QVERIFY2(!in<QPushButton>(&d, b)->isEnabled(), b);
                Choose(d, Code(QStringLiteral("P1F2_070319")));
                QVERIFY(d.error().isEmpty());
                QVERIFY(in<QPushButton>(&d, "btnFlashLancer")->isEnabled());
            });
            QVERIFY(stayedOpen);
        }
        QVERIFY(errors.isEmpty());
    }

    // "Nouvelle série": other questions of the same kinds and levels; the
    // dialog opened again keeps the last ones, which the slips may hold.
    void aNewSeriesKeepsItsKinds() {
        struct Case {
            const char* name;
            FlashComposition chosen;
        };
        const Case cases[] = {
            {"a mix", Mix({{Kind::NbP10, 1, 3}, {Kind::Regles, 2, 2}})},
            {"a sheet", Code(QStringLiteral("P2_070319"), 6)},
            {"a test", Code(QStringLiteral("P1F16x1_S070319"), 4)},
        };
        for (const Case& c : cases) {
            std::vector<vx::FlashSeries> before, after;
            inFlash([&](FlashDialog& d) {
                Choose(d, c.chosen);
                before = d.series();
                Click(d, "btnFlashNouvelle");
                after = d.series();
                CheckSeriesOfCodes(d);
            });
            QVERIFY2(after.size() == 1, c.name);
            QVERIFY2(after.front().code != before.front().code, c.name);
            QCOMPARE(KindsOf(after.front()), KindsOf(before.front()));
            inFlash([&](FlashDialog& d) { QCOMPARE(d.series().front().code, after.front().code); });
        }
    }

    // The choice comes back the next day, its keys after every other of
    // the settings file; the codes of a stored mix come from the session.
    void theChoiceIsKeptInTheSettingsFile() {
        FlashComposition chosen = Mix({{Kind::P10Nb, 3, 6}, {Kind::Puiss1, 1, 2}}, true);
        chosen.seconds = 7;
        chosen.answersAfterEach = true;
        chosen.endAsTable = false;
        chosen.panels = 2;
        chosen.code = QStringLiteral("P1F2_070319");
        chosen.questions = 14;
        inFlash([&](FlashDialog& d) { Choose(d, chosen); });
        restart();
        QVERIFY(window->flash() == chosen);
        vx::FlashPlan plan;
        plan.sections = chosen.sections;
        plan.shuffle = true;
        vx::Rng session(kSeed);
        const std::vector<std::string> expected = vx::DrawFlashCodes(plan, 2, session);
        inFlash([&](FlashDialog& d) {
            QCOMPARE(d.composition().seconds, 7);
            QVERIFY(in<QRadioButton>(&d, "rbFlashUneParUne")->isChecked());
            QCOMPARE(d.series().size(), std::size_t{2});
            QCOMPARE(d.series()[0].code, expected[0]);
            QCOMPARE(d.series()[1].code, expected[1]);
            QCOMPARE(d.codeText(), QStringLiteral("Codes des séries : %1, %2")
                                       .arg(vx::FromUtf8(expected[0]), vx::FromUtf8(expected[1])));
        });
        // Under the keys of the dialog's controls.
        QVERIFY(window->close());
        vx::IniFile file = vx::IniFile::Load(dir->filePath(QStringLiteral("vexalor.ini")));
        const QString main = QStringLiteral("TfrmVexalor");
        QCOMPARE(file.value(main, u"spFlashSecondes_Value"), QStringLiteral("7"));
        QCOMPARE(file.value(main, u"cbFlashPanneaux_Value"), QStringLiteral("2"));
        QCOMPARE(file.value(main + QStringLiteral(".tblFlash_Sections"), u"Item0"),
                 QStringLiteral("p10nb;3;6"));
    }

    // Values out of range or unreadable leave the design's, and a mix with
    // one row unreadable the design's whole.
    void unreadableStoredValuesLeaveTheDesigns() {
        QVERIFY(window->close());
        QFile ini(dir->filePath(QStringLiteral("vexalor.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[TfrmVexalor]\nrbFlashSource_Value=autre\nspFlashSecondes_Value=121\n"
                  "spFlashQuestions_Value=0\ncbFlashPanneaux_Value=3\n"
                  "rbFlashTableau_Checked=peut-etre\n\n[TfrmVexalor.tblFlash_Sections]\nCount=2\n"
                  "Item0=puiss1;2;5\nItem1=tnp;2;5\n");
        ini.close();
        start();
        QVERIFY(window->flash() == FlashComposition{});
        QVERIFY(errors.isEmpty());
    }

    // "Lancer": the series drawn go to the board as chosen, the dialog
    // closes; leaving the show gives the window back.
    void theSeriesGoToTheBoard() {
        std::vector<vx::FlashSeries> series;
        inFlash([&](FlashDialog& d) {
            FlashComposition c = Mix({{Kind::Puiss1, vx::kLevelStandard, 4}});
            c.seconds = 5;
            c.panels = 2;
            Choose(d, c);
            series = d.series();
            Click(d, "btnFlashLancer");
        });
        QVERIFY(!stayedOpen);
        QCOMPARE(window->flash().seconds, 5);
        FlashShow* show = window->flashShow();
        QVERIFY(show);
        QVERIFY(show->isWindow());
        QVERIFY(QTest::qWaitForWindowExposed(show));
        QCOMPARE(show->panels().size(), std::size_t{2});
        for (std::size_t i = 0; i < series.size(); ++i)
            QCOMPARE(ItemsOf(show->panels()[i]), ItemsOf(series[i]));
        QCOMPARE(show->questionMs(), 5000);
        QCOMPARE(show->current(), 0);
        QVERIFY(!show->atEnd());
        emit show->left();
        QTRY_VERIFY(!window->flashShow());
    }

    // "Feuille de réponses (PDF)…": the slips and their correction beside
    // them, named after the series, with their numbers and answers.
    void theSlipsAreWrittenAsPdf() {
        pdfName = dir->filePath(QStringLiteral("classe.pdf"));
        std::vector<vx::FlashSeries> series;
        inFlash([&](FlashDialog& d) {
            FlashComposition c = Mix({{Kind::P10Nb, vx::kLevelStandard, 6}});
            c.panels = 2;
            Choose(d, c);
            series = d.series();
            Click(d, "btnFlashFeuilles");
            QVERIFY(d.notice().contains(QStringLiteral("classe.pdf et classe_Cor.pdf")));
        });
        QVERIFY(stayedOpen);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(series.size(), std::size_t{2});
        QCOMPARE(proposed,
                 vx::FromUtf8(series[0].code + "-" + series[1].code) + QStringLiteral(".pdf"));
        const QString slips = PdfText(pdfName);
        const QString correction = PdfText(dir->filePath(QStringLiteral("classe_Cor.pdf")));
        for (const vx::FlashSeries& s : series) {
            QVERIFY(slips.contains(vx::FromUtf8(s.code)));
            QVERIFY(correction.contains(vx::FromUtf8(s.code)));
            for (const vx::FlashQuestion& q : s.questions)
                QVERIFY2(correction.contains(Squeezed(q.item.a)), q.item.a.c_str());
        }
        // Cancelled, or refused by the system: nothing more is written, the
        // reason is said and the dialog stays.
        pdfName.clear();
        inFlash([](FlashDialog& d) { Click(d, "btnFlashFeuilles"); });
        pdfName = dir->filePath(QStringLiteral("absent/classe.pdf"));
        inFlash([](FlashDialog& d) {
            Click(d, "btnFlashFeuilles");
            QVERIFY(d.notice().isEmpty());
        });
        QVERIFY(stayedOpen);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QStringLiteral("absent")), qPrintable(errors[0]));
        QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("*.pdf")}).size(), 2);
    }

    // "Imprimer les feuilles de réponses…": through the print dialog to the
    // printer it chose, here a PDF file.
    void theSlipsArePrinted() {
        const QString printed = dir->filePath(QStringLiteral("imprime.pdf"));
        bool asked = false;
        window->services().choosePrinter = [&](QWidget*, QPrinter* printer) {
            asked = true;
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(printed);
            return true;
        };
        std::string code;
        inFlash([&](FlashDialog& d) {
            Choose(d, Code(QStringLiteral("P1F16x1_S070319"), 8));
            code = d.series().front().code;
            Click(d, "btnFlashImprimer");
            QVERIFY(d.notice().contains(QStringLiteral("imprime.pdf")));
        });
        QVERIFY(asked);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QVERIFY(PdfText(printed).contains(vx::FromUtf8(code)));
    }
};

QTEST_MAIN(FlashDialogTest)
#include "tst_flashdialog.moc"
