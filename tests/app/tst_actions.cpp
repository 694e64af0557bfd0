// The window's actions beyond the generator buttons: a sheet again from its
// code, PDF export, versions for a class; from their shortcuts, as a teacher
// uses them.
#include "app/mainwindow.h"
#include "app/numberfield.h"
#include "app/richpane.h"
#include "sheets/sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

#include "tests/support/window_controls.h"

#include <unistd.h>

class ActionsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TfrmVexalor> window;
    QStringList errors;
    QStringList texts;         // what the input box answers, in turn
    std::optional<int> number; // what the number box answers
    QString pdfName;           // what the PDF save dialog answers
    QString proposed;          // what it proposed
    int progressCalls = 0;

    template <typename T = QWidget> T* control(const char* name) const {
        return vx::test_support::Control<T>(window.get(), name);
    }
    RichPane* upper() const { return control<RichPane>("RxRichEdit1"); }
    RichPane* lower() const { return control<RichPane>("RxRichEdit2"); }
    void keys(QKeyCombination combination) {
        QTest::keyClick(window.get(), combination.key(), combination.keyboardModifiers());
    }

    // The PDF's text, page by page.
    static QStringList PdfPages(const QString& path) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        if (!p.waitForFinished(30000))
            return {};
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        window = std::make_unique<TfrmVexalor>();
        window->setSettingsPath(dir->filePath(QStringLiteral("vexalor.ini")));
        window->seedSession(77);
        errors.clear();
        texts.clear();
        number.reset();
        pdfName.clear();
        proposed.clear();
        progressCalls = 0;
        auto& s = window->services();
        s.showError = [this](QWidget*, const QString& message) { errors << message; };
        s.askText = [this](QWidget*, const QString& title, const QString& prompt) {
            if (title != QStringLiteral("Refaire une feuille") ||
                prompt != QStringLiteral("Code de la feuille"))
                return QStringLiteral("<wrong box>");
            return texts.isEmpty() ? QString() : texts.takeFirst();
        };
        s.askNumber = [this](QWidget*, const QString&, const QString&, int value, int min,
                             int max) {
            if (value != 30 || min != 1 || max != 500)
                return std::optional<int>();
            return number;
        };
        s.savePdfName = [this](QWidget*, const QString& name) {
            proposed = name;
            return pdfName;
        };
        s.progress = [this](QWidget*, const QString&) -> vx::Progress {
            return [this](int, int) {
                ++progressCalls;
                return true;
            };
        };
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    void everyActionHasAControlAShortcutAndAFrenchTip() {
        auto* more = control<QToolButton>("btnPlus");
        QVERIFY(!more->toolTip().isEmpty());
        const QList<QAction*> actions = more->menu()->actions();
        QCOMPARE(actions.size(), 3);
        const QStringList shortcuts = {"Ctrl+R", "Ctrl+Shift+E", "Ctrl+Shift+V"};
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->shortcut().toString(), shortcuts[i]);
            QVERIFY(!actions[i]->toolTip().isEmpty());
        }
        QCOMPARE(actions[0]->text(), QStringLiteral("Refaire une feuille depuis son code…"));
        QCOMPARE(actions[1]->text(), QStringLiteral("Exporter en PDF…"));
        QCOMPARE(actions[2]->text(), QStringLiteral("Versions pour la classe…"));
        // The design controls stay where they were.
        QCOMPARE(control("btnDecomp")->geometry(), QRect(245, 8, 118, 42));
        QCOMPARE(control("btnPuiss2Nb")->geometry(), QRect(394, 8, 106, 42));
        QVERIFY(!more->geometry().intersects(control("btnDecomp")->geometry()));
        QVERIFY(!more->geometry().intersects(control("btnPuiss2Nb")->geometry()));
    }

    void remakeFromCode_data() {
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
    }

    void remakeFromCode() {
        QFETCH(QString, typed);
        QFETCH(QString, ref);
        control<QLineEdit>("edtTitre")->setText(QStringLiteral("4eB"));
        QVERIFY(!control("Shape1")->isHidden());
        texts << typed;
        keys(Qt::CTRL | Qt::Key_R);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(window->currentRef(), ref);
        QCOMPARE(control<QLineEdit>("edtRef")->text(), ref);
        QVERIFY(control("Shape1")->isHidden());
        QVERIFY(control("btnEnregistre")->isEnabled());
        QVERIFY(upper()->toPlainText().startsWith(ref));
        if (ref.startsWith(QLatin1String("TNP_"))) {
            QVERIFY(upper()->toPlainText().contains(QStringLiteral("jusqu'à 500")));
            QCOMPARE(control<NumberField>("spMaxPremier")->value(), 500);
            QVERIFY(lower()->document()->isEmpty());
        } else {
            QVERIFY(upper()->toPlainText().contains(QStringLiteral(" - 4eB")));
            // The same sheet as the core makes of that code with these settings.
            const auto parsed = vx::ParseReference(ref.toStdString());
            QVERIFY(parsed);
            const vx::Sheet expected =
                vx::GenerateSheet(parsed->kind, window->sheetSettings(), parsed->ref);
            QCOMPARE(window->currentSheet().question, expected.question);
        }
    }

    void unknownCodeLeavesThePanes() {
        control<QPushButton>("btnPuiss2")->click();
        const QString before = upper()->toPlainText();
        const QString ref = window->currentRef();
        for (const char* code : {"P1_12345", "X1_123456", "TNP_5", "TNP_0100"}) {
            texts << QString::fromLatin1(code);
            keys(Qt::CTRL | Qt::Key_R);
        }
        QCOMPARE(errors.size(), 4);
        QVERIFY(errors[0].contains(QStringLiteral("P1_123456")));
        QVERIFY(errors[0].contains(QStringLiteral("TNP_100")));
        QCOMPARE(upper()->toPlainText(), before);
        QCOMPARE(window->currentRef(), ref);
        // A pasted page is not a code: the message quotes its start, not all
        // of it.
        texts << QString(1600, QLatin1Char('7'));
        keys(Qt::CTRL | Qt::Key_R);
        QCOMPARE(errors.size(), 5);
        QVERIFY(errors[4].size() < 400);
        QVERIFY(errors[4].contains(QStringLiteral("(1600 caractères)")));
        errors.removeLast();
        // Cancelled: nothing at all.
        keys(Qt::CTRL | Qt::Key_R);
        QCOMPARE(errors.size(), 4);
        QCOMPARE(window->currentRef(), ref);
    }

    void theWindowsSheetIsTheCommandLines_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("ref");
        for (const vx::KindInfo& info : vx::Kinds()) {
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
        control<NumberField>("spMaxQuest")->setValue(13);
        control<NumberField>("spInterligne")->setValue(3);
        control<NumberField>("spSepar")->setValue(40);
        control<QLineEdit>("edtTitre")->setText(QStringLiteral("Classe 4B \"été\""));
        control<QComboBox>("cb1")->setCurrentText(QStringLiteral("Écrire"));
        texts << ref;
        keys(Qt::CTRL | Qt::Key_R);
        QVERIFY(errors.isEmpty());
        QProcess cli;
        cli.start(QStringLiteral(VEXALOR_CLI_PATH),
                  {"sheet", kind, "--ref", ref, "--format", "json", "--questions", "13",
                   "--spacing", "3", "--separator", "40", "--title",
                   QStringLiteral("Classe 4B \"été\""), "--instruction", QStringLiteral("Écrire")});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        const QJsonObject json = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        QCOMPARE(json.value(QStringLiteral("ref")).toString(), ref);
        QCOMPARE(QString::fromStdString(window->currentSheet().question),
                 json.value(QStringLiteral("question")).toString());
        QCOMPARE(QString::fromStdString(window->currentSheet().correction),
                 json.value(QStringLiteral("correction")).toString());
    }

    void exportPdfWritesBothPanesAsTheyAre() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is on the install list");
        texts << QStringLiteral("P2_123456");
        keys(Qt::CTRL | Qt::Key_R);
        control<QCheckBox>("ckbEdite")->click();
        QTextCursor cursor(upper()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("Ajouté à la main"));
        pdfName = dir->filePath(QStringLiteral("feuille.pdf"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(proposed, QStringLiteral("P2_123456.pdf"));
        const QStringList questions = PdfPages(pdfName);
        QVERIFY(!questions.isEmpty());
        QVERIFY(questions.first().contains(QStringLiteral("P2_123456")));
        QVERIFY(questions.last().contains(QStringLiteral("Ajouté à la main")));
        const QStringList corrections = PdfPages(dir->filePath(QStringLiteral("feuille_Cor.pdf")));
        QVERIFY(!corrections.isEmpty());
        QVERIFY(corrections.first().contains(QStringLiteral("P2_123456 - Corrigé")));

        // A table has no correction file.
        control<QPushButton>("btnTable")->click();
        pdfName = dir->filePath(QStringLiteral("table.pdf"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
        QVERIFY(QFile::exists(pdfName));
        QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("table_Cor.pdf"))));
        // Cancelled: nothing written.
        pdfName.clear();
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
        QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("*.pdf")}).size(), 3);
    }

    void exportPdfIntoAnUnwritableFolder() {
        control<QPushButton>("btnDecomp")->click();
        QFile blocker(dir->filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        pdfName = dir->filePath(QStringLiteral("blocked/feuille.pdf"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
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
        QVERIFY(QRegularExpression(QStringLiteral("^NB_P10_\\d{6}-NB_P10_\\d{6}\\.pdf$"))
                    .match(proposed)
                    .hasMatch());
        const QStringList questions = PdfPages(pdfName);
        const QStringList corrections = PdfPages(dir->filePath(QStringLiteral("classe_Cor.pdf")));
        QCOMPARE(questions.size(), 4);
        QCOMPARE(corrections.size(), 4);
        QSet<QString> refs;
        for (int i = 0; i < 4; ++i) {
            const QString ref = questions[i].section(QLatin1Char(' '), 0, 0).trimmed();
            QVERIFY2(ref.startsWith(QStringLiteral("NB_P10_")), qPrintable(questions[i]));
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

    void versionsNeedAnExerciseSheetOnScreen() {
        number = 3;
        pdfName = dir->filePath(QStringLiteral("v.pdf"));
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        control<QPushButton>("btnTable")->click();
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors[0].startsWith(QStringLiteral("Faites d'abord une feuille d'exercices")));
        QVERIFY(!QFile::exists(pdfName));
    }

    void cancelledVersionsLeaveNoFile() {
        control<NumberField>("spMaxQuest")->setValue(40);
        control<QPushButton>("btnPuiss1")->click();
        pdfName = dir->filePath(QStringLiteral("v.pdf"));
        // The number box cancelled.
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        // The save dialog cancelled.
        number = 30;
        pdfName.clear();
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QCOMPARE(progressCalls, 0);
        // The progress dialog cancelled once a first document is laid out.
        pdfName = dir->filePath(QStringLiteral("v.pdf"));
        int total = 0;
        int doneAtCancel = -1;
        QList<int> doneAfter;
        window->services().progress = [&](QWidget*, const QString&) -> vx::Progress {
            return [&](int done, int all) {
                total = all;
                if (doneAtCancel >= 0)
                    doneAfter << done;
                else if (done > 0)
                    doneAtCancel = done;
                return done == 0;
            };
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QVERIFY(errors.isEmpty());
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files).filter(QStringLiteral(".pdf")),
                 QStringList());
        QCOMPARE(total, 60);
        QVERIFY(doneAtCancel > 0);
        // Asked once more, at the end only: each of the two files may have
        // finished the page it was on, and so at most the document it was
        // on; nothing more was laid out.
        QCOMPARE(doneAfter.size(), 1);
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
        pool->waitForDone();
        int busy = 0;
        int callsDuringTheWork = 0;
        window->services().progress = [&](QWidget*, const QString&) -> vx::Progress {
            return [&](int done, int total) {
                busy = std::max(busy, pool->activeThreadCount());
                if (done < total)
                    ++callsDuringTheWork;
                return true;
            };
        };
        keys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QVERIFY(QFile::exists(pdfName));
        QVERIFY(callsDuringTheWork > 0);
        QCOMPARE(busy, 0);
    }

    void saveAndPrintShortcutsFollowTheirButtons() {
        int saves = 0;
        window->services().saveFileName = [&saves](QWidget*, const QString&) {
            ++saves;
            return QString();
        };
        keys(Qt::CTRL | Qt::Key_S);
        QCOMPARE(saves, 0); // disabled before any sheet
        control<QPushButton>("btnPuiss1")->click();
        keys(Qt::CTRL | Qt::Key_S);
        QCOMPARE(saves, 1);
    }
};

QTEST_MAIN(ActionsTest)
#include "tst_actions.moc"
