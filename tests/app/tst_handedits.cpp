// Hand edits are never lost without a word, typing over an answer keeps its
// highlight, and the French notation box, as a teacher meets them.
#include "app/inistore.h"
#include "app/mainwindow.h"
#include "app/numberfield.h"
#include "app/richpane.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "tests/support/window_controls.h"

class HandEditsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TfrmVexalor> window;
    QStringList questions; // what was asked
    bool answer = false;   // the answer given

    template <typename T = QWidget> T* control(const char* name) const {
        return vx::test_support::Control<T>(window.get(), name);
    }
    RichPane* upper() const { return control<RichPane>("RxRichEdit1"); }
    RichPane* lower() const { return control<RichPane>("RxRichEdit2"); }

    std::unique_ptr<TfrmVexalor> start() {
        auto w = std::make_unique<TfrmVexalor>();
        w->setSettingsPath(dir->filePath(QStringLiteral("vexalor.ini")));
        w->seedSession(5);
        w->services().confirm = [this](QWidget*, const QString& question) {
            questions << question;
            return answer;
        };
        w->services().saveFileName = [this](QWidget*, const QString&) {
            return dir->filePath(QStringLiteral("feuille.rtf"));
        };
        w->show();
        return w;
    }

    void typeInUpperPane() {
        control<QCheckBox>("ckbEdite")->click();
        upper()->setFocus();
        upper()->moveCursor(QTextCursor::End);
        QTest::keyClicks(upper(), "fin");
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        questions.clear();
        answer = false;
        window = start();
    }
    void cleanup() { window.reset(); }

    void generatorAsksBeforeLosingHandEdits() {
        control<QPushButton>("btnPuiss1")->click();
        control<QPushButton>("btnPuiss2")->click(); // nothing edited: no question
        QVERIFY(questions.isEmpty());
        typeInUpperPane();
        const QString ref = window->currentRef();
        const QString edited = upper()->toPlainText();
        control<QPushButton>("btnDecomp")->click();
        QCOMPARE(questions, QStringList{QStringLiteral(
                                "Les modifications faites à la main seront perdues. Continuer ?")});
        QCOMPARE(upper()->toPlainText(), edited); // "no" keeps the edits
        QCOMPARE(window->currentRef(), ref);
        answer = true;
        control<QPushButton>("btnDecomp")->click();
        QVERIFY(window->currentRef().startsWith(QStringLiteral("Decomp_")));
        QVERIFY(!window->handEdited());
    }

    void savingOrPrintingCountsAsKept() {
        control<QPushButton>("btnPuiss1")->click();
        typeInUpperPane();
        control<QPushButton>("btnEnregistre")->click();
        QVERIFY(QFile::exists(dir->filePath(QStringLiteral("feuille_Cor.rtf"))));
        control<QPushButton>("btnPuiss2")->click();
        QVERIFY(questions.isEmpty());
        QVERIFY(window->currentRef().startsWith(QStringLiteral("P2_")));
        // An edit of the correction counts too.
        lower()->setFocus();
        QTest::keyClicks(lower(), "x");
        control<QPushButton>("btnPuiss1")->click();
        QCOMPARE(questions.size(), 1);
    }

    void closingAsksAndCanKeepTheWindow() {
        control<QPushButton>("btnPuiss1")->click();
        typeInUpperPane();
        QVERIFY(!window->close());
        QCOMPARE(questions.size(), 1);
        QVERIFY(window->isVisible());
        QVERIFY(!QFile::exists(window->settingsPath())); // nothing written: still open
        answer = true;
        QVERIFY(window->close());
        QVERIFY(QFile::exists(window->settingsPath()));
    }

    void typingOverAHighlightedAnswerKeepsItsHighlight() {
        control<QPushButton>("btnPuiss1")->click();
        control<QCheckBox>("ckbEdite")->click();
        // The first answer: the first yellow run of the correction.
        QTextCursor cursor(lower()->document());
        int start = -1;
        int end = -1;
        for (QTextBlock b = lower()->document()->begin(); b.isValid() && end < 0; b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (f.charFormat().background().color() == QColor(255, 255, 0)) {
                    start = f.position();
                    end = f.position() + f.length();
                    break;
                }
            }
        }
        QVERIFY(start >= 0);
        // Selected from its end back to its start, as a drag to the left does:
        // the text control would take the format of the character before it.
        cursor.setPosition(end);
        cursor.setPosition(start, QTextCursor::KeepAnchor);
        lower()->setTextCursor(cursor);
        lower()->setFocus();
        QTest::keyClicks(lower(), "42");
        QTextCursor probe(lower()->document());
        for (int i = 1; i <= 2; ++i) {
            probe.setPosition(start + i);
            QCOMPARE(probe.charFormat().background().color(), QColor(255, 255, 0));
        }
        probe.setPosition(start, QTextCursor::MoveAnchor);
        probe.setPosition(start + 2, QTextCursor::KeepAnchor);
        QCOMPARE(probe.selectedText(), QStringLiteral("42"));
    }

    // French notation is the design value; the point notation is a stored
    // choice, and differs from the design.
    void frenchNotationIsAStoredSheetSetting() {
        auto* box = control<QCheckBox>("ckbFrancais");
        QVERIFY(box->isChecked());
        control<QPushButton>("btnPuiss2Nb")->click();
        QVERIFY(lower()->toPlainText().contains(QStringLiteral("×")));
        QVERIFY(lower()->toPlainText().contains(QRegularExpression(QStringLiteral("\\d,\\d"))));
        box->click();
        QVERIFY(!control("Shape1")->isHidden()); // the sheet on screen is no longer the setting's
        control<QPushButton>("btnPuiss2Nb")->click();
        QVERIFY(!lower()->toPlainText().contains(QStringLiteral("×")));
        QVERIFY(lower()->toPlainText().contains(QRegularExpression(QStringLiteral("\\d\\.\\d"))));
        QVERIFY(window->close());
        // One key more, after the keys the file always had.
        QFile file(window->settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        const qsizetype edit = text.indexOf("ckbEdite_Checked=");
        const qsizetype french = text.indexOf("ckbFrancais_Checked=False");
        QVERIFY(edit > 0 && french > edit);
        QVERIFY(text.indexOf('\n', edit) < french && text.indexOf('[', edit) > french);
        window = start();
        QVERIFY(!control<QCheckBox>("ckbFrancais")->isChecked());
        QVERIFY(!control("Shape1")->isHidden()); // differs from the design
    }
};

QTEST_MAIN(HandEditsTest)
#include "tst_handedits.moc"
