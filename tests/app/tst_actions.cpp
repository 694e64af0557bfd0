// The window's actions beyond the generator buttons: a sheet again from its
// code, PDF export, versions for a class, graded tests; from their
// shortcuts, as a teacher uses them.
#include "app/adaptationsdialog.h"
#include "app/codedialog.h"
#include "app/composertexts.h"
#include "app/evaluationdialog.h"
#include "app/inistore.h"
#include "app/levelbutton.h"
#include "app/mainwindow.h"
#include "app/notice.h"
#include "app/numberfield.h"
#include "app/richpane.h"
#include "app/versionsdialog.h"
#include "output/formats.h"
#include "sheets/sheet.h"
#include "tests/support/class_list_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

#include "tests/support/window_controls.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One row of the evaluation dialog's sections.
struct SectionRow {
    // Compose looks the kind and the level up by the data of the combo boxes' entries, so these
    // hold the enum and level values, not positions in a list.
    vx::Kind kind;
    int level;
    int questions;
    // The points of one question, not of the row: 2 questions at 1.5 add 3 points to the total.
    double points;
};

} // namespace

class ActionsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TfrmVexalor> window;
    QStringList errors;
    QStringList texts;         // what is typed in the code dialog, in turn
    QStringList refusals;      // what the code dialog said of each text it refused
    std::optional<int> number; // the number of versions given; none: cancelled
    bool duplex = false;       // "Recto verso" as the teacher leaves it
    int proposedVersions = 0;  // what the versions dialog proposed
    bool proposedDuplex = false;
    QString levelSaid; // what the versions dialog says of the level
    QString pdfName;   // what the PDF save dialog answers
    QString proposed;  // what it proposed
    int progressCalls = 0;
    // What the teacher does in the evaluation dialog; then, when the dialog
    // is still open, what it holds is noted and it is closed ("Fermer").
    std::function<void(EvaluationDialog&)> inEvaluation;
    bool evaluationStayedOpen = false;
    QString listAfter;                         // the class list's box when the dialog was left open
    std::vector<vx::TestVersion> testVersions; // what the window gave to write
    bool agree = true;                         // the answer to the window's questions
    QStringList questions;                     // what they asked

    template <typename T = QWidget> T* control(const char* name) const {
        return vx::test_support::Control<T>(window.get(), name);
    }
    RichPane* upper() const { return control<RichPane>("RxRichEdit1"); }
    RichPane* lower() const { return control<RichPane>("RxRichEdit2"); }
    // The key goes to the window itself, whichever control has the focus. The action runs within
    // this call, its dialogs included, so a test can check the result on the next line.
    void keys(QKeyCombination combination) {
        QTest::keyClick(window.get(), combination.key(), combination.keyboardModifiers());
    }

    // The code dialog as a teacher uses it: each text of `texts` typed (or
    // pasted) over what the field holds, then Enter. A refused text must
    // leave the dialog open, saying why, with the text kept and selected for
    // the next one; once the texts run out, the dialog is cancelled.
    int answerCode(CodeDialog& dialog) {
        // Shown rather than executed: the dialog needs no event loop of its own, since each key
        // below is handled before the call returns.
        dialog.show();
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtCode"));
        if (!edit)
            return QDialog::Rejected;
        // Texts are taken off the list as they are typed. An accepted one ends the loop, and those
        // behind it would wait for the next code dialog.
        while (!texts.isEmpty()) {
            const QString text = texts.takeFirst();
            edit->setFocus();
            edit->selectAll();
            // insert() replaces the selection, as typing or pasting does, where setText() would
            // reset the field without passing through it.
            edit->insert(text);
            QTest::keyClick(edit, Qt::Key_Return);
            if (dialog.result() == QDialog::Accepted)
                return QDialog::Accepted;
            // The message is noted first; the checks below add a remark in "<...>" to it, so that
            // a test finds a misbehaving dialog by looking for "<" in the refusals.
            refusals << dialog.error();
            if (!dialog.isVisible() || edit->text() != text || edit->selectedText() != text ||
                dialog.focusWidget() != edit)
                refusals.last() += QStringLiteral(" <closed, or the text lost or not selected>");
            // A long pasted text is quoted in the message, and must not stretch the dialog over
            // the screen.
            if (dialog.height() > dialog.screen()->availableGeometry().height() / 2)
                refusals.last() += QStringLiteral(" <taller than half the screen>");
        }
        dialog.reject();
        return dialog.result();
    }

    // The versions dialog: what it proposes is kept, then `number` and
    // `duplex` are given, or it is cancelled when there is no number.
    int answerVersions(QDialog& dialog) {
        // The controls are found by name. If one is absent, or the box has another label, the
        // dialog counts as cancelled, and the test then fails for want of its files.
        auto* count = dialog.findChild<QSpinBox*>(QStringLiteral("spVersions"));
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("ckbRectoVerso"));
        if (!count || !box || box->text() != QStringLiteral("Recto verso"))
            return QDialog::Rejected;
        // Noted before anything is changed, so a test can see what was proposed even when it then
        // cancels.
        proposedVersions = count->value();
        proposedDuplex = box->isChecked();
        if (auto* level = dialog.findChild<QLabel*>(QStringLiteral("lblNiveau")))
            levelSaid = level->text();
        // The allowed range is checked here too: any limits other than 1 and 500 cancel the
        // dialog.
        if (!number || count->minimum() != 1 || count->maximum() != 500)
            return QDialog::Rejected;
        count->setValue(*number);
        box->setChecked(duplex);
        // Clicking OK runs the dialog's own acceptance, so the result returned is the one the
        // window would get from a teacher.
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return dialog.result();
    }

    // The window's dialogs answered as the test says, errors noted.
    void answerForTheTeacher() {
        auto& s = window->services();
        s.showError = [this](QWidget*, const QString& message) { errors << message; };
        s.runDialog = [this](QDialog& dialog) {
            int result = QDialog::Rejected;
            if (auto* code = qobject_cast<CodeDialog*>(&dialog))
                result = answerCode(*code);
            else if (qobject_cast<VersionsDialog*>(&dialog))
                result = answerVersions(dialog);
            else if (auto* evaluation = qobject_cast<EvaluationDialog*>(&dialog))
                result = answerEvaluation(*evaluation);
            // The window is active again, as when a modal dialog closes, so
            // that its shortcuts answer.
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window.get()))
                qWarning("the window is not active again: its shortcuts will not answer");
            return result;
        };
        s.savePdfName = [this](QWidget*, const QString& name) {
            proposed = name;
            return pdfName;
        };
        // The other formats' save dialogs answer the same name.
        s.saveOdtName = s.savePdfName;
        s.saveQuizName = s.savePdfName;
        s.progress = [this](QWidget*, const QString&) -> vx::Progress {
            return [this](int, int) {
                ++progressCalls;
                return true;
            };
        };
        s.writeTestPdfs = [this](const std::vector<vx::TestVersion>& versions,
                                 const vx::TestHeader& header, const vx::TestPdfPaths& paths,
                                 const vx::SheetStyle& style, bool duplex,
                                 vx::WriteFailure* failure, const vx::Progress& progress) {
            testVersions = versions;
            return vx::WriteTestPdfs(versions, header, paths, style, duplex, failure, progress);
        };
        s.confirm = [this](QWidget*, const QString& question) {
            questions << question;
            return agree;
        };
        s.chooseFolder = [](QWidget*, const QString&) { return QString(); };
        s.openTextFile = [](QWidget*) { return QString(); };
    }

    int answerEvaluation(EvaluationDialog& dialog) {
        dialog.show();
        // The test's actions may close the dialog, by writing or showing a test with success.
        // Whether it is still visible afterwards is how a refusal is told from a success.
        if (inEvaluation)
            inEvaluation(dialog);
        if (dialog.isVisible()) {
            evaluationStayedOpen = true;
            // Read before "Fermer" is clicked, so that it is the text as the refused action left
            // it.
            listAfter =
                dialog.findChild<QPlainTextEdit*>(QStringLiteral("memListe"))->toPlainText();
            dialog.findChild<QPushButton*>(QStringLiteral("btnFermer"))->click();
        }
        return dialog.result();
    }

    // The dialog's sections made these rows.
    static void Compose(EvaluationDialog& dialog, const std::vector<SectionRow>& rows) {
        QTableWidget* table = dialog.sectionsTable();
        while (table->rowCount() < static_cast<int>(rows.size()))
            dialog.addSection();
        while (table->rowCount() > static_cast<int>(rows.size())) {
            table->setCurrentCell(0, 0);
            dialog.removeSection();
        }
        for (int r = 0; r < table->rowCount(); ++r) {
            const SectionRow& row = rows[static_cast<std::size_t>(r)];
            auto* kind = qobject_cast<QComboBox*>(table->cellWidget(r, 0));
            kind->setCurrentIndex(kind->findData(static_cast<int>(row.kind)));
            auto* level = qobject_cast<QComboBox*>(table->cellWidget(r, 1));
            level->setCurrentIndex(level->findData(row.level));
            qobject_cast<QSpinBox*>(table->cellWidget(r, 2))->setValue(row.questions);
            qobject_cast<QDoubleSpinBox*>(table->cellWidget(r, 3))->setValue(row.points);
        }
    }
    // The class list typed into its box, and chosen.
    static void TypeList(EvaluationDialog& dialog, const QString& names) {
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("memListe"))->setPlainText(names);
        dialog.findChild<QRadioButton*>(QStringLiteral("rbListe"))->click();
    }
    static void Click(EvaluationDialog& dialog, const char* button) {
        dialog.findChild<QPushButton*>(QLatin1String(button))->click();
    }
    void intoTheFolder(EvaluationDialog& dialog) const {
        dialog.findChild<QLineEdit*>(QStringLiteral("edtDossier"))->setText(dir->path());
    }
    // The window closed and started again on the same settings and data,
    // as the next day.
    void restart() {
        if (window)
            QVERIFY(window->close());
        window = std::make_unique<TfrmVexalor>();
        window->setSettingsPath(dir->filePath(QStringLiteral("vexalor.ini")));
        window->seedSession(78);
        answerForTheTeacher();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // "Écrire les PDF" once more with the composition as it is: other
    // versions than `before` (a copy: the set written replaces
    // testVersions), for as many pupils.
    void writeAnotherSet(const std::vector<vx::TestVersion> before) {
        inEvaluation = [this](EvaluationDialog& d) {
            intoTheFolder(d);
            Click(d, "btnEcrire");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QCOMPARE(testVersions.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            QVERIFY(testVersions[i].ref != before[i].ref);
    }
    QString classFile(const char* name) const {
        return dir->filePath(QStringLiteral("data/tst_actions/classes/") + QLatin1String(name));
    }
    QByteArray settingsText() const {
        QFile file(dir->filePath(QStringLiteral("vexalor.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList pdfsWritten() const {
        return QDir(dir->path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }

    // Chooses a level in the level button's menu, as a click on it does.
    void chooseLevel(int level) const {
        // Each entry of the menu holds its level as data. A level without an entry changes
        // nothing.
        for (QAction* action : control<LevelButton>("btnNiveau")->menu()->actions()) {
            if (action->data().toInt() == level)
                action->trigger();
        }
    }
    // Whether the core makes sheets of this kind at this level yet.
    static bool CoreDraws(vx::Kind kind, int level) {
        // Tries one code with the default settings; any standard exception means no. The level
        // tests then expect either a sheet or an error, so they hold whichever levels a kind can
        // draw.
        try {
            vx::GenerateSheet(kind, {}, vx::ReferencePrefix(kind, level) + "000001");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    // The PDF's text, page by page.
    static QStringList PdfPages(const QString& path) {
        // "-" sends the text to standard output, where pdftotext ends each page with a form feed.
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        // A tool that does not end within 30 seconds gives no pages, which callers see as a failed
        // check on the list.
        if (!p.waitForFinished(30000))
            return {};
        // Two pages give "one\ftwo\f", which splits into "one", "two" and an empty piece. Only
        // that last piece is dropped, so a blank page at the end of a file printed on both sides
        // still counts.
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // The classes the window keeps, in a data folder of the test's.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir->filePath(QStringLiteral("data"))));
        agree = true;
        questions.clear();
        window = std::make_unique<TfrmVexalor>();
        window->setSettingsPath(dir->filePath(QStringLiteral("vexalor.ini")));
        window->seedSession(77);
        errors.clear();
        texts.clear();
        refusals.clear();
        number.reset();
        duplex = false;
        proposedVersions = 0;
        proposedDuplex = false;
        levelSaid.clear();
        pdfName.clear();
        proposed.clear();
        progressCalls = 0;
        inEvaluation = {};
        evaluationStayedOpen = false;
        listAfter.clear();
        testVersions.clear();
        answerForTheTeacher();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    void everyActionHasAControlAShortcutAndAFrenchTip() {
        auto* more = control<QToolButton>("btnPlus");
        QVERIFY(!more->toolTip().isEmpty());
        QList<QAction*> actions = more->menu()->actions();
        // The kind without a button, then a separator, then the actions.
        actions.removeIf([](const QAction* a) { return a->isSeparator(); });
        QCOMPARE(actions.size(), 8);
        const QStringList shortcuts = {"Ctrl+Shift+R", "Ctrl+R",       "Ctrl+Shift+E",
                                       "Ctrl+Shift+O", "Ctrl+Shift+M", "Ctrl+Shift+V",
                                       "Ctrl+Shift+T", "Ctrl+Shift+F"};
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->shortcut().toString(), shortcuts[i]);
            QVERIFY(!actions[i]->toolTip().isEmpty());
        }
        QCOMPARE(actions[0]->text(), QStringLiteral("Règles de calcul"));
        QCOMPARE(actions[1]->text(), QStringLiteral("Refaire une feuille depuis son code…"));
        QCOMPARE(actions[2]->text(), QStringLiteral("Exporter en PDF…"));
        QCOMPARE(actions[3]->text(), QStringLiteral("Exporter en ODT…"));
        QCOMPARE(actions[4]->text(), QStringLiteral("Exporter pour Moodle…"));
        QCOMPARE(actions[5]->text(), QStringLiteral("Versions pour la classe…"));
        QCOMPARE(actions[6]->text(), QStringLiteral("Composer une évaluation…"));
        QCOMPARE(actions[7]->text(), QStringLiteral("Questions flash…"));
        // Its shortcut opens the dialog, wherever the focus is.
        bool opened = false;
        inEvaluation = [&opened](EvaluationDialog&) { opened = true; };
        upper()->setFocus();
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY(opened);
        // The design controls stay where they were.
        QCOMPARE(control("btnDecomp")->geometry(), QRect(245, 8, 118, 42));
        QCOMPARE(control("btnPuiss2Nb")->geometry(), QRect(394, 8, 106, 42));
        QVERIFY(!more->geometry().intersects(control("btnDecomp")->geometry()));
        QVERIFY(!more->geometry().intersects(control("btnPuiss2Nb")->geometry()));
    }

    void remakeFromCode_data() {
        // Each row pairs what is typed with the code the window must then show. The rows cover the
        // ways in which a "_" may be typed or left out.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ref");
        QTest::newRow("as printed") << "P1_070319"
                                    << "P1_070319";
        QTest::newRow("prefix in small letters, blanks around") << "  decomp_123456 "
                                                                << "Decomp_123456";
        QTest::newRow("powers of ten") << "nb_p10_551204"
                                       << "NB_P10_551204";
        QTest::newRow("table") << "TNP_500"
                               << "TNP_500";
        QTest::newRow("a blank for the underscore") << "P1 070319"
                                                    << "P1_070319";
        QTest::newRow("a hyphen") << "p1-070319"
                                  << "P1_070319";
        QTest::newRow("nothing between") << "P1070319"
                                         << "P1_070319";
        QTest::newRow("table, a blank") << "tnp 500"
                                        << "TNP_500";
    }

    void remakeFromCode() {
        QFETCH(QString, typed);
        QFETCH(QString, ref);
        // Changing the title makes Shape1 visible, which the next check confirms. Without that
        // change the later check that it is hidden would prove nothing.
        control<QLineEdit>("edtTitre")->setText(QStringLiteral("4eB"));
        QVERIFY(!control("Shape1")->isHidden());
        texts << typed;
        keys(Qt::CTRL | Qt::Key_R);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // An accepted text leaves no refusal, so this also fails when the code is accepted only at
        // a second try.
        QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join(u'\n')));
        QCOMPARE(window->currentRef(), ref);
        QCOMPARE(control<QLineEdit>("edtRef")->text(), ref);
        QVERIFY(control("Shape1")->isHidden());
        QVERIFY(control("btnEnregistre")->isEnabled());
        QVERIFY(upper()->toPlainText().startsWith(ref));
        // For a table the window must also put the code's bound in its own field: GenerateSheet
        // takes "TNP_500" only when the bound in the settings is 500.
        if (ref.startsWith(QLatin1String("TNP_"))) {
            QVERIFY(upper()->toPlainText().contains(QStringLiteral("jusqu'à 500")));
            QCOMPARE(control<NumberField>("spMaxPremier")->value(), 500);
            QVERIFY(lower()->document()->isEmpty());
        } else {
            QVERIFY(upper()->toPlainText().contains(QStringLiteral(" - 4eB")));
            // The same sheet as the core makes of that code with these settings.
            const auto parsed = vx::ParseReference(ref.toStdString());
            QVERIFY(parsed);
            // Made from the window's settings as they now stand, so the comparison covers the
            // title, the spacing and the notation as well as the questions.
            const vx::Sheet expected =
                vx::GenerateSheet(parsed->kind, window->sheetSettings(), parsed->ref);
            QCOMPARE(window->currentSheet().question, expected.question);
        }
    }

    // What is no code is said in the dialog, which stays open with the text
    // selected: the next text replaces it, and a right one makes its sheet.
    void refusedCodesAreSaidInTheDialog() {
        // A sheet is put on screen first, so that there is something a refused code could damage.
        control<QPushButton>("btnPuiss2")->click();
        const QString before = upper()->toPlainText();
        const QString ref = window->currentRef();
        // A pasted page: quoted by its first 40 characters.
        QString page;
        // Well over the 40 characters quoted, to try the message and the height of the dialog.
        for (int i = 0; page.size() < 6000; ++i)
            page += QStringLiteral("ligne%1 ").arg(i);
        // In turn: five digits instead of six, a prefix of no kind, a leading zero, a bound below
        // 10, a bound above 9999, and the pasted page.
        texts << "P1_12345"
              << "X1_123456"
              << "TNP_0100"
              << "TNP_5"
              << "tnp 10000" << page;
        keys(Qt::CTRL | Qt::Key_R);
        QVERIFY(errors.isEmpty());
        // One refusal for each text. With the list then empty, the dialog is cancelled by
        // answerCode.
        QCOMPARE(refusals.size(), 6);
        // A "<" is the mark answerCode adds when the dialog closed, lost the text or grew too
        // tall.
        for (const QString& refusal : refusals)
            QVERIFY2(!refusal.contains(u'<'), qPrintable(refusal));
        QVERIFY(refusals[0].startsWith(QStringLiteral("« P1_12345 » n'est pas un code")));
        QVERIFY(refusals[0].contains(QStringLiteral("P1_123456")));
        QVERIFY(refusals[0].contains(QStringLiteral("TNP_100")));
        // A table's code out of range names the range.
        for (int i : {3, 4})
            QVERIFY2(refusals[i].contains(QStringLiteral("TNP_10 à TNP_9999")),
                     qPrintable(refusals[i]));
        QVERIFY(refusals[3].startsWith(QStringLiteral("« TNP_5 »")));
        QVERIFY(refusals[5].startsWith(QStringLiteral("« ") + page.left(40) +
                                       QStringLiteral("… » n'est pas un code")));
        // The limit is on the whole message, so neither the quote nor the list of example codes
        // can make it long.
        QVERIFY(refusals[5].size() < 400);
        // Cancelled: nothing changed.
        QCOMPARE(upper()->toPlainText(), before);
        QCOMPARE(window->currentRef(), ref);

        // Mended in the same dialog.
        refusals.clear();
        texts << "P2 12345"
              << "P2 123456";
        keys(Qt::CTRL | Qt::Key_R);
        // Only the first text was refused; the second was taken by the same dialog, as no other
        // shortcut was sent.
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(window->currentRef(), QStringLiteral("P2_123456"));
    }

    // A graded test's code with one part wrong says which part, in the
    // dialog, which stays open with the text selected as for any refusal.
    void refusedTestCodesSayWhichPart() {
        const QString nine = QStringLiteral("P1S1x1").repeated(9) + QStringLiteral("_070319");
        texts << "P1S4x1RS99x1_070319" << nine << "p1s4x1 zs4x1 070319"
              << "P1S4x1RS4x1,3_070319"
              << "P1S4x1_07031";
        keys(Qt::CTRL | Qt::Key_R);
        QVERIFY(errors.isEmpty());
        QCOMPARE(refusals.size(), 5);
        QCOMPARE(refusals[0], QStringLiteral("« P1S4x1RS99x1_070319 » n'est pas un code "
                                             "d'évaluation.\nExercice 2 : 99 questions, de 1 à "
                                             "40."));
        QCOMPARE(refusals[1], QStringLiteral("« ") + nine.left(40) +
                                  QStringLiteral("… » n'est pas un code d'évaluation.\nUne "
                                                 "évaluation a au plus 8 exercices."));
        QVERIFY2(refusals[2].endsWith(QStringLiteral("Exercice 2 : aucun type d'exercice ne "
                                                     "s'écrit « Z » ; les types sont P1, P2, R, "
                                                     "D, PN et NP.")),
                 qPrintable(refusals[2]));
        QVERIFY2(refusals[3].endsWith(QStringLiteral("Exercice 2 : 1,3 points par question, de "
                                                     "0,25 à 10 par quarts de point.")),
                 qPrintable(refusals[3]));
        QVERIFY2(refusals[4].endsWith(QStringLiteral(
                     "Six chiffres suivent les exercices (précédés de S ou C), et non "
                     "« 07031 ».")),
                 qPrintable(refusals[4]));
        QVERIFY(window->currentRef().isEmpty());
    }

    void codeDialogTakesNoBlankText() {
        // The dialog is tested by itself, without the window: whether OK can be clicked depends on
        // its own field.
        CodeDialog dialog;
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtCode"));
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QVERIFY(!ok->isEnabled());
        // Blanks alone are as good as nothing, since the blanks around a code are ignored.
        edit->setText(QStringLiteral("   "));
        QVERIFY(!ok->isEnabled());
        // The button asks for some text, not for a right code: a wrong one must be accepted by the
        // button so that the dialog can say what is wrong.
        edit->setText(QStringLiteral(" P1_070319 "));
        QVERIFY(ok->isEnabled());
    }

    void quotedTextsAreCut_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("quoted");
        // Blanks at the ends go and a run of blanks inside becomes one, before the length is
        // counted.
        QTest::newRow("short") << "  P1_07  03 "
                               << "P1_07 03";
        // The limit is 40 code units: exactly 40 stay whole, and with 41 the last is replaced by
        // the ellipsis.
        QTest::newRow("forty") << QString(40, u'7') << QString(40, u'7');
        QTest::newRow("forty-one") << QString(41, u'7') << QString(40, u'7') + QStringLiteral("…");
        // Never half of a character written with two code units.
        QTest::newRow("pair at the cut")
            << QString(39, u'a') + QStringLiteral("😀b") << QString(39, u'a') + QStringLiteral("…");
    }
    // In the last row the emoji takes code units 40 and 41. A cut after 40 would leave half of it,
    // so the quote stops at 39 letters and the ellipsis follows.
    void quotedTextsAreCut() {
        QFETCH(QString, typed);
        QFETCH(QString, quoted);
        QCOMPARE(QuotedTyped(typed), quoted);
    }

    void theWindowsSheetIsTheCommandLines_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("ref");
        // One row for each kind in the core's own list, so that a kind added there is compared
        // without a change here.
        for (const vx::KindInfo& info : vx::Kinds()) {
            // A string_view need not end with a zero, so its size is passed along with its data.
            const QString name =
                QString::fromLatin1(info.name.data(), static_cast<qsizetype>(info.name.size()));
            const QString prefix =
                QString::fromLatin1(info.prefix.data(), static_cast<qsizetype>(info.prefix.size()));
            QTest::newRow(qPrintable(name))
                << name
                << prefix + (vx::IsExercise(info.kind) ? QStringLiteral("976804")
                                                       : QStringLiteral("1234"));
        }
    }

    void theWindowsSheetIsTheCommandLines() {
        QFETCH(QString, kind);
        QFETCH(QString, ref);
        // These values differ from the design values (20 questions, spacing 1, 160 hyphens), so a
        // setting that one side drops shows up as a difference.
        control<NumberField>("spMaxQuest")->setValue(13);
        control<NumberField>("spInterligne")->setValue(3);
        control<NumberField>("spSepar")->setValue(40);
        // Quotes and accents must come through the field, the command line's arguments and the
        // JSON unchanged.
        control<QLineEdit>("edtTitre")->setText(QStringLiteral("Classe 4B \"été\""));
        control<QComboBox>("cb1")->setCurrentText(QStringLiteral("Écrire"));
        texts << ref;
        keys(Qt::CTRL | Qt::Key_R);
        QVERIFY(errors.isEmpty());
        QProcess cli;
        // The program receives the same values as options. What is not given here, such as the
        // notation, must agree by default on both sides.
        cli.start(QStringLiteral(VEXALOR_CLI_PATH),
                  {"sheet", kind, "--ref", ref, "--format", "json", "--questions", "13",
                   "--spacing", "3", "--separator", "40", "--title",
                   QStringLiteral("Classe 4B \"été\""), "--instruction", QStringLiteral("Écrire")});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        const QJsonObject json = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        QCOMPARE(json.value(QStringLiteral("ref")).toString(), ref);
        // The markup is compared as a string, so a single blank or tag too many fails the test.
        // For the table both corrections are empty.
        QCOMPARE(QString::fromStdString(window->currentSheet().question),
                 json.value(QStringLiteral("question")).toString());
        QCOMPARE(QString::fromStdString(window->currentSheet().correction),
                 json.value(QStringLiteral("correction")).toString());
    }

    void exportPdfWritesBothPanesAsTheyAre() {
        // A machine without the tool fails the test instead of skipping it, so the PDF checks
        // cannot drop out of a run unnoticed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is on the install list");
        texts << QStringLiteral("P2_123456");
        keys(Qt::CTRL | Qt::Key_R);
        // Turns the edit mode on, as a teacher must before changing the sheet by hand.
        control<QCheckBox>("ckbEdite")->click();
        QTextCursor cursor(upper()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("Ajouté à la main"));
        pdfName = dir->filePath(QStringLiteral("feuille.pdf"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // The name proposed is the code with the format's ending.
        QCOMPARE(proposed, QStringLiteral("P2_123456.pdf"));
        const QStringList questions = PdfPages(pdfName);
        QVERIFY(!questions.isEmpty());
        QVERIFY(questions.first().contains(QStringLiteral("P2_123456")));
        // The added line is not in the sheet's markup, so finding it shows that the file was made
        // from the pane as it stands.
        QVERIFY(questions.last().contains(QStringLiteral("Ajouté à la main")));
        // The correction goes beside the chosen file, with "_Cor" put before the ending:
        // "feuille.pdf" gives "feuille_Cor.pdf".
        const QStringList corrections = PdfPages(dir->filePath(QStringLiteral("feuille_Cor.pdf")));
        QVERIFY(!corrections.isEmpty());
        QVERIFY(corrections.first().contains(QStringLiteral("P2_123456 - Corrigé")));

        // A table has no correction file.
        control<QPushButton>("btnTable")->click();
        // Another name, so that the correction file of the first export cannot be taken for one of
        // the table.
        pdfName = dir->filePath(QStringLiteral("table.pdf"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
        QVERIFY(QFile::exists(pdfName));
        QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("table_Cor.pdf"))));
        // Cancelled: nothing written.
        pdfName.clear();
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
        // The three are feuille.pdf, feuille_Cor.pdf and table.pdf, all written before the
        // cancelled export.
        QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("*.pdf")}).size(), 3);
    }

    void exportOdtWritesBothPanesAsTheyAre() {
        texts << QStringLiteral("P1_123456");
        keys(Qt::CTRL | Qt::Key_R);
        control<QCheckBox>("ckbEdite")->click();
        QTextCursor cursor(upper()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("Ajouté à la main"));
        pdfName = dir->filePath(QStringLiteral("feuille.odt"));
        // The ODT save dialog is answered by the same function as the PDF one, so pdfName and
        // proposed serve here too.
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(proposed, QStringLiteral("P1_123456.odt"));
        for (const QString& name :
             {QStringLiteral("feuille.odt"), QStringLiteral("feuille_Cor.odt")}) {
            QFile file(dir->filePath(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            // A zip whose first entry names the OpenDocument text type.
            const QByteArray head = file.read(80);
            QVERIFY(head.startsWith("PK"));
            QVERIFY(head.contains("application/vnd.oasis.opendocument.text"));
        }
        // The teacher chose only the first name, so the notice has to name the second file.
        QVERIFY(control<Notice>("lblAvis")->message().contains(QStringLiteral("feuille_Cor.odt")));
    }

    // One question per item of the sheet or the test on screen, in Moodle
    // XML or GIFT as the name chosen ends; the notice says when hand edits
    // are left out.
    void exportForMoodle() {
        texts << QStringLiteral("R_123456");
        keys(Qt::CTRL | Qt::Key_R);
        // The ending chosen decides the format: ".xml" gives Moodle XML, and ".gift" further down
        // gives GIFT.
        pdfName = dir->filePath(QStringLiteral("quiz.xml"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(proposed, QStringLiteral("R_123456.xml"));
        QFile xml(pdfName);
        QVERIFY(xml.open(QIODevice::ReadOnly));
        const QString quiz = QString::fromUtf8(xml.readAll());
        QVERIFY(quiz.contains(QStringLiteral("<text>$course$/Vexalor/R_123456</text>")));
        // A row of the sheet may hold several items and each becomes a question, so the items are
        // added up over the rows.
        int items = 0;
        for (const auto& row : window->currentSheet().items)
            items += static_cast<int>(row.size());
        // Without this check, a sheet without items and a file without questions would agree at 0.
        QVERIFY(items > 0);
        // An item may be exported as either type of question, so the two counts are added before
        // they are compared with the items.
        QCOMPARE(static_cast<int>(quiz.count(QStringLiteral("<question type=\"shortanswer\">")) +
                                  quiz.count(QStringLiteral("<question type=\"numerical\">"))),
                 items);
        QVERIFY(!control<Notice>("lblAvis")->message().contains(QStringLiteral("retouches")));

        // The table of primes has no questions: a message, nothing written.
        control<QPushButton>("btnTable")->click();
        pdfName = dir->filePath(QStringLiteral("table.xml"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!QFile::exists(pdfName));
        // Cleared so that the check after the next export sees only that export's errors.
        errors.clear();

        texts << QStringLiteral("R_123456");
        keys(Qt::CTRL | Qt::Key_R);
        control<QCheckBox>("ckbEdite")->click();
        // A cursor made on a document stands at its start, so the text goes in front of the code.
        // The place does not matter: what counts is that the pane was edited.
        QTextCursor(upper()->document()).insertText(QStringLiteral("Ajouté à la main"));
        pdfName = dir->filePath(QStringLiteral("quiz.gift"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QFile gift(pdfName);
        QVERIFY(gift.open(QIODevice::ReadOnly));
        // The file starts with its category, which carries the sheet's code and not the text added
        // by hand in front of it.
        QVERIFY(gift.readAll().startsWith("$CATEGORY: $course$/Vexalor/R_123456\n"));
        QVERIFY(control<Notice>("lblAvis")->message().contains(QStringLiteral("retouches")));
    }

    // After a class set or a test's versions, the quiz holds every version,
    // one category each, named as the command line names it; another sheet
    // on screen is exported alone again. GIFT, which loses the points, says
    // so for a test.
    void exportForMoodleEveryVersionMade() {
        const auto categories = [](const QString& path) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return QStringList();
            QStringList found;
            const QRegularExpression category(
                QStringLiteral("(?:<text>|\\$CATEGORY: )\\$course\\$/Vexalor/([A-Za-z0-9_.]+)"));
            for (auto it = category.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();)
                found << it.next().captured(1);
            return found;
        };
        control<NumberField>("spMaxQuest")->setValue(2);
        control<QPushButton>("btnNb2Puiss")->click();
        number = 3;
        pdfName = dir->filePath(QStringLiteral("classe.pdf"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        const QStringList set = PdfPages(pdfName);
        QCOMPARE(set.size(), 3);
        QStringList refs;
        for (const QString& page : set)
            refs << page.section(QLatin1Char(' '), 0, 0).trimmed();
        pdfName = dir->filePath(QStringLiteral("classe.xml"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(proposed, refs.first() + QLatin1Char('-') + refs.last() + QStringLiteral(".xml"));
        QCOMPARE(categories(pdfName), refs);
        QVERIFY(control<Notice>("lblAvis")->message().contains(QStringLiteral("3 versions")));

        control<QPushButton>("btnDecomp")->click();
        pdfName = dir->filePath(QStringLiteral("seule.xml"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
        QCOMPARE(categories(pdfName),
                 QStringList{QString::fromStdString(window->currentSheet().ref)});

        inEvaluation = [this](EvaluationDialog& d) {
            Compose(d, {{vx::Kind::Regles, vx::kLevelStandard, 2, 1.5}});
            d.findChild<QSpinBox*>(QStringLiteral("spEvalVersions"))->setValue(2);
            intoTheFolder(d);
            Click(d, "btnEcrire");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(testVersions.size(), 2u);
        pdfName = dir->filePath(QStringLiteral("test.gift"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(categories(pdfName), (QStringList{QString::fromStdString(testVersions[0].ref),
                                                   QString::fromStdString(testVersions[1].ref)}));
        QVERIFY(
            control<Notice>("lblAvis")->message().contains(QStringLiteral("GIFT ne garde pas")));
    }

    // The window's save and exports are exactly the actions the rows of
    // the table of formats name, and each writes, for a name of its row's
    // extension, that format.
    void windowOffersTheRowsOfTheTable() {
        // The head of each format's files, as this test knows them.
        const std::map<std::string_view, QByteArray> heads = {
            {"rtf", "{\\rtf1"},    {"txt", "P1_123456 - "},      {"pdf", "%PDF-"},
            {"odt", "PK\x03\x04"}, {"moodle", "<?xml version="}, {"gift", "$CATEGORY: "},
        };
        const auto text = [](std::string_view view) {
            return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
        };
        auto* save = control<QPushButton>("btnEnregistre");
        QMap<QString, std::function<void()>> writers = {{save->text(), [save] { save->click(); }}};
        for (QAction* a : control<QToolButton>("btnPlus")->menu()->actions()) {
            if (a->text().startsWith(QStringLiteral("Exporter")))
                writers[a->text()] = [a] { a->trigger(); };
        }
        QSet<QString> offered;
        for (const vx::FormatInfo& format : vx::Formats()) {
            if (!format.windowAction.empty())
                offered << text(format.windowAction);
        }
        QCOMPARE(QSet<QString>(writers.keyBegin(), writers.keyEnd()), offered);

        texts << QStringLiteral("P1_123456");
        keys(Qt::CTRL | Qt::Key_R);
        window->services().saveFileName = window->services().savePdfName;
        for (const vx::FormatInfo* format : vx::WindowFormats()) {
            const std::string name(format->name);
            pdfName = dir->filePath(QString::fromStdString("f_" + name) + vx::ExtensionOf(*format));
            writers.value(text(format->windowAction))();
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
            QFile file(pdfName);
            QVERIFY2(file.open(QIODevice::ReadOnly), name.c_str());
            QVERIFY2(heads.count(format->name), name.c_str());
            QVERIFY2(file.readAll().startsWith(heads.at(format->name)), name.c_str());
        }
    }

    void exportPdfIntoAnUnwritableFolder() {
        control<QPushButton>("btnDecomp")->click();
        // An ordinary file where the path needs a folder. The export then fails for any user, even
        // one whom folder permissions would not stop.
        QFile blocker(dir->filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        pdfName = dir->filePath(QStringLiteral("blocked/feuille.pdf"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
        // The whole list is compared: one message, with the reason, and not a second one for the
        // correction file.
        QCOMPARE(errors, QStringList{QStringLiteral("Impossible de créer le fichier %1\nRaison : "
                                                    "un élément du chemin n'est pas un dossier.")
                                         .arg(pdfName)});
    }

    void versionsForAClass() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is on the install list");
        control<NumberField>("spMaxQuest")->setValue(3);
        control<QPushButton>("btnNb2Puiss")->click();
        number = 4;
        pdfName = dir->filePath(QStringLiteral("classe.pdf"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(proposedVersions, 30);
        QVERIFY(!proposedDuplex);
        QVERIFY(QRegularExpression(QStringLiteral("^NB_P10S2_\\d{6}-NB_P10S2_\\d{6}\\.pdf$"))
                    .match(proposed)
                    .hasMatch());
        const QStringList questions = PdfPages(pdfName);
        const QStringList corrections = PdfPages(dir->filePath(QStringLiteral("classe_Cor.pdf")));
        QCOMPARE(questions.size(), 4);
        QCOMPARE(corrections.size(), 4);
        QSet<QString> refs;
        for (int i = 0; i < 4; ++i) {
            const QString ref = questions[i].section(QLatin1Char(' '), 0, 0).trimmed();
            QVERIFY2(ref.startsWith(QStringLiteral("NB_P10S2_")), qPrintable(questions[i]));
            // The corrections in the same order as the sheets.
            QVERIFY(corrections[i].trimmed().startsWith(ref + QStringLiteral(" - Corrigé")));
            QVERIFY(questions[i].contains(QStringLiteral("3°)")));
            refs << ref;
        }
        QCOMPARE(refs.size(), 4);
        QCOMPARE(proposed, questions.first().section(QLatin1Char(' '), 0, 0).trimmed() +
                               QLatin1Char('-') +
                               questions.last().section(QLatin1Char(' '), 0, 0).trimmed() +
                               QStringLiteral(".pdf"));
        QVERIFY(progressCalls > 0);
    }

    // "Recto verso": each version starts on an odd page, a blank page after
    // each sheet of one page; the choice is remembered, across runs too.
    void versionsRectoVerso() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is on the install list");
        control<NumberField>("spMaxQuest")->setValue(3);
        control<QPushButton>("btnDecomp")->click();
        number = 3;
        duplex = true;
        pdfName = dir->filePath(QStringLiteral("rv.pdf"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        for (const QString& name : {QStringLiteral("rv.pdf"), QStringLiteral("rv_Cor.pdf")}) {
            const QStringList pages = PdfPages(dir->filePath(name));
            QCOMPARE(pages.size(), 6);
            for (int i = 0; i < pages.size(); ++i)
                QVERIFY2(pages[i].trimmed().startsWith(QStringLiteral("DecompS2_")) == (i % 2 == 0),
                         qPrintable(QStringLiteral("%1, page %2: %3")
                                        .arg(name)
                                        .arg(i + 1)
                                        .arg(pages[i].left(40))));
        }
        QVERIFY(window->duplexVersions());
        // Proposed the next time, and unchecked there, not any more.
        duplex = false;
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QVERIFY(proposedDuplex);
        QVERIFY(!window->duplexVersions());
        duplex = true;
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QVERIFY(window->close());
        QFile file(window->settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        const qsizetype french = text.indexOf("\nckbFrancais_Checked=");
        const qsizetype duplexKey = text.indexOf("\nckbRectoVerso_Checked=True");
        QVERIFY2(french > 0 && duplexKey == text.indexOf('\n', french + 1), text.constData());
        window = std::make_unique<TfrmVexalor>();
        window->setSettingsPath(dir->filePath(QStringLiteral("vexalor.ini")));
        window->show();
        QVERIFY(window->duplexVersions());
    }

    // Large print reaches every document a sheet becomes in the window: both
    // panes, and both files of a class set; never the code or the items.
    void largePrintReachesTheDocuments() {
        std::vector<vx::MarkupPdf> written;
        // Keeps what the window hands over, then writes the files all the same, so that both the
        // style asked for and the result can be checked.
        window->services().writePdfs = [&written](const std::vector<vx::MarkupPdf>& files,
                                                  vx::WriteFailure* failure,
                                                  const vx::Progress& progress) {
            written = files;
            return vx::WriteMarkupPdfs(files, failure, progress);
        };
        auto* large = control<QCheckBox>("ckbGrosCaracteres");
        QVERIFY(!large->isChecked());
        texts << QStringLiteral("P2_123456");
        keys(Qt::CTRL | Qt::Key_R);
        // A copy, because the window's own sheet is replaced when the code is typed again.
        const vx::Sheet normal = window->currentSheet();
        QVERIFY(!upper()->sheetStyle().large && !lower()->sheetStyle().large);

        large->click();
        QVERIFY(window->sheetStyle().large);
        QVERIFY(!upper()->sheetStyle().large); // the sheet on screen is as it was made
        texts << QStringLiteral("P2_123456");
        keys(Qt::CTRL | Qt::Key_R);
        QVERIFY(upper()->sheetStyle().large && lower()->sheetStyle().large);
        // Large print is a matter of style alone: the same code and settings must give the same
        // markup in either size.
        QCOMPARE(window->currentSheet().question, normal.question);
        QCOMPARE(window->currentSheet().correction, normal.correction);

        number = 2;
        pdfName = dir->filePath(QStringLiteral("gros.pdf"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // One entry for the sheets and one for their corrections.
        QCOMPARE(written.size(), 2u);
        for (const vx::MarkupPdf& file : written)
            QVERIFY(file.style.large && !file.duplex);
        QVERIFY(QFile::exists(pdfName));

        // The panes still hold a sheet made in large print. That the next files are normal shows
        // that a class set follows the check box and not the sheet on screen.
        large->click();
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QCOMPARE(written.size(), 2u);
        QVERIFY(!written[0].style.large && !written[1].style.large);
    }

    // A code carries its level: typed back, it makes that level's sheet
    // (or says that the level is not drawn for its kind, the sheet on
    // screen staying), and the level button shows the code's level, for
    // the next sheets and the versions of the class.
    void remakeALevelsCode_data() {
        // The level column is what the level button must show afterwards. Two rows also mix a
        // level's letter with a prefix typed loosely.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<int>("level");
        QTest::newRow("Approfondi") << "P1A_070319"
                                    << "P1A_070319" << vx::kLevelDeep;
        QTest::newRow("Facile, typed loosely") << " decompf-123456"
                                               << "DecompF_123456" << vx::kLevelEasy;
        QTest::newRow("Approfondi, powers of ten") << "nb p10a 551204"
                                                   << "NB_P10A_551204" << vx::kLevelDeep;
        QTest::newRow("back to Standard") << "P2_000001"
                                          << "P2_000001" << vx::kLevelStandard;
    }
    void remakeALevelsCode() {
        QFETCH(QString, typed);
        QFETCH(QString, ref);
        QFETCH(int, level);
        // A sheet on screen, and another level than the code's on the button.
        control<QPushButton>("btnPuiss2")->click();
        const QString before = window->currentRef();
        QVERIFY(!before.isEmpty());
        // Chosen to differ from the code's level: Approfondi for a Standard code, Standard for the
        // others. Otherwise a button that did not move would pass.
        chooseLevel(level == vx::kLevelStandard ? vx::kLevelDeep : vx::kLevelStandard);
        const auto parsed = vx::ParseReference(ref.toStdString());
        QVERIFY(parsed);
        const bool drawn = CoreDraws(parsed->kind, level);
        texts << typed;
        keys(Qt::CTRL | Qt::Key_R);
        QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join(u'\n')));
        // Checked before the case of a level that is not drawn, because the button follows the
        // code there too.
        QCOMPARE(control<LevelButton>("btnNiveau")->value(), level);
        QCOMPARE(window->sheetSettings().level, level);
        // An error is expected exactly when the level is not drawn; an error with a sheet, or
        // silence without one, fails.
        QVERIFY2(errors.isEmpty() == drawn, qPrintable(errors.join(u'\n')));
        if (!drawn) {
            // The sheet from before is still there, and the rest of the test has nothing to
            // compare.
            QCOMPARE(window->currentRef(), before);
            return;
        }
        QCOMPARE(window->currentRef(), ref);
        // The level is taken from the code's letter by the core, so it must agree with the one the
        // button shows.
        QCOMPARE(window->currentSheet().level, level);
        QVERIFY(control("Shape1")->isHidden());
        const vx::Sheet expected =
            vx::GenerateSheet(parsed->kind, window->sheetSettings(), parsed->ref);
        QCOMPARE(window->currentSheet().question, expected.question);
    }

    // The versions of a class are drawn at the level button's level, which
    // the dialog says; a level not drawn for the kind is said, and nothing
    // is written.
    void versionsAtTheWindowsLevel_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("said");
        QTest::newRow("Facile") << vx::kLevelEasy << "1 (Facile)";
        QTest::newRow("Approfondi") << vx::kLevelDeep << "3 (Approfondi)";
    }
    void versionsAtTheWindowsLevel() {
        QFETCH(int, level);
        QFETCH(QString, said);
        std::vector<vx::MarkupPdf> written;
        window->services().writePdfs = [&written](const std::vector<vx::MarkupPdf>& files,
                                                  vx::WriteFailure*, const vx::Progress&) {
            written = files;
            return true;
        };
        control<NumberField>("spMaxQuest")->setValue(2);
        control<QPushButton>("btnPuiss2")->click();
        chooseLevel(level);
        number = 3;
        pdfName = dir->filePath(QStringLiteral("niveau.pdf"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QCOMPARE(levelSaid, said);
        const bool drawn = CoreDraws(vx::Kind::Puiss2, level);
        QVERIFY2(errors.isEmpty() == drawn, qPrintable(errors.join(u'\n')));
        if (!drawn) {
            QVERIFY(written.empty());
            return;
        }
        // A class set is of the second form at every level.
        const QString prefix =
            QString::fromStdString(vx::FairReferencePrefix(vx::Kind::Puiss2, level));
        QVERIFY2(proposed.startsWith(prefix), qPrintable(proposed));
        QCOMPARE(written.size(), 2u);
        for (const vx::MarkupPdf& file : written) {
            QCOMPARE(file.sheets.size(), 3u);
            for (const vx::Sheet& sheet : file.sheets)
                QVERIFY2(QString::fromStdString(sheet.Markup(file.side)).contains(prefix),
                         sheet.ref.c_str());
        }
    }

    void versionsNeedAnExerciseSheetOnScreen() {
        number = 3;
        pdfName = dir->filePath(QStringLiteral("v.pdf"));
        // No sheet has been made yet, so the first error is for an empty window. The second comes
        // from the table, which has no versions.
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        control<QPushButton>("btnTable")->click();
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors[0].startsWith(QStringLiteral("Faites d'abord une feuille d'exercices")));
        QVERIFY(!QFile::exists(pdfName));
    }

    void cancelledVersionsLeaveNoFile() {
        // The largest sheet, so that the layout is long enough to be cancelled in the middle.
        control<NumberField>("spMaxQuest")->setValue(40);
        control<QPushButton>("btnPuiss1")->click();
        pdfName = dir->filePath(QStringLiteral("v.pdf"));
        // The number box cancelled.
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        // The save dialog cancelled.
        number = 30;
        // The number is now given but the save dialog answers with an empty name.
        pdfName.clear();
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        // Counted over both attempts: a cancelled dialog must stop the work before the progress
        // dialog appears.
        QCOMPARE(progressCalls, 0);
        // The progress dialog cancelled once a first document is laid out.
        pdfName = dir->filePath(QStringLiteral("v.pdf"));
        // These are changed by the function below through references, so that the test can tell
        // afterwards what was done before the cancel and what after it.
        int total = 0;
        int doneAtCancel = -1;
        QList<int> doneAfter;
        window->services().progress = [&](QWidget*, const QString&) -> vx::Progress {
            return [&](int done, int all) {
                total = all;
                // The first call with something done fixes the moment of the cancel; the number
                // given in any later call is kept in doneAfter.
                if (doneAtCancel >= 0)
                    doneAfter << done;
                else if (done > 0)
                    doneAtCancel = done;
                // Goes on only while nothing is done. From the first finished document each call
                // answers "stop".
                return done == 0;
            };
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QVERIFY(errors.isEmpty());
        // Every file whose name contains ".pdf" counts, so a partial file under a longer name
        // would be found too.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files).filter(QStringLiteral(".pdf")),
                 QStringList());
        // 30 versions, each with a sheet and a correction, make 60 documents.
        QCOMPARE(total, 60);
        QVERIFY(doneAtCancel > 0);
        // Asked once more, at the end only: each of the two files may have
        // finished the page it was on, and so at most the document it was
        // on; nothing more was laid out.
        QCOMPARE(doneAfter.size(), 1);
        // Two files may each end one more document: after a cancel at 1, the last call may report
        // 1, 2 or 3.
        QVERIFY2(
            doneAfter[0] >= doneAtCancel && doneAfter[0] <= doneAtCancel + 2,
            qPrintable(
                QStringLiteral("%1 after a cancel at %2").arg(doneAfter[0]).arg(doneAtCancel)));
    }

    // Painting the window, its progress dialog included, may need the
    // application's thread pool (Qt fills large areas on it): the layout of
    // a class set must never hold those threads, or the window freezes
    // until a whole file is laid out.
    void versionsLeaveTheApplicationsThreadPoolFree() {
        control<NumberField>("spMaxQuest")->setValue(40);
        control<QPushButton>("btnPuiss1")->click();
        number = 30;
        pdfName = dir->filePath(QStringLiteral("classe.pdf"));
        QThreadPool* pool = QThreadPool::globalInstance();
        // Work left in the pool by earlier tests must end first, or it would be counted as that of
        // the class set.
        pool->waitForDone();
        int busy = 0;
        int callsDuringTheWork = 0;
        window->services().progress = [&](QWidget*, const QString&) -> vx::Progress {
            return [&](int done, int total) {
                // The pool is looked at in each progress call, and the largest number of busy
                // threads seen is kept.
                busy = std::max(busy, pool->activeThreadCount());
                // Calls at the very end say nothing about the layout, so only those with documents
                // still to do are counted.
                if (done < total)
                    ++callsDuringTheWork;
                return true;
            };
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QVERIFY(QFile::exists(pdfName));
        // Without a look at the pool during the work, the check for 0 below could pass without
        // having tested anything.
        QVERIFY(callsDuringTheWork > 0);
        QCOMPARE(busy, 0);
    }

    // The folder of a class set is checked before any version is drawn or
    // laid out: one that is missing, or a file in its place, is said at once
    // with the window's file message, and nothing is laid out.
    void classSetsCheckTheirFolderFirst_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "absent"
                                 << "le dossier n'existe pas";
        QTest::newRow("a file") << "bloque"
                                << "un élément du chemin n'est pas un dossier";
    }
    void classSetsCheckTheirFolderFirst() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QFile blocker(dir->filePath(QStringLiteral("bloque")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString folder = dir->filePath(name);
        const QString said = QStringLiteral("Impossible d'écrire dans le dossier %1\nRaison : %2.")
                                 .arg(folder, reason);

        control<NumberField>("spMaxQuest")->setValue(40);
        control<QPushButton>("btnPuiss1")->click();
        number = 30;
        pdfName = folder + QStringLiteral("/classe.pdf");
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QCOMPARE(errors, QStringList{said});
        QCOMPARE(progressCalls, 0);

        errors.clear();
        inEvaluation = [&](EvaluationDialog& d) {
            d.findChild<QSpinBox*>(QStringLiteral("spEvalVersions"))->setValue(28);
            d.findChild<QLineEdit*>(QStringLiteral("edtDossier"))->setText(folder);
            Click(d, "btnEcrire");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QCOMPARE(errors, QStringList{said});
        QVERIFY(evaluationStayedOpen);
        QVERIFY(testVersions.empty());
        QCOMPARE(progressCalls, 0);
        // Nothing made, the missing folder neither.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{"bloque"});
    }

    void saveAndPrintShortcutsFollowTheirButtons() {
        int saves = 0;
        // Counts the dialogs and answers as if cancelled, so the shortcut can be tried without
        // writing a file.
        window->services().saveFileName = [&saves](QWidget*, const QString&) {
            ++saves;
            return QString();
        };
        keys(Qt::CTRL | Qt::Key_S);
        QCOMPARE(saves, 0); // disabled before any sheet
        // The first sheet enables the button, and the same shortcut must then reach the save
        // dialog.
        control<QPushButton>("btnPuiss1")->click();
        keys(Qt::CTRL | Qt::Key_S);
        QCOMPARE(saves, 1);
    }

    // A graded test for a class list: three files named after the codes,
    // every pupil's version in the order of the list with the name on it,
    // the corrections in the same order, every code in the grid; the
    // window's notice says what was written.
    void evaluationForAClassList() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is on the install list");
        const QStringList names = {QStringLiteral("Zoé Martin"), QStringLiteral("Émile Durand"),
                                   QStringLiteral("Li Wei")};
        QString total;
        QString pupils;
        inEvaluation = [&](EvaluationDialog& d) {
            Compose(d, {{vx::Kind::Puiss1, vx::kLevelStandard, 3, 1},
                        {vx::Kind::Regles, vx::kLevelEasy, 2, 1.5},
                        {vx::Kind::Decomp, vx::kLevelStandard, 2, 2}});
            // Blank lines and blanks around a name are no pupils.
            TypeList(d, QStringLiteral("  %1\n\n%2 \n%3\n").arg(names[0], names[1], names[2]));
            intoTheFolder(d);
            total = d.totalText();
            pupils = d.findChild<QLabel*>(QStringLiteral("lblEleves"))->text();
            Click(d, "btnEcrire");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QVERIFY(!evaluationStayedOpen);
        QCOMPARE(total, QStringLiteral("Total : 10 points (7 calculs)"));
        QCOMPARE(pupils, QStringLiteral("3 élèves"));
        QCOMPARE(testVersions.size(), 3u);
        QStringList codes;
        for (const vx::TestVersion& v : testVersions)
            codes << QString::fromStdString(v.ref);
        QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), 3);
        const QString name = codes.first() + QLatin1Char('-') + codes.last();
        QCOMPARE(
            pdfsWritten(),
            (QStringList{name + QStringLiteral(".pdf"), name + QStringLiteral("_Cor.pdf"),
                         name + QStringLiteral("_Grille.pdf"), name + QStringLiteral("_Notes.pdf"),
                         name + QStringLiteral("_Reponses.pdf")}));
        QVERIFY(QFileInfo(dir->filePath(name + QStringLiteral("_Notes.ods"))).isFile());
        const QString tests = PdfPages(dir->filePath(name + QStringLiteral(".pdf"))).join(u'\n');
        qsizetype at = -1;
        for (int i = 0; i < 3; ++i) {
            const qsizetype code = tests.indexOf(codes[i], at + 1);
            const qsizetype pupil = tests.indexOf(names[i], at + 1);
            QVERIFY2(code > at && pupil > code, qPrintable(codes[i] + QLatin1Char(' ') + names[i]));
            at = pupil;
        }
        const QStringList corrections = PdfPages(dir->filePath(name + QStringLiteral("_Cor.pdf")));
        QVERIFY(
            corrections.first().trimmed().startsWith(codes.first() + QStringLiteral(" - Corrigé")));
        // Each row holds its code's digits, the title the sections' part.
        QString grid =
            PdfPages(dir->filePath(name + QStringLiteral("_Grille.pdf"))).join(QString());
        grid.remove(QRegularExpression(QStringLiteral("\\s")));
        for (const QString& code : codes) {
            const qsizetype cut = code.lastIndexOf(u'_');
            QVERIFY2(grid.contains(code.mid(cut + 1)), qPrintable(code));
            QVERIFY2(grid.contains(code.left(cut)), qPrintable(code));
        }
        const QString notice = control<Notice>("lblAvis")->message();
        QVERIFY2(notice.startsWith(QStringLiteral("3 versions de l'évaluation enregistrées dans ")),
                 qPrintable(notice));
        for (const char* tail : {"_Grille.pdf", "_Notes.pdf", "_Notes.ods", "_Reponses.pdf"})
            QVERIFY2(notice.contains(name + QLatin1String(tail)), tail);
        // The marks sheet and the answer key name every pupil.
        for (const char* tail : {"_Notes.pdf", "_Reponses.pdf"}) {
            const QString text = PdfPages(dir->filePath(name + QLatin1String(tail))).join(u'\n');
            for (const QString& pupil : names)
                QVERIFY2(text.contains(pupil), qPrintable(pupil + QLatin1String(tail)));
        }
        // Remembered for the next time.
        QCOMPARE(window->evaluation().test.sections.size(), 3u);
        QVERIFY(window->evaluation().byList);
    }

    // Pupils of the class list chosen in "Adaptations…": their copies in
    // the same set as the others, one in large print, one keeping half of
    // the items, each with the code and the items of its version; a number
    // of versions has no names to adapt.
    void evaluationAdaptsPupilsCopiesInTheSameSet() {
        const QStringList names = {QStringLiteral("Zoé Martin"), QStringLiteral("Émile Durand"),
                                   QStringLiteral("Li Wei")};
        bool enabledByNumber = true;
        QStringList listed;
        QString said;
        inEvaluation = [&](EvaluationDialog& d) {
            Compose(d, {{vx::Kind::Puiss1, vx::kLevelStandard, 4, 1},
                        {vx::Kind::Regles, vx::kLevelStandard, 2, 1}});
            d.findChild<QRadioButton*>(QStringLiteral("rbNombre"))->click();
            enabledByNumber =
                d.findChild<QPushButton*>(QStringLiteral("btnAdaptations"))->isEnabled();
            TypeList(d, names.join(u'\n'));
            intoTheFolder(d);
            Click(d, "btnAdaptations");
            auto* adapt = d.findChild<AdaptationsDialog*>(QStringLiteral("dlgAdaptations"));
            QVERIFY(adapt);
            QTableWidget* table = adapt->table();
            for (int r = 0; r < table->rowCount(); ++r)
                listed << table->item(r, 0)->text();
            qobject_cast<QCheckBox*>(table->cellWidget(1, 1))->setChecked(true);
            auto* kept = qobject_cast<QComboBox*>(table->cellWidget(2, 2));
            kept->setCurrentIndex(kept->findData(50));
            adapt->accept();
            said = d.findChild<QLabel*>(QStringLiteral("lblAdaptations"))->text();
            Click(d, "btnEcrire");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QVERIFY(!enabledByNumber);
        QCOMPARE(listed, names);
        QCOMPARE(said, QStringLiteral("2 copies adaptées"));
        QCOMPARE(testVersions.size(), 3u);
        const bool large[] = {false, true, false};
        const int percent[] = {100, 100, 50};
        for (std::size_t i = 0; i < 3; ++i) {
            const vx::TestVersion& v = testVersions[i];
            QCOMPARE(QString::fromStdString(v.name), names[static_cast<qsizetype>(i)]);
            QCOMPARE(v.adaptation.large, large[i]);
            QCOMPARE(v.adaptation.percent, percent[i]);
            // The items of the version's code, unadapted, first of all.
            const vx::TestVersion whole = vx::GenerateTest(
                vx::PlanOfReference(*vx::ParseTestReference(v.ref)), v.ref, v.name);
            QCOMPARE(v.sections.size(), whole.sections.size());
            for (std::size_t s = 0; s < v.sections.size(); ++s) {
                const auto& rows = v.sections[s].items;
                const auto& all = whole.sections[s].items;
                QVERIFY(!rows.empty() && rows.size() <= all.size());
                for (std::size_t r = 0; r + 1 < rows.size(); ++r)
                    QCOMPARE(rows[r], all[r]);
                const auto& last = rows.back();
                QVERIFY(std::equal(last.begin(), last.end(), all[rows.size() - 1].begin()));
            }
        }
        QCOMPARE(window->evaluation().adaptations.size(), 2u);
    }

    // A class list that is none is said, in French; nothing is written and
    // the dialog stays open with the list as typed. A file that is no list
    // of names leaves the box as it was.
    void evaluationRefusesBadClassLists_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<QString>("boxAfter");
        QString many;
        for (int i = 1; i <= vx::kMaxNames + 1; ++i)
            many += QStringLiteral("Élève %1\n").arg(i);
        const QByteArray longLine = "Ali\n" + QByteArray(vx::kMaxNameLength + 1, 'a') + "\nBea\n";
        QTest::newRow("typed: nothing") << QByteArray(" \n\n") << false << " \n\n";
        QTest::newRow("typed: too many names") << many.toUtf8() << false << many;
        QTest::newRow("typed: a line too long") << longLine << false << QString::fromUtf8(longLine);
        // The box was empty before: writing then says so too.
        QTest::newRow("file: not text")
            << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << true << "";
        QTest::newRow("file: empty") << QByteArray() << true << "";
        // Never shown as "Zo\uFFFD": UTF-8 and Windows-1252 in one file, a
        // surrogate encoded.
        QTest::newRow("file: two codes") << QByteArray("Zo\xC3\xA9\nJos\xE9\n") << true << "";
        QTest::newRow("file: a lone surrogate")
            << QByteArray("Ana\nZo\xED\xA0\x80\n") << true << "";
        // Text, to be mended in the box.
        QTest::newRow("file: too many names") << many.toUtf8() << true << many;
    }
    void evaluationRefusesBadClassLists() {
        QFETCH(QByteArray, list);
        QFETCH(bool, fromFile);
        QFETCH(QString, boxAfter);
        const QString path = dir->filePath(QStringLiteral("liste.txt"));
        if (fromFile) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(list);
            window->services().openTextFile = [path](QWidget*) { return path; };
        }
        inEvaluation = [&](EvaluationDialog& d) {
            intoTheFolder(d);
            if (fromFile) {
                TypeList(d, QString());
                Click(d, "btnOuvrirListe");
            } else {
                TypeList(d, QString::fromUtf8(list));
            }
            Click(d, "btnEcrire");
            Click(d, "btnAfficher");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY(!errors.isEmpty());
        for (const QString& error : errors)
            QVERIFY2(error.contains(QStringLiteral("liste de la classe")), qPrintable(error));
        QVERIFY(evaluationStayedOpen);
        QCOMPARE(listAfter, boxAfter);
        QCOMPARE(pdfsWritten(), QStringList());
        QVERIFY(testVersions.empty());
        QVERIFY(window->currentRef().isEmpty());
    }

    // A class list file that is no regular file is refused at once, in
    // French, the box left as it was: /dev/zero would fill the memory, a
    // pipe another user left in a class share would block the window in
    // open() for ever. Should the dialog still be in the pipe after a while,
    // a writer comes and lets it go, so that the test fails instead of
    // hanging.
    void evaluationRefusesFilesThatAreNoFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("/dev/zero") << "device"
                                   << "n'est pas une liste de classe";
        QTest::newRow("a named pipe") << "pipe"
                                      << "n'est pas une liste de classe";
        QTest::newRow("a folder") << "folder"
                                  << "ce nom est celui d'un dossier";
    }
    void evaluationRefusesFilesThatAreNoFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        QString path = QStringLiteral("/dev/zero");
        if (kind == QLatin1String("pipe")) {
            path = dir->filePath(QStringLiteral("liste.txt"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            path = dir->path();
        }
        window->services().openTextFile = [path](QWidget*) { return path; };
        std::promise<void> back;
        std::atomic<bool> hung = false;
        std::thread watchdog([pipe = QFile::encodeName(path), left = back.get_future(), &hung] {
            if (left.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
                return;
            hung = true;
            const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        });
        inEvaluation = [&](EvaluationDialog& d) {
            TypeList(d, QStringLiteral("Ana"));
            Click(d, "btnOuvrirListe");
            back.set_value();
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        watchdog.join();
        QVERIFY(!hung);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QDir::toNativeSeparators(path)) && errors[0].contains(said),
                 qPrintable(errors[0]));
        QVERIFY(evaluationStayedOpen);
        QCOMPARE(listAfter, QStringLiteral("Ana"));
    }

    // A class list file gives the same names in the dialog (the count it
    // shows, the versions it offers and those it writes), in the core and in
    // vexalor-cli test --names: a list that school software on Windows
    // exported in Windows-1252, a list whose lines end at the Unicode line
    // ends NEL, LS and PS (which the box would break, or not, its own way),
    // and the tables, headers and namesakes of class_list_files.h, read with
    // the order and the code chosen in the dialog and given to the command
    // line; the dialog's preview names the namesakes told apart.
    void evaluationReadsAListFileAsTheCommandLine_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("Windows-1252")
            << QByteArray("Zo\xE9\r\nBENALI Adam\r\nNo\xEBl D\x92"
                          "Arcy\r\n")
            << "last-first"
            << "auto"
            << QStringList{QStringLiteral("Zoé"), QStringLiteral("BENALI Adam"),
                           QStringLiteral("Noël D’Arcy")}
            << QStringList();
        QTest::newRow("Unicode line ends")
            << QByteArray("Ana\xC2\x85"
                          "Bob\xE2\x80\xA8"
                          "Cl\xC3\xA9o\xE2\x80\xA9"
                          "Dan\tMartin\nEve\xC2\xA0Lopez\n")
            << "last-first"
            << "auto"
            << QStringList{QStringLiteral("Ana"), QStringLiteral("Bob"), QStringLiteral("Cléo"),
                           QStringLiteral("Dan Martin"), QStringLiteral("Eve Lopez")}
            << QStringList();
        const auto texts = [](const std::vector<std::string>& names) {
            QStringList list;
            for (const std::string& name : names)
                list << QString::fromStdString(name);
            return list;
        };
        for (const vx::testing::ClassListFileCase& c : vx::testing::ClassListFileCases()) {
            QTest::newRow(c.what) << QByteArray::fromStdString(c.bytes) << c.order << c.encoding
                                  << texts(c.names) << texts(c.duplicates);
        }
    }
    void evaluationReadsAListFileAsTheCommandLine() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, order);
        QFETCH(QString, encoding);
        QFETCH(QStringList, names);
        QFETCH(QStringList, told);
        const QString path = dir->filePath(QStringLiteral("liste.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        window->services().openTextFile = [path](QWidget*) { return path; };
        QString pupils;
        QString preview;
        QStringList offered;
        vx::ClassListOptions options;
        inEvaluation = [&](EvaluationDialog& d) {
            intoTheFolder(d);
            for (const auto& [name, value] :
                 {std::pair{"cbOrdreNoms", order}, std::pair{"cbCodageListe", encoding}}) {
                auto* box = d.findChild<QComboBox*>(QLatin1String(name));
                box->setCurrentIndex(box->findData(value));
                QVERIFY(box->currentIndex() >= 0);
            }
            Click(d, "btnOuvrirListe");
            pupils = d.findChild<QLabel*>(QStringLiteral("lblEleves"))->text();
            preview = d.findChild<QLabel*>(QStringLiteral("lblApercu"))->text();
            options = {d.composition().listEncoding, d.composition().nameOrder};
            auto* shown = d.findChild<QComboBox*>(QStringLiteral("cbAfficher"));
            for (int i = 0; i < shown->count(); ++i)
                offered << shown->itemText(i);
            Click(d, "btnEcrire");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(pupils, QStringLiteral("%1 élèves").arg(names.size()));
        QCOMPARE(offered, names);
        QStringList written;
        for (const vx::TestVersion& v : testVersions)
            written << QString::fromStdString(v.name);
        QCOMPARE(written, names);

        QVERIFY2(preview.startsWith(QStringLiteral("Sur les sujets : ") + names.first()),
                 qPrintable(preview));
        QCOMPARE(preview.contains(QStringLiteral("%1 homonymes distingués : %2")
                                      .arg(told.size())
                                      .arg(told.join(QStringLiteral(", ")))),
                 !told.isEmpty());

        QStringList core;
        for (const std::string& name : vx::ParseClassList(bytes.toStdString(), options).names)
            core << QString::fromStdString(name);
        QCOMPARE(core, names);

        QProcess cli;
        cli.start(QStringLiteral(VEXALOR_CLI_PATH),
                  {"test", "--section", "puiss1", "--names", path, "--name-order", order,
                   "--encoding", encoding, "--format", "json"});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        QStringList json;
        for (const QByteArray& line : cli.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                json << QJsonDocument::fromJson(line)
                            .object()
                            .value(QStringLiteral("name"))
                            .toString();
        }
        QCOMPARE(json, names);
    }

    // Cancelled in the progress dialog: nothing written, nothing said, the
    // dialog still open.
    void evaluationCancelledWritesNothing() {
        window->services().progress = [](QWidget*, const QString&) -> vx::Progress {
            // Lets the work begin and stops it at the first document done.
            return [](int done, int) { return done == 0; };
        };
        inEvaluation = [this](EvaluationDialog& d) {
            // Enough versions for some to be left when the cancel comes.
            d.findChild<QSpinBox*>(QStringLiteral("spEvalVersions"))->setValue(20);
            intoTheFolder(d);
            Click(d, "btnEcrire");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QVERIFY(evaluationStayedOpen);
        // The versions are all made before the writer starts, so the full 20 are noted although
        // the writing is then cancelled.
        QCOMPARE(testVersions.size(), 20u);
        QCOMPARE(pdfsWritten(), QStringList());
    }

    // A folder that cannot be written is said with the system's reason; a
    // test the core refuses with its own words; nothing is written.
    void evaluationRefusals() {
        QFile blocker(dir->filePath(QStringLiteral("bloque")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        inEvaluation = [&](EvaluationDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("edtDossier"))->setText(blocker.fileName());
            Click(d, "btnEcrire");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QCOMPARE(errors,
                 QStringList{QStringLiteral("Impossible d'écrire dans le dossier %1\nRaison : "
                                            "un élément du chemin n'est pas un dossier.")
                                 .arg(blocker.fileName())});
        QVERIFY(evaluationStayedOpen);

        vx::TestComposition none;
        none.test.sections.clear();
        none.folder = dir->path();
        QVERIFY(!window->writeEvaluation(none, window.get()));
        QCOMPARE(errors.size(), 2);
        QCOMPARE(errors[1], QString::fromStdString(vx::TestPlanFault(
                                vx::TestOf(none, vx::Notation::French, vx::kSpacingRange.value,
                                           vx::kSeparatorRange.value))));
        QVERIFY(!errors[1].isEmpty());

        // On 20 points, eight sections of which one is a quarter of a point
        // beside 1 600 quarters each: that one would print "(0 point)".
        vx::TestComposition starved;
        starved.test.sections.assign(7, vx::TestSection{vx::Kind::Regles, 2, 40, 40, {}});
        starved.test.sections.push_back(vx::TestSection{vx::Kind::Puiss1, 2, 1, 1, {}});
        starved.test.header.scale = 20;
        starved.folder = dir->path();
        QVERIFY(!window->writeEvaluation(starved, window.get()));
        QCOMPARE(errors.size(), 3);
        QVERIFY2(errors[2].startsWith(QStringLiteral("Sur 20, les 281 calculs ne se notent pas en "
                                                     "quarts de point")),
                 qPrintable(errors[2]));
        QVERIFY(testVersions.empty());
        QCOMPARE(pdfsWritten(), QStringList());
    }

    // "Afficher" puts the chosen pupil's version in the panes as a sheet:
    // its code first, saveable and printable; the files written next hold
    // that very version. Typed back with Ctrl+R, the code gives the same
    // items, with the composition's texts while its sections are those of
    // the code.
    void evaluationShownInThePanes() {
        const QString title = QStringLiteral("Contrôle n°3");
        inEvaluation = [&](EvaluationDialog& d) {
            Compose(d, {{vx::Kind::P10Nb, vx::kLevelStandard, 3, 1},
                        {vx::Kind::Puiss2, vx::kLevelDeep, 2, 2.5}});
            d.findChild<QLineEdit*>(QStringLiteral("edtEvalTitre"))->setText(title);
            TypeList(d, QStringLiteral("Ana\nBruno\nChloé"));
            d.findChild<QComboBox*>(QStringLiteral("cbAfficher"))->setCurrentIndex(1);
            Click(d, "btnAfficher");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QVERIFY(!evaluationStayedOpen);
        const QString code = window->currentRef();
        QVERIFY(vx::ParseTestReference(code.toStdString()));
        QCOMPARE(control<QLineEdit>("edtRef")->text(), code);
        const QString question = upper()->toPlainText();
        QVERIFY2(question.startsWith(code), qPrintable(question.left(80)));
        QVERIFY(question.contains(title));
        QVERIFY(question.contains(QStringLiteral("Bruno")));
        QVERIFY(lower()->toPlainText().startsWith(code + QStringLiteral(" - Corrigé")));
        QVERIFY(control("btnEnregistre")->isEnabled());
        QVERIFY(control("btnImprime")->isEnabled());
        const vx::Sheet shown = window->currentSheet();
        QVERIFY(!shown.items.empty());

        // The files hold the version read, the second pupil's.
        window->services().writeTestPdfs = [this](const std::vector<vx::TestVersion>& versions,
                                                  const vx::TestHeader&, const vx::TestPdfPaths&,
                                                  const vx::SheetStyle&, bool, vx::WriteFailure*,
                                                  const vx::Progress&) {
            testVersions = versions;
            return true;
        };
        inEvaluation = [this](EvaluationDialog& d) {
            intoTheFolder(d);
            Click(d, "btnEcrire");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QCOMPARE(testVersions.size(), 3u);
        QCOMPARE(QString::fromStdString(testVersions[1].ref), code);
        QCOMPARE(testVersions[1].name, std::string("Bruno"));

        // After the files, "Afficher" shows a pupil's version as written; the
        // next files are other versions, for another class.
        inEvaluation = [](EvaluationDialog& d) {
            d.findChild<QComboBox*>(QStringLiteral("cbAfficher"))->setCurrentIndex(2);
            Click(d, "btnAfficher");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QCOMPARE(window->currentRef(), QString::fromStdString(testVersions[2].ref));
        QVERIFY(upper()->toPlainText().contains(QStringLiteral("Chloé")));
        writeAnotherSet(testVersions);

        // Typed back, loosely.
        texts << QStringLiteral("  ") + code.toLower() + QStringLiteral(" ");
        keys(Qt::CTRL | Qt::Key_R);
        QVERIFY2(errors.isEmpty() && refusals.isEmpty(),
                 qPrintable((errors + refusals).join(u'\n')));
        QCOMPARE(window->currentRef(), code);
        QCOMPARE(window->currentSheet().items, shown.items);
        QVERIFY(upper()->toPlainText().startsWith(code));
        QVERIFY(upper()->toPlainText().contains(title));

        // A test of other sections: the design's texts.
        vx::TestSection other;
        other.kind = vx::Kind::NbP10;
        const std::string otherCode = vx::TestReference(std::vector{other}, "123456");
        texts << QString::fromStdString(otherCode);
        keys(Qt::CTRL | Qt::Key_R);
        QCOMPARE(window->currentRef(), QString::fromStdString(otherCode));
        QVERIFY(!upper()->toPlainText().contains(title));
        QVERIFY(upper()->toPlainText().contains(QStringLiteral("Évaluation")));
    }

    // The sections as the teacher edits them: one to eight, moved up and
    // down, an instruction that follows the kind until it is written by
    // hand, points in quarters with a French comma, the total said live.
    void evaluationDialogEditsTheSections() {
        inEvaluation = [this](EvaluationDialog& d) {
            QTableWidget* table = d.sectionsTable();
            QCOMPARE(table->rowCount(), 1);
            auto* remove = d.findChild<QPushButton*>(QStringLiteral("btnSupprimer"));
            auto* add = d.findChild<QPushButton*>(QStringLiteral("btnAjouter"));
            QVERIFY(!remove->isEnabled());
            for (int i = 1; i < vx::kMaxSections; ++i)
                add->click();
            QCOMPARE(table->rowCount(), vx::kMaxSections);
            QVERIFY(!add->isEnabled());
            Compose(d, {{vx::Kind::Puiss1, vx::kLevelStandard, 4, 1},
                        {vx::Kind::Regles, vx::kLevelStandard, 4, 1.5},
                        {vx::Kind::P10Nb, vx::kLevelStandard, 4, 1}});
            QCOMPARE(d.totalText(), QStringLiteral("Total : 14 points (12 calculs)"));
            d.findChild<QCheckBox*>(QStringLiteral("ckbSur20"))->click();
            QVERIFY2(d.totalText().startsWith(QStringLiteral("Total : 14 points (12 calculs), sur "
                                                             "20 : ")),
                     qPrintable(d.totalText()));

            const auto cell = [table](int r, int c) { return table->cellWidget(r, c); };
            auto* instruction = qobject_cast<QLineEdit*>(cell(1, 4));
            QCOMPARE(instruction->text(), QStringLiteral("Écrire sous la forme d'une seule "
                                                         "puissance"));
            // The kind changed, the untouched instruction follows it...
            auto* kind = qobject_cast<QComboBox*>(cell(1, 0));
            kind->setCurrentIndex(kind->findData(static_cast<int>(vx::Kind::Decomp)));
            QCOMPARE(instruction->text(), QStringLiteral("Décomposer en produit de facteurs "
                                                         "premiers"));
            // ... one written by hand stays.
            instruction->setText(QStringLiteral("Décomposer; puis vérifier"));
            kind->setCurrentIndex(kind->findData(static_cast<int>(vx::Kind::Regles)));
            QCOMPARE(instruction->text(), QStringLiteral("Décomposer; puis vérifier"));

            // The points: typed with a comma or a point, kept in quarters.
            auto* points = qobject_cast<QDoubleSpinBox*>(cell(0, 3));
            points->selectAll();
            QTest::keyClicks(points, QStringLiteral("0.5"));
            points->interpretText();
            QCOMPARE(points->text(), QStringLiteral("0,5"));
            QCOMPARE(points->minimum(), 0.25);
            QCOMPARE(points->maximum(), 10.0);
            QVERIFY2(d.totalText().startsWith(QStringLiteral("Total : 12 points (12 calculs), sur "
                                                             "20 : ")),
                     qPrintable(d.totalText()));

            // Moved down, then up again past the top: the rows follow.
            table->setCurrentCell(0, 0);
            Click(d, "btnDescendre");
            QCOMPARE(table->currentRow(), 1);
            QCOMPARE(qobject_cast<QComboBox*>(cell(0, 0))->currentData().toInt(),
                     static_cast<int>(vx::Kind::Regles));
            QCOMPARE(qobject_cast<QLineEdit*>(cell(0, 4))->text(),
                     QStringLiteral("Décomposer; puis vérifier"));
            Click(d, "btnMonter");
            QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("btnMonter"))->isEnabled());
            Click(d, "btnSupprimer");
            QCOMPARE(table->rowCount(), 2);
            const std::vector<vx::TestSection> kept = d.composition().test.sections;
            QCOMPARE(kept.size(), 2u);
            QCOMPARE(kept[0].kind, vx::Kind::Regles);
            QCOMPARE(kept[0].instruction, std::string("Décomposer; puis vérifier"));
            QCOMPARE(kept[1].kind, vx::Kind::P10Nb);
            QVERIFY(kept[1].instruction.empty()); // the kind's own
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY(evaluationStayedOpen);
    }

    // The sections count calculations, each with its points: the rows they
    // take are shown beside them, and a count is held within the rows a
    // section may take of its kind.
    void evaluationDialogCountsCalculations_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("calculations");
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("most");
        QTest::addColumn<QString>("total");
        QTest::newRow("16 powers") << int(vx::Kind::Puiss1) << 16 << 1.0 << "4 lignes de 4" << 40
                                   << "Total : 16 points (16 calculs)";
        QTest::newRow("5 decompositions")
            << int(vx::Kind::Decomp) << 5 << 1.5 << "3 lignes : 2 + 2 + 1" << 40
            << "Total : 7,5 points (5 calculs)";
        QTest::newRow("1 rule") << int(vx::Kind::Regles) << 1 << 0.25 << "1 ligne de 1" << 40
                                << "Total : 0,25 point (1 calcul)";
        QTest::newRow("past the most") << int(vx::Kind::NbP10) << 150 << 1.0 << "20 lignes de 2"
                                       << 40 << "Total : 40 points (40 calculs)";
    }
    void evaluationDialogCountsCalculations() {
        QFETCH(int, kind);
        QFETCH(int, calculations);
        QFETCH(double, points);
        QFETCH(QString, rows);
        QFETCH(int, most);
        QFETCH(QString, total);
        inEvaluation = [&](EvaluationDialog& d) {
            QTableWidget* table = d.sectionsTable();
            QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Calculs"));
            QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("Points par calcul"));
            Compose(d, {{static_cast<vx::Kind>(kind), vx::kLevelStandard, calculations, points}});
            auto* count = qobject_cast<QSpinBox*>(table->cellWidget(0, 2));
            QCOMPARE(count->maximum(), most);
            QCOMPARE(count->singleStep(), 1);
            QCOMPARE(qobject_cast<QLabel*>(table->cellWidget(0, 5))->text(), rows);
            QCOMPARE(d.totalText(), total);
            QCOMPARE(d.composition().test.sections.at(0).questions, std::min(calculations, most));
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY(evaluationStayedOpen);
    }

    // A count is held to the most a section takes, and its rows follow
    // the kind.
    void evaluationDialogHoldsCountsToTheKind() {
        inEvaluation = [this](EvaluationDialog& d) {
            Compose(d, {{vx::Kind::Puiss1, vx::kLevelStandard, 150, 1}});
            auto* kind = qobject_cast<QComboBox*>(d.sectionsTable()->cellWidget(0, 0));
            QCOMPARE(qobject_cast<QLabel*>(d.sectionsTable()->cellWidget(0, 5))->text(),
                     QStringLiteral("10 lignes de 4"));
            kind->setCurrentIndex(kind->findData(static_cast<int>(vx::Kind::Decomp)));
            QCOMPARE(d.composition().test.sections.at(0).questions, 40);
            QCOMPARE(qobject_cast<QLabel*>(d.sectionsTable()->cellWidget(0, 5))->text(),
                     QStringLiteral("20 lignes de 2"));
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY(evaluationStayedOpen);
    }

    // Each level named with its class and described beside its choice, for
    // the kind of its row; the calculator said to change the draw; each
    // kind's own instruction in a new row.
    void evaluationDialogDescribesLevelsAndInstructions() {
        inEvaluation = [this](EvaluationDialog& d) {
            Compose(d, {{vx::Kind::Decomp, vx::kLevelDeep, 4, 1},
                        {vx::Kind::P10Nb, vx::kLevelEasy, 4, 1},
                        {vx::Kind::NbP10, vx::kLevelStandard, 4, 1}});
            QTableWidget* table = d.sectionsTable();
            const QStringList instructions = {
                QStringLiteral("Décomposer en produit de facteurs premiers"),
                QStringLiteral("Donner l'écriture décimale"),
                QStringLiteral("Donner l'écriture scientifique")};
            for (int r = 0; r < 3; ++r) {
                const auto kind = static_cast<vx::Kind>(
                    qobject_cast<QComboBox*>(table->cellWidget(r, 0))->currentData().toInt());
                auto* level = qobject_cast<QComboBox*>(table->cellWidget(r, 1));
                QCOMPARE(level->count(), 3);
                QCOMPARE(level->itemText(0), QStringLiteral("Facile (4e)"));
                QCOMPARE(level->itemText(1), QStringLiteral("Standard (4e)"));
                QCOMPARE(level->itemText(2), QStringLiteral("Approfondi (3e)"));
                for (int i = 0; i < 3; ++i) {
                    const QString tip = level->itemData(i, Qt::ToolTipRole).toString();
                    QVERIFY(!tip.isEmpty());
                    QCOMPARE(tip, vx::LevelText(kind, i + 1));
                }
                QCOMPARE(qobject_cast<QLineEdit*>(table->cellWidget(r, 4))->text(),
                         instructions[r]);
                QVERIFY(d.composition()
                            .test.sections.at(static_cast<std::size_t>(r))
                            .instruction.empty());
            }
            auto* said = d.findChild<QLabel*>(QStringLiteral("lblNiveau"));
            table->setCurrentCell(0, 0);
            QCOMPARE(said->text(),
                     QStringLiteral("Exercice 1 (Décomposition), niveau Approfondi (3e) : ") +
                         vx::LevelText(vx::Kind::Decomp, vx::kLevelDeep));
            table->setCurrentCell(1, 0);
            QCOMPARE(said->text(),
                     QStringLiteral("Exercice 2 (Puiss10 -> Nb), niveau Facile (4e) : ") +
                         vx::LevelText(vx::Kind::P10Nb, vx::kLevelEasy));
            // The kind changed, the level's tips follow it.
            auto* kind = qobject_cast<QComboBox*>(table->cellWidget(1, 0));
            kind->setCurrentIndex(kind->findData(static_cast<int>(vx::Kind::Puiss1)));
            QCOMPARE(qobject_cast<QComboBox*>(table->cellWidget(1, 1))
                         ->itemData(0, Qt::ToolTipRole)
                         .toString(),
                     vx::LevelText(vx::Kind::Puiss1, vx::kLevelEasy));
            QCOMPARE(qobject_cast<QLineEdit*>(table->cellWidget(1, 4))->text(),
                     QStringLiteral("Calculer"));
            QVERIFY(d.findChild<QCheckBox*>(QStringLiteral("ckbCalculatrice"))
                        ->toolTip()
                        .contains(QStringLiteral("Change les calculs tirés")));
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY(evaluationStayedOpen);
    }

    // On 20 points, a total the calculations cannot share in whole quarters
    // is said and nothing is made of it until mended; the window refuses
    // such a composition given otherwise, with the same words.
    void evaluationRefusesAnUnsharedTotal() {
        inEvaluation = [this](EvaluationDialog& d) {
            Compose(d, {{vx::Kind::Puiss1, vx::kLevelStandard, 23, 1}});
            d.findChild<QCheckBox*>(QStringLiteral("ckbSur20"))->setChecked(true);
            const vx::TestPlan plan = d.composition().test;
            const QString fault = QString::fromStdString(vx::ItemQuartersFault(plan));
            QVERIFY(!fault.isEmpty());
            QCOMPARE(d.totalText(), QStringLiteral("Total : 23 points (23 calculs). ") + fault);
            QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("btnEcrire"))->isEnabled());
            QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("btnAfficher"))->isEnabled());
            qobject_cast<QSpinBox*>(d.sectionsTable()->cellWidget(0, 2))->setValue(20);
            QCOMPARE(d.totalText(), QStringLiteral("Total : 20 points (20 calculs), sur 20 : 1 par "
                                                   "calcul"));
            QVERIFY(d.findChild<QPushButton*>(QStringLiteral("btnEcrire"))->isEnabled());
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY(evaluationStayedOpen);

        vx::TestComposition unshared;
        unshared.test.sections = {vx::TestSection{vx::Kind::Puiss1, 2, 23, 4, {}}};
        unshared.test.header.scale = 20;
        unshared.folder = dir->path();
        QVERIFY(!window->writeEvaluation(unshared, window.get()));
        QCOMPARE(errors, QStringList{QString::fromStdString(vx::ItemQuartersFault(
                             vx::TestOf(unshared, vx::Notation::French, vx::kSpacingRange.value,
                                        vx::kSeparatorRange.value)))});
        QCOMPARE(pdfsWritten(), QStringList());
    }

    // The composition is kept in the settings file after everything else
    // and comes back in the dialog at the next start, "Fermer" or not.
    void evaluationSurvivesARestart() {
        const QString folder = dir->filePath(QStringLiteral("évaluations"));
        QVERIFY(QDir().mkpath(folder));
        const auto fill = [&](EvaluationDialog& d) {
            Compose(d, {{vx::Kind::NbP10, vx::kLevelEasy, 7, 0.75},
                        {vx::Kind::Regles, vx::kLevelDeep, 3, 2}});
            qobject_cast<QLineEdit*>(d.sectionsTable()->cellWidget(0, 4))
                ->setText(QStringLiteral("Écrire; en notation scientifique"));
            d.findChild<QLineEdit*>(QStringLiteral("edtEvalTitre"))
                ->setText(QStringLiteral("\"Contrôle\" n°2"));
            d.findChild<QLineEdit*>(QStringLiteral("edtEvalClasse"))->setText(QStringLiteral("4B"));
            d.findChild<QLineEdit*>(QStringLiteral("edtEvalDate"))
                ->setText(QStringLiteral("jeudi 17 décembre"));
            d.findChild<QLineEdit*>(QStringLiteral("edtEvalDuree"))
                ->setText(QStringLiteral("30 min"));
            d.findChild<QCheckBox*>(QStringLiteral("ckbCalculatrice"))->setChecked(true);
            d.findChild<QCheckBox*>(QStringLiteral("ckbSur20"))->setChecked(true);
            d.findChild<QSpinBox*>(QStringLiteral("spEvalVersions"))->setValue(12);
            TypeList(d, QStringLiteral("Ana\nBruno"));
            d.findChild<QCheckBox*>(QStringLiteral("ckbEvalRectoVerso"))->setChecked(true);
            d.findChild<QCheckBox*>(QStringLiteral("ckbEvalGrosCaracteres"))->setChecked(true);
            d.findChild<QLineEdit*>(QStringLiteral("edtDossier"))->setText(folder);
        };
        inEvaluation = fill;
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        const vx::TestComposition composed = window->evaluation();
        QVERIFY(window->duplexVersions());
        QVERIFY(window->close());
        const QByteArray text = [this] {
            QFile file(window->settingsPath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        const qsizetype level = text.indexOf("\nbtnNiveau_Value=");
        QVERIFY(level > 0);
        for (const char* key : {"\nedtEvalTitre_Text=", "\nckbSur20_Checked=True",
                                "\nedtDossier_Text=", "\n[TfrmVexalor.tblExercices_Calculs]"})
            QVERIFY2(text.indexOf(key) > level, key);
        QVERIFY(text.indexOf("[TfrmVexalor.cb1_Items]") <
                text.indexOf("[TfrmVexalor.tblExercices_Calculs]"));
        // The pupils' names are the data folder's, not the settings file's.
        QVERIFY(!text.contains("Bruno"));

        window = std::make_unique<TfrmVexalor>();
        window->setSettingsPath(dir->filePath(QStringLiteral("vexalor.ini")));
        answerForTheTeacher();
        window->show();
        const vx::TestComposition& restored = window->evaluation();
        QCOMPARE(restored.test.sections, composed.test.sections);
        QCOMPARE(restored.test.header, composed.test.header);
        QCOMPARE(restored.test.header.scale, 20);
        QCOMPARE(restored.byList, true);
        QCOMPARE(restored.versions, 12);
        QCOMPARE(restored.classList, QStringLiteral("Ana\nBruno"));
        QCOMPARE(restored.large, true);
        QCOMPARE(restored.folder, folder);
        // And the dialog shows it.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        std::optional<vx::TestComposition> shown;
        inEvaluation = [&shown](EvaluationDialog& d) { shown = d.composition(); };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY(shown);
        QCOMPARE(shown->test.sections, composed.test.sections);
        QCOMPARE(shown->test.header, composed.test.header);
        QVERIFY(shown->duplex);
        QCOMPARE(shown->folder, folder);
    }

    // The set written is the set shown: after a restart, "Afficher" and a
    // code typed back give each pupil's own copy, name and all, until a new
    // set is written for the class. The names never reach the settings
    // file, which a portable copy carries; they are the user's alone.
    void evaluationSetKeptAfterARestart() {
        const QStringList names = {QStringLiteral("Zoé N'Guessan-Martin"),
                                   QStringLiteral("Émile; Durand"), QStringLiteral("Li=Wei")};
        const QString title = QStringLiteral("Contrôle n°3");
        inEvaluation = [&](EvaluationDialog& d) {
            Compose(d, {{vx::Kind::Puiss1, vx::kLevelStandard, 3, 1},
                        {vx::Kind::Regles, vx::kLevelEasy, 2, 1.5}});
            d.findChild<QLineEdit*>(QStringLiteral("edtEvalTitre"))->setText(title);
            d.findChild<QLineEdit*>(QStringLiteral("edtEvalClasse"))
                ->setText(QStringLiteral("4e B"));
            TypeList(d, names.join(u'\n'));
            intoTheFolder(d);
            Click(d, "btnEcrire");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(testVersions.size(), 3u);
        const std::vector<vx::TestVersion> written = testVersions;
        // The third pupil's copy adapted, as the set would have it.
        const vx::TestAdaptation adapted{true, 50};
        {
            const vx::ClassStore store(vx::ClassStore::UserFolder());
            vx::ClassRecord record = store.load("4e B");
            QCOMPARE(record.set.copies.size(), 3u);
            record.set.copies[2].adaptation = adapted;
            QString error;
            QVERIFY2(store.save(record, &error), qPrintable(error));
        }

        for (int day = 0; day < 2; ++day) {
            restart();
            for (int pupil : {1, 2}) {
                inEvaluation = [pupil](EvaluationDialog& d) {
                    d.findChild<QComboBox*>(QStringLiteral("cbAfficher"))->setCurrentIndex(pupil);
                    Click(d, "btnAfficher");
                };
                keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
                QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
                const vx::TestVersion& copy = written[static_cast<std::size_t>(pupil)];
                QCOMPARE(window->currentRef(), QString::fromStdString(copy.ref));
                // The adapted copy keeps a share of the items written.
                if (pupil != 2)
                    QCOMPARE(window->currentSheet().question, copy.question);
                QVERIFY(upper()->toPlainText().contains(names[pupil]));
                QVERIFY(window->currentTest());
                QCOMPARE(window->currentTest()->adaptation,
                         pupil == 2 ? adapted : vx::TestAdaptation{});
            }
        }
        // Typed back: the first pupil's copy, as printed.
        texts << QString::fromStdString(written[0].ref).toLower();
        keys(Qt::CTRL | Qt::Key_R);
        QCOMPARE(window->currentRef(), QString::fromStdString(written[0].ref));
        QCOMPARE(window->currentSheet().question, written[0].question);
        QVERIFY(upper()->toPlainText().contains(names[0]));
        texts << QString::fromStdString(written[2].ref);
        keys(Qt::CTRL | Qt::Key_R);
        QCOMPARE(window->currentTest()->name, names[2].toStdString());
        QCOMPARE(window->currentTest()->adaptation, adapted);

        QVERIFY(window->close());
        const QByteArray settings = settingsText();
        QVERIFY(settings.contains("edtEvalClasse_Text=4e B"));
        for (const QString& name : names)
            QVERIFY2(!settings.contains(name.toUtf8()), qPrintable(name));
        const QString file = classFile("4e%20B.classe");
        const auto mode = [](const QString& path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
        };
        QCOMPARE(mode(file), 0600u);
        QCOMPARE(mode(QFileInfo(file).absolutePath()), 0700u);

        // A new set for the class replaces the one kept.
        restart();
        writeAnotherSet(written);
        const std::vector<vx::TestVersion> second = testVersions;
        restart();
        inEvaluation = [](EvaluationDialog& d) { Click(d, "btnAfficher"); };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QCOMPARE(window->currentRef(), QString::fromStdString(second[0].ref));
        // The old code is a version still, without its pupil.
        texts << QString::fromStdString(written[1].ref);
        keys(Qt::CTRL | Qt::Key_R);
        QCOMPARE(window->currentRef(), QString::fromStdString(written[1].ref));
        QVERIFY(!upper()->toPlainText().contains(names[1]));
    }

    // A class list an earlier version kept in the settings file moves to the
    // data folder once, then leaves the file; where it cannot be kept there,
    // the file keeps it.
    void classListMovesOutOfTheSettingsFile_data() {
        QTest::addColumn<bool>("dataFolderWorks");
        QTest::newRow("moved") << true;
        QTest::newRow("no data folder: kept where it is") << false;
    }
    void classListMovesOutOfTheSettingsFile() {
        QFETCH(bool, dataFolderWorks);
        QVERIFY(window->close());
        vx::IniFile ini = vx::IniFile::Load(dir->filePath(QStringLiteral("vexalor.ini")));
        ini.setValue(u"TfrmVexalor", u"edtEvalClasse_Text", u"4B");
        ini.setValue(u"TfrmVexalor", u"rbListe_Checked", u"True");
        ini.replaceSection(u"TfrmVexalor.memListe_Lines", {{QStringLiteral("Count"), "3"},
                                                           {QStringLiteral("Item0"), "Ana"},
                                                           {QStringLiteral("Item1"), ""},
                                                           {QStringLiteral("Item2"), "Bruno"}});
        QVERIFY(ini.save());
        if (!dataFolderWorks) {
            QFile blocker(dir->filePath(QStringLiteral("data")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        window.reset();
        restart();
        QCOMPARE(window->evaluation().classList, QStringLiteral("Ana\n\nBruno"));
        QVERIFY(window->close());
        QCOMPARE(settingsText().contains("Bruno"), !dataFolderWorks);
        QCOMPARE(QFileInfo::exists(classFile("4B.classe")), dataFolderWorks);
        if (!dataFolderWorks)
            return;
        restart();
        QCOMPARE(window->evaluation().classList, QStringLiteral("Ana\n\nBruno"));
        std::optional<vx::TestComposition> shown;
        inEvaluation = [&shown](EvaluationDialog& d) { shown = d.composition(); };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY(shown);
        QCOMPARE(shown->classList, QStringLiteral("Ana\n\nBruno"));
    }

    // The box follows the class of the header: each class's list comes
    // back with its name; a class without one keeps what the box holds.
    void classListFollowsTheClass() {
        const auto typeClass = [](EvaluationDialog& d, const QString& name) {
            auto* edit = d.findChild<QLineEdit*>(QStringLiteral("edtEvalClasse"));
            edit->setText(name);
            emit edit->editingFinished();
        };
        const auto list = [](EvaluationDialog& d) {
            return d.findChild<QPlainTextEdit*>(QStringLiteral("memListe"))->toPlainText();
        };
        inEvaluation = [&](EvaluationDialog& d) {
            typeClass(d, QStringLiteral("4B"));
            TypeList(d, QStringLiteral("Ana\nBruno"));
            typeClass(d, QStringLiteral("3e A"));
            QCOMPARE(list(d), QStringLiteral("Ana\nBruno")); // none kept for 3e A
            TypeList(d, QStringLiteral("Chloé"));
            typeClass(d, QStringLiteral("4B"));
            QCOMPARE(list(d), QStringLiteral("Ana\nBruno"));
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        restart();
        inEvaluation = [&](EvaluationDialog& d) {
            QCOMPARE(list(d), QStringLiteral("Ana\nBruno"));
            typeClass(d, QStringLiteral("3e A"));
            QCOMPARE(list(d), QStringLiteral("Chloé"));
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    }

    // "Oublier cette classe…" asks first; once agreed, the class's list and
    // set are gone from the computer and the box.
    void forgettingAClass() {
        inEvaluation = [this](EvaluationDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("edtEvalClasse"))->setText(QStringLiteral("4B"));
            TypeList(d, QStringLiteral("Ana\nBruno"));
            intoTheFolder(d);
            Click(d, "btnEcrire");
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        QVERIFY(QFileInfo::exists(classFile("4B.classe")));
        const std::string code = testVersions[1].ref;
        for (const bool yes : {false, true}) {
            agree = yes;
            questions.clear();
            inEvaluation = [](EvaluationDialog& d) { Click(d, "btnOublierClasse"); };
            keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
            QCOMPARE(questions.size(), 1);
            QVERIFY2(questions[0].startsWith(QStringLiteral("Oublier la classe « 4B » ?")),
                     qPrintable(questions[0]));
            QCOMPARE(listAfter, yes ? QString() : QStringLiteral("Ana\nBruno"));
            QCOMPARE(QFileInfo::exists(classFile("4B.classe")), !yes);
        }
        QCOMPARE(window->evaluation().classList, QString());
        restart();
        QCOMPARE(window->evaluation().classList, QString());
        texts << QString::fromStdString(code);
        keys(Qt::CTRL | Qt::Key_R);
        QCOMPARE(window->currentRef(), QString::fromStdString(code));
        QVERIFY(!upper()->toPlainText().contains(QStringLiteral("Bruno")));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    }

    // The window closed while the dialog is open (a session ending): what
    // the dialog holds is kept all the same.
    void evaluationTypedWhenTheWindowClosesIsKept() {
        inEvaluation = [this](EvaluationDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("edtEvalClasse"))
                ->setText(QStringLiteral("3e A"));
            // Closed from inside the dialog's handler, so the window has to fetch what the dialog
            // holds at that moment.
            QVERIFY(window->close());
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
        // Read from the file and not from the window: the value has to have been saved.
        QCOMPARE(
            vx::IniFile::Load(window->settingsPath()).value(u"TfrmVexalor", u"edtEvalClasse_Text"),
            QStringLiteral("3e A"));
    }
};

// Makes the application object the widgets need, then runs the private slots as tests. The include
// after it is needed because this class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(ActionsTest)
#include "tst_actions.moc"
