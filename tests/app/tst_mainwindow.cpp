// The main window, driven as the user drives it (offscreen).
#include "app/levelbutton.h"
#include "app/mainwindow.h"
#include "app/numberfield.h"
#include "app/richpane.h"
#include "app/translations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "tests/support/window_controls.h"

// QtTest runs the private slots in the order they are declared, with init() before and cleanup()
// after each test function and each row of a data table, so a test starts from a new window and
// leaves nothing to the next. Tests find controls by object name, act on them through clicks,
// keys, wheel events or setters, then read back the widgets and the window's own accessors. What
// would leave the window, such as opening a link or asking for a text, goes through services() and
// is replaced by functions that record or answer from the fields below.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Holds the settings file. It is declared before the window, so the window is destroyed first,
    // while the directory still exists.
    std::unique_ptr<QTemporaryDir> settingsDir;
    // Null outside a test: cleanup() resets it and init() makes the next one. Code that runs once
    // for the whole class, such as initTestCase(), cannot use control() or the helpers built on
    // it.
    std::unique_ptr<TfrmVexalor> window;
    // Filled by the openUrl service set in init(), in the order of the clicks, which links()
    // relies on when it reads the entries by index.
    QStringList openedUrls;
    QStringList answers; // what the input dialog answers, in turn
    QString askedWith;   // its title and prompt

    // The default type is enough for geometry, visibility and enabling; a caller names the real
    // type when it needs that class's own methods.
    template <typename T = QWidget> T* control(const char* name) const {
        return vx::test_support::Control<T>(window.get(), name);
    }
    NumberField* field(const char* name) const { return control<NumberField>(name); }
    RichPane* pane(const char* name) const { return control<RichPane>(name); }
    // isHidden() reads the control's own hidden state, whatever the state of its parents, which
    // isVisible() would mix in.
    bool indicatorShown() const { return !control("Shape1")->isHidden(); }
    // Chooses a level in the level button's menu, as a click on it does.
    void chooseLevel(int level) const {
        // The level is matched by the action's data, not by its text or place in the menu. When no
        // action carries the level nothing is triggered, so a test has to check the outcome
        // itself.
        for (QAction* action : control<LevelButton>("btnNiveau")->menu()->actions()) {
            if (action->data().toInt() == level)
                action->trigger();
        }
    }
    // Whether the core makes sheets of this kind at this level yet.
    static bool CoreDraws(vx::Kind kind, vx::SheetSettings settings, int level) {
        // The settings came by value, so changing the level here leaves the caller's copy and the
        // window alone.
        settings.level = level;
        // A generator of its own with a fixed seed: the trial does not draw from the window's
        // session and gives the same result at each run.
        vx::Rng session(1);
        try {
            vx::NewSheet(kind, settings, session);
            return true;
        } catch (const std::exception&) {
            // The core refuses a level by throwing, so an exception of the standard family is read
            // as "not drawn" and not as a failure of the test.
            return false;
        }
    }

    // Characters of the pane's text that carry a yellow background, and that
    // are raised as superscripts.
    static int countChars(QTextDocument* doc, bool (*test)(const QTextCharFormat&)) {
        // Counts characters and not runs: a fragment is a stretch of text with one format, and its
        // whole length is added when the format passes. Two yellow fragments "2" and "10" give 3,
        // however the text is split into blocks.
        int count = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                if (test(it.fragment().charFormat()))
                    count += it.fragment().length();
            }
        }
        return count;
    }
    // The style is tested as well as the colour because a brush of style NoBrush paints nothing,
    // whatever colour it carries.
    static bool IsYellow(const QTextCharFormat& f) {
        return f.background().style() != Qt::NoBrush &&
               f.background().color() == QColor(255, 255, 0);
    }
    static bool IsSuper(const QTextCharFormat& f) {
        return f.verticalAlignment() == QTextCharFormat::AlignSuperScript;
    }

private slots:
    // Runs once, before the first init(), so the translations are in place when the first window
    // and its menus are made. If it fails, QtTest runs none of the tests.
    void initTestCase() {
        // As the program does at start: Qt's own texts in French.
        QVERIFY2(vx::InstallQtFrench(*qApp), "Qt's French translations (qt6-translations-l10n)");
    }

    void qtTextsAreFrench() {
        // The button box takes the captions of its standard buttons from Qt's translations, so a
        // French "Annuler" shows that they are loaded and installed.
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
        // The panes' context menu too.
        std::unique_ptr<QMenu> menu(pane("RxRichEdit1")->createStandardContextMenu());
        // The caller owns the menu that createStandardContextMenu() returns, hence the unique_ptr.
        QStringList texts;
        for (const QAction* a : menu->actions())
            texts << a->text();
        // The texts are searched joined together, as an action's text may hold more than the
        // words, such as its shortcut. The same joined text is printed on failure, to show what
        // the menu had instead.
        QVERIFY2(texts.join(u'|').contains(QStringLiteral("Tout sélectionner")),
                 qPrintable(texts.join(u'|')));
    }

    // The settings path and the services are set before the window is shown. The path leads into a
    // new, empty directory, so the window comes up with its design values, the ones startState()
    // compares, whatever an earlier test stored on closing.
    void init() {
        settingsDir = std::make_unique<QTemporaryDir>();
        window = std::make_unique<TfrmVexalor>();
        // Fixed reference codes: a fault tied to one code fails every time.
        window->seedSession(20261215);
        window->setSettingsPath(settingsDir->filePath(QStringLiteral("vexalor.ini")));
        openedUrls.clear();
        answers.clear();
        // Records the address as text, so that a click on a link starts no browser or mail program
        // during the tests.
        window->services().openUrl = [this](const QUrl& url) { openedUrls << url.toString(); };
        window->services().askText = [this](QWidget*, const QString& title, const QString& prompt) {
            askedWith = title + QLatin1Char('|') + prompt;
            // Answers are used up from the front. With none left the dialog answers an empty text,
            // so a click that no test prepared for still returns instead of waiting for a user.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        window->show();
        // Focus and the final heights are settled only once the window is on screen, and later
        // checks compare both. A failure here makes QtTest skip the test function.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    // One row for each control checked. "visible" means not hidden by itself, and "text" is
    // compared only for buttons, labels and line edits, so an empty text on another kind of
    // control checks nothing.
    void startState_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        // The gaps are exactly 29 and 31 spaces. The comparison is character by character, so one
        // space more or less in the window's title field fails the row.
        const QString title = QStringLiteral("Nom :") + QString(29, QLatin1Char(' ')) +
                              QStringLiteral("Prénom :") + QString(31, QLatin1Char(' ')) +
                              QStringLiteral("Classe :");
        QTest::newRow("edtRef") << "edtRef" << true << true << ""
                                << "";
        QTest::newRow("edtTitre") << "edtTitre" << true << true << title
                                  << "Titre (à modifier éventuellement)";
        QTest::newRow("ckbEdite") << "ckbEdite" << true << true << "Edite"
                                  << "Possibilité d'écrire, modifier sujet/corrigé";
        QTest::newRow("btnNouvTexte") << "btnNouvTexte" << true << true << "A"
                                      << "Ajouter un nouveau texte";
        QTest::newRow("btnEffaceTexte") << "btnEffaceTexte" << true << true << "E"
                                        << "Effacer le texte sélectionné";
        QTest::newRow("Label1") << "Label1" << true << true << "Nb questions"
                                << "";
        QTest::newRow("btnPuiss1") << "btnPuiss1" << true << true << "Puiss 1"
                                   << "Caluls élémentaires de puissances";
        QTest::newRow("btnPuiss2") << "btnPuiss2" << true << true << "Puiss 2"
                                   << "Calculs de produits de puissances";
        QTest::newRow("btnDecomp") << "btnDecomp" << true << true << "Décomposition"
                                   << "Décomposition en produits de facteurs premiers";
        QTest::newRow("btnPuiss2Nb") << "btnPuiss2Nb" << true << true << "Puiss10 -> Nb"
                                     << "";
        QTest::newRow("btnNb2Puiss") << "btnNb2Puiss" << true << true << "Nb -> Puiss10"
                                     << "";
        // The caption ends with a space, and the comparison counts it.
        QTest::newRow("btnTable") << "btnTable" << true << true << "Table "
                                  << "Table des nombres premiers";
        QTest::newRow("Label6") << "Label6" << true << true << "Max Premier"
                                << "Nombre premier maximal";
        QTest::newRow("Label9") << "Label9" << true << true
                                << "Consultez les ouvrages de mathématiques des Editions KESTRAVEL"
                                << "";
        QTest::newRow("Label5") << "Label5" << true << true << "Car. séparation"
                                << "";
        QTest::newRow("ckbFrancais")
            << "ckbFrancais" << true << true << "1,5"
            << "Écriture française (virgule, ×) : 6,06 × 10⁶ au lieu de 6.06 x 10⁶";
        QTest::newRow("ckbGrosCaracteres")
            << "ckbGrosCaracteres" << true << true << "Gros caractères"
            << "Feuilles en gros caractères, plus espacées, pour les élèves dyslexiques ou "
               "malvoyants (mêmes questions, même code)";
        QTest::newRow("Label7") << "Label7" << true << true << "Interligne"
                                << "";
        // This button, btnImprime and btnApercu start disabled, since no sheet has been made yet;
        // generators() checks that making one enables them.
        QTest::newRow("btnEnregistre")
            << "btnEnregistre" << false << true << "Enregistrer"
            << "Enregistrer le questionnaire et le corrigé dans un fichier .RTF";
        QTest::newRow("BitBtn1") << "BitBtn1" << true << true << ""
                                 << "Contact mail";
        QTest::newRow("BitBtn2") << "BitBtn2" << true << true << ""
                                 << "Trouver les mises à jour";
        QTest::newRow("btnImprime")
            << "btnImprime" << false << true << "Imprimer"
            << "Imprimer le questionnaire (et le corrigé) en 1 ou plusieurs exemplaires";
        QTest::newRow("btnChoixImp") << "btnChoixImp" << true << true << "CI"
                                     << "Choix de l'imprimante";
        QTest::newRow("btnApercu") << "btnApercu" << false << true << "A"
                                   << "Aperçu avant impression";
        QTest::newRow("Label3") << "Label3" << true << true << "Sujets"
                                << "";
        QTest::newRow("Label4") << "Label4" << true << true << "Corrigés"
                                << "";
        // This row and the next two are the controls that start hidden. Shape1 is the one
        // indicatorShown() reads, and ScrollBox1 is hidden again by making a sheet or closing the
        // window, which other tests check after showing it.
        QTest::newRow("Shape1") << "Shape1" << true << false << ""
                                << "";
        QTest::newRow("ScrollBox1") << "ScrollBox1" << true << false << ""
                                    << "";
        QTest::newRow("Panel2") << "Panel2" << true << false << ""
                                << "";
    }

    void startState() {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        // The name comes from the row as a QString, so the lookup is done here instead of through
        // control(), and a missing control fails on the next line.
        auto* w = window->findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->isEnabled(), enabled);
        QCOMPARE(!w->isHidden(), visible);
        QCOMPARE(w->toolTip(), tip);
        // The first cast that succeeds decides how the text is read. QAbstractButton covers push
        // buttons and check boxes alike; a control that is none of the three passes without a text
        // check.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            QCOMPARE(b->text(), text);
        else if (auto* l = qobject_cast<QLabel*>(w))
            QCOMPARE(l->text(), text);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            QCOMPARE(e->text(), text);
    }

    void startStateOfFieldsAndPanes() {
        // The design values of one number field. Other tests count from them: 160 in spSepar, a
        // step of 100 in spMaxPremier, a top value of 5 in spInterligne.
        struct Range {
            const char* name;
            int min, max, value, step;
        };
        for (const Range& r :
             {Range{"spMaxQuest", 1, 40, 20, 1}, Range{"spMaxPremier", 10, 9999, 100, 100},
              Range{"spSepar", 0, 200, 160, 1}, Range{"spInterligne", 0, 5, 1, 1},
              Range{"spedtSujets", 0, 99, 1, 1}, Range{"spedtCorriges", 0, 99, 0, 1}}) {
            NumberField* f = field(r.name);
            QCOMPARE(f->minimum(), r.min);
            QCOMPARE(f->maximum(), r.max);
            QCOMPARE(f->value(), r.value);
            QCOMPARE(f->singleStep(), r.step);
            QCOMPARE(f->palette().color(QPalette::Base), QColor(236, 255, 255));
        }
        QCOMPARE(field("spMaxPremier")->toolTip(),
                 QStringLiteral("clic : variation 1 <-> 10 <-> 100"));
        auto* cb1 = control<QComboBox>("cb1");
        // The field starts with a text that is none of the items' own: item 0 is the longer
        // "Calculer les puissances suivantes :". That is why deleting right after start removes
        // nothing.
        QCOMPARE(cb1->currentText(), QStringLiteral("Calculer"));
        // New texts are added after these six, so instructionTexts() looks for its own at 6 and 7.
        QCOMPARE(cb1->count(), 6);
        QCOMPARE(cb1->itemText(0), QStringLiteral("Calculer les puissances suivantes :"));
        QCOMPARE(cb1->itemText(4), QStringLiteral("Ecrire sous la forme scientifique"));
        QCOMPARE(cb1->itemText(5), QStringLiteral("Écrire sous la forme d'une seule puissance"));
        for (const char* name : {"RxRichEdit1", "RxRichEdit2"}) {
            QVERIFY(pane(name)->isReadOnly());
            QVERIFY(pane(name)->tabChangesFocus());
            // Before the first sheet each pane holds one space and is not empty, so a test for an
            // empty document would be false here.
            QCOMPARE(pane(name)->toPlainText(), QStringLiteral(" "));
        }
        QVERIFY(!control<QCheckBox>("ckbEdite")->isChecked());
        QVERIFY(control<QCheckBox>("ckbFrancais")->isChecked());
        QVERIFY(!control<QCheckBox>("ckbGrosCaracteres")->isChecked());
        QCOMPARE(window->sheetSettings().notation, vx::Notation::French);
        QVERIFY(!window->sheetStyle().large);
        QVERIFY(!window->editMode());
        QCOMPARE(window->currentRef(), QString());
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Vexalor Feuilles d'exercices sur les puissances"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field("spMaxQuest")));
        // These two heights are the base of the sums in layoutFollowsTheWindow() and
        // splitterMovesOnlyTheUpperPane(); changing the design means changing them there as well.
        QCOMPARE(pane("RxRichEdit1")->height(), 166);
        QCOMPARE(pane("RxRichEdit2")->height(), 218);
    }

    void layoutFollowsTheWindow() {
        auto* titre = control("edtTitre");
        auto* table = control("btnTable");
        auto* shape = control("Shape1");
        // The distances to the right edge are taken before the resize. A control anchored to the
        // right must keep its distance, whatever the new width.
        const int titreGap = window->width() - titre->geometry().right();
        const int tableGap = window->width() - table->geometry().right();
        const int shapeGap = window->width() - shape->geometry().right();
        window->resize(1000, 700);
        QCoreApplication::processEvents();
        QCOMPARE(window->width() - titre->geometry().right(), titreGap);
        // The left edge stays as well as the right gap, so the title field stretches with the
        // window instead of moving.
        QCOMPARE(titre->x(), 108);
        QCOMPARE(window->width() - table->geometry().right(), tableGap);
        QCOMPARE(window->width() - shape->geometry().right(), shapeGap);
        QCOMPARE(control("btnNb2Puiss")->x(), 509); // left-anchored controls stay
        // The upper pane keeps its height; the lower one takes the rest.
        QCOMPARE(pane("RxRichEdit1")->height(), 166);
        // The window grows from 566 to 700 in height, which is 134 pixels, and the lower pane gets
        // them all: 218 + 134 = 352.
        QCOMPARE(pane("RxRichEdit2")->height(), 218 + 134);
        // Smaller than the window's minimum size, so Qt must stop the resize at that minimum, 792
        // by 566 or more.
        window->resize(300, 200);
        QVERIFY(window->width() >= 792 && window->height() >= 566);
    }

    void splitterMovesOnlyTheUpperPane() {
        auto* splitter = control<QSplitter>("Splitter1");
        const int total = pane("RxRichEdit1")->height() + pane("RxRichEdit2")->height();
        // The upper pane goes from 166 to 100, and the 66 pixels it gives up are added to the
        // lower one. The sizes asked for add up to the room there is, so the splitter has nothing
        // to share out again.
        splitter->setSizes({100, splitter->sizes().at(1) + 66});
        QCoreApplication::processEvents();
        QCOMPARE(pane("RxRichEdit1")->height(), 100);
        QCOMPARE(pane("RxRichEdit1")->height() + pane("RxRichEdit2")->height(), total);
        // Asks for an upper pane of no height. The splitter must not fold it away: at least 30
        // pixels have to remain.
        splitter->setSizes({0, 1000});
        QCoreApplication::processEvents();
        QVERIFY(pane("RxRichEdit1")->height() >= 30);
    }

    // The controls that decide what a sheet holds or how it looks show the indicator. The two
    // output counts and the edit switch leave the sheet as it is, so they do not.
    void changeIndicator_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shows");
        QTest::newRow("edtTitre") << "edtTitre" << true;
        QTest::newRow("cb1") << "cb1" << true;
        QTest::newRow("spMaxQuest") << "spMaxQuest" << true;
        QTest::newRow("spInterligne") << "spInterligne" << true;
        QTest::newRow("spSepar") << "spSepar" << true;
        QTest::newRow("spMaxPremier") << "spMaxPremier" << true;
        QTest::newRow("spedtSujets") << "spedtSujets" << false;
        QTest::newRow("spedtCorriges") << "spedtCorriges" << false;
        QTest::newRow("ckbEdite") << "ckbEdite" << false;
        QTest::newRow("ckbFrancais") << "ckbFrancais" << true;
        QTest::newRow("ckbGrosCaracteres") << "ckbGrosCaracteres" << true;
        QTest::newRow("btnNiveau") << "btnNiveau" << true;
    }

    void changeIndicator() {
        QFETCH(QString, name);
        QFETCH(bool, shows);
        // Hidden to begin with, otherwise the check after the change would prove nothing.
        QVERIFY(!indicatorShown());
        QWidget* w = window->findChild<QWidget*>(name);
        // Each kind of control gets the input a user would give it: a step for a number field, a
        // letter for a text, a click for a check box, a menu entry for the level button. The Up
        // key changes the value in each field listed, as none starts at its maximum.
        if (auto* f = qobject_cast<NumberField*>(w)) {
            f->setFocus();
            QTest::keyClick(f, Qt::Key_Up);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            QTest::keyClicks(e, "x");
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // The typing goes to the line edit inside the combo box, where the user writes an
            // instruction of their own.
            QTest::keyClicks(c->lineEdit(), "x");
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            QTest::mouseClick(b, Qt::LeftButton);
        } else if (qobject_cast<LevelButton*>(w)) {
            // The window starts at the standard level, so the deep level is a real change.
            chooseLevel(vx::kLevelDeep);
        }
        QCOMPARE(indicatorShown(), shows);
        // A hand edit of a pane never shows it.
        if (!shows) {
            control<QCheckBox>("ckbEdite")->click();
            QTest::keyClicks(pane("RxRichEdit1"), "y");
            QVERIFY(!indicatorShown());
        }
    }

    // The large-print box takes room no control had: it overlaps none but
    // the advertising line it sits on, whose text, bold under the mouse
    // too, stays clear of it, whatever the window's width.
    void largePrintBoxTakesFreeRoom() {
        auto* box = control<QCheckBox>("ckbGrosCaracteres");
        auto* line = control<QLabel>("Label9");
        // The box is a child of the advertising label, so its geometry is in the label's
        // coordinates and can be compared with the label's rect directly.
        QCOMPARE(box->parentWidget(), static_cast<QWidget*>(line));
        // The list is built before the loop starts, so the first pass uses the window's starting
        // size and the second the wider one.
        for (const QSize size : {window->size(), QSize(1100, 700)}) {
            window->resize(size);
            QCoreApplication::processEvents();
            QVERIFY(line->rect().contains(box->geometry()));
            // The other controls have various parents, so the box and each of them are mapped to
            // the window's coordinates before they are compared.
            const QRect boxInWindow(box->mapTo(window.get(), QPoint()), box->size());
            for (QWidget* w : window->findChildren<QWidget*>()) {
                // Left out are the box itself, the label it sits on, and its ancestors and
                // descendants, which overlap it by nature. Controls that are hidden, unnamed or
                // windows of their own are left out too.
                if (w == box || w == line || w->isAncestorOf(box) || box->isAncestorOf(w) ||
                    !w->isVisibleTo(window.get()) || w->isWindow() || w->objectName().isEmpty())
                    continue;
                const QRect r(w->mapTo(window.get(), QPoint()), w->size());
                QVERIFY2(!r.intersects(boxInWindow), qPrintable(w->objectName()));
            }
            // A copy of the font, so the label itself is not changed. Bold text is wider, and the
            // label turns bold under the mouse, so the bold width is the one that has to fit.
            QFont bold = line->font();
            bold.setBold(true);
            // The text is drawn inside the contents rectangle, so its left edge must lie to the
            // right of the box; the first check holds the two apart and the second sees that the
            // text is not cut.
            const QRect text = line->contentsRect();
            QVERIFY(text.left() > box->geometry().right());
            QVERIFY(QFontMetrics(bold).horizontalAdvance(line->text()) <= text.width());
        }
    }

    // The level button takes the room between the last exercise button and
    // the table's: the controls around it stay where they were, and it
    // overlaps no other control of its row, whatever the window's width.
    void levelButtonTakesFreeRoom() {
        auto* level = control<LevelButton>("btnNiveau");
        QCOMPARE(level->parentWidget(), control("Panel3"));
        // The button shows the number of the level in force, and 2 is the standard one.
        QCOMPARE(level->text(), QStringLiteral("2"));
        // The two neighbours leave a gap in the row: btnNb2Puiss ends before x = 509 + 101 = 610
        // and the table's button starts at 632, which leaves 22 pixels. This is checked before the
        // window is widened, because the table's button follows the right edge.
        QCOMPARE(control("btnNb2Puiss")->geometry(), QRect(509, 8, 101, 42));
        QCOMPARE(control("btnTable")->geometry(), QRect(632, 8, 75, 42));
        for (const QSize size : {window->size(), QSize(1100, 700)}) {
            window->resize(size);
            QCoreApplication::processEvents();
            QVERIFY(control("Panel3")->rect().contains(level->geometry()));
            for (QWidget* w : control("Panel3")->findChildren<QWidget*>()) {
                if (w == level || w->isAncestorOf(level) || level->isAncestorOf(w) ||
                    !w->isVisibleTo(window.get()) || w->isWindow() || w->objectName().isEmpty())
                    continue;
                QVERIFY2(!w->geometry().intersects(level->geometry()), qPrintable(w->objectName()));
            }
        }
    }

    // The level chosen decides the code and the items of the exercise
    // sheets made next; the table has no levels. A level the core does not
    // draw for a kind is said in a message, and the sheet on screen stays.
    void levelOfTheSheets_data() {
        // The kind travels as an int and is cast back in the test. The row with the standard level
        // chooses the level already in force, so it checks that choosing it again is not taken for
        // a change.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("level");
        QTest::newRow("Puiss 1, Facile") << "btnPuiss1" << int(vx::Kind::Puiss1) << vx::kLevelEasy;
        QTest::newRow("Décomposition, Approfondi")
            << "btnDecomp" << int(vx::Kind::Decomp) << vx::kLevelDeep;
        QTest::newRow("Puiss10 -> Nb, Standard")
            << "btnPuiss2Nb" << int(vx::Kind::P10Nb) << vx::kLevelStandard;
        QTest::newRow("Nb -> Puiss10, Approfondi")
            << "btnNb2Puiss" << int(vx::Kind::NbP10) << vx::kLevelDeep;
        QTest::newRow("table, Approfondi") << "btnTable" << int(vx::Kind::Table) << vx::kLevelDeep;
    }
    void levelOfTheSheets() {
        QFETCH(QString, button);
        QFETCH(int, kind);
        QFETCH(int, level);
        QStringList errors;
        // Keeps the message in a list, so that a refused level opens no dialog for someone to
        // close and the test can tell whether one was shown.
        window->services().showError = [&errors](QWidget*, const QString& message) {
            errors << message;
        };
        control<QPushButton>("btnPuiss2")->click();
        // A copy, because the click further down replaces the window's sheet and the test needs
        // the old code to compare with.
        const vx::Sheet before = window->currentSheet();
        chooseLevel(level);
        QCOMPARE(window->sheetSettings().level, level);
        QCOMPARE(control<LevelButton>("btnNiveau")->text(), QString::number(level));
        // Only a level other than the standard one, which the window started with, makes the sheet
        // on screen out of date.
        QCOMPARE(indicatorShown(), level != vx::kLevelStandard);
        const vx::Kind k = static_cast<vx::Kind>(kind);
        // The core is asked what to expect, with the window's own settings, so the rows hold
        // whether or not a kind is drawn at that level.
        const bool drawn = CoreDraws(k, window->sheetSettings(), level);
        control<QPushButton>(qPrintable(button))->click();
        // Compares two truths: there must be no message when the sheet can be drawn, and a message
        // when it cannot.
        QVERIFY2(errors.isEmpty() == drawn, qPrintable(errors.join(u'\n')));
        const vx::Sheet& sheet = window->currentSheet();
        if (!drawn) {
            // After a refusal both the sheet and the code the window reports must still be those
            // of the btnPuiss2 sheet.
            QCOMPARE(sheet.ref, before.ref);
            QCOMPARE(window->currentRef(), QString::fromStdString(before.ref));
            return;
        }
        // The new sheet was made with the level chosen, so the indicator goes out again.
        QVERIFY(!indicatorShown());
        if (k == vx::Kind::Table) {
            // The table's code holds the largest prime asked for, 100 by default, and no level,
            // even though the deep level was chosen.
            QCOMPARE(sheet.ref, std::string("TNP_100"));
            return;
        }
        // A click keeps the first form at the standard level, whose draw
        // did not change.
        const std::string prefix = level == vx::kLevelStandard ? vx::ReferencePrefix(k, level)
                                                               : vx::FairReferencePrefix(k, level);
        QVERIFY2(sheet.ref.starts_with(prefix), sheet.ref.c_str());
        QCOMPARE(sheet.level, level);
        // The code and the settings are enough to make the same sheet again: a sheet drawn from
        // the code has the same question text as the one on screen.
        QCOMPARE(sheet.question, vx::GenerateSheet(k, window->sheetSettings(), sheet.ref).question);
    }

    // The level button's tip says what each level holds for the kind of the
    // last exercise sheet made (before any, the first generator's): the
    // table, which has no levels, leaves it as it was.
    void levelTipFollowsTheKind() {
        // True when the first line of the tip names the kind and a line for each level follows the
        // form "number name : description". The tip is cut into lines, so a level's line has to
        // match as a whole and not as part of a longer one.
        const auto describes = [this](vx::Kind kind) {
            const QStringList lines = control("btnNiveau")->toolTip().split(u'\n');
            const std::string_view caption = vx::InfoOf(kind).caption;
            if (!lines.value(0).contains(QString::fromUtf8(caption.data(), caption.size())))
                return false;
            // The levels are consecutive numbers from easy to deep, so the loop goes through them
            // all.
            for (int level = vx::kLevelEasy; level <= vx::kLevelDeep; ++level) {
                const std::string line = std::to_string(level) + " " +
                                         std::string(vx::LevelName(level)) + " : " +
                                         std::string(vx::LevelDescription(kind, level));
                if (!lines.contains(QString::fromStdString(line)))
                    return false;
            }
            return true;
        };
        QVERIFY(describes(vx::Kind::Puiss1));
        control<QPushButton>("btnDecomp")->click();
        QVERIFY(describes(vx::Kind::Decomp));
        control<QPushButton>("btnTable")->click();
        // The table was made last, yet the tip still describes the decomposition; the next sheet
        // then shows that the tip is not stuck.
        QVERIFY(describes(vx::Kind::Decomp));
        control<QPushButton>("btnNb2Puiss")->click();
        QVERIFY(describes(vx::Kind::NbP10));
    }

    void generationHidesTheIndicator() {
        // Typing in the title first puts the indicator on, so that its going out after the click
        // is a real change.
        QTest::keyClicks(control<QLineEdit>("edtTitre"), "4B");
        QVERIFY(indicatorShown());
        control<QPushButton>("btnPuiss1")->click();
        QVERIFY(!indicatorShown());
    }

    void focusColours() {
        for (const char* name : {"edtTitre", "cb1"}) {
            QWidget* w = control(name);
            w->setFocus();
            QCoreApplication::processEvents();
            QCOMPARE(w->palette().color(QPalette::Base), QColor(255, 255, 202));
            // spSepar is neither of the two controls tested, so giving it the focus takes the
            // focus away from the one under test, which must turn white again.
            field("spSepar")->setFocus();
            QCoreApplication::processEvents();
            QCOMPARE(w->palette().color(QPalette::Base), QColor(Qt::white));
        }
    }

    void advertisingLine() {
        auto* label = control<QLabel>("Label9");
        QCOMPARE(label->palette().color(QPalette::Window), QColor(255, 128, 0));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        QTest::mouseMove(label, QPoint(10, 5));
        QVERIFY(label->font().bold());
        // The mouse leaves the label twice, once for the panel and once, below, straight for the
        // lower pane; the bold must go in both cases.
        QTest::mouseMove(control("Panel1"), QPoint(2, 2));
        QVERIFY(!label->font().bold());
        QTest::mouseMove(label, QPoint(12, 5));
        QTest::mouseMove(pane("RxRichEdit2")->viewport(), QPoint(20, 20));
        QVERIFY(!label->font().bold());
    }

    void stepCycle() {
        NumberField* f = field("spMaxPremier");
        QList<int> steps;
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(f->editor(), Qt::LeftButton);
            steps << f->singleStep();
        }
        // One full round of the cycle: from the starting 100 to 1000, then 1, 10 and 100 again.
        // The clicks change the step and not the value, as the next check shows.
        QCOMPARE(steps, (QList<int>{1000, 1, 10, 100}));
        QCOMPARE(f->value(), 100);
        // A step that is not in the cycle finds its way back: after 5 a click gives 10.
        f->setSingleStep(5);
        QTest::mouseClick(f->editor(), Qt::LeftButton);
        QCOMPARE(f->singleStep(), 10);
    }

    void numberFieldRules_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("value");
        // The letter is dropped while typing and the digits around it stay: "1a2" leaves 12.
        QTest::newRow("letters refused") << "spSepar"
                                         << "1a2"
                                         << "12" << 12;
        QTest::newRow("above the range") << "spSepar"
                                         << "999"
                                         << "200" << 200;
        // The third 9 is not taken, so the field holds 99, which leaving it brings down to the
        // maximum of 40.
        QTest::newRow("two characters at most") << "spMaxQuest"
                                                << "999"
                                                << "40" << 40;
        QTest::newRow("below the range") << "spMaxQuest"
                                         << "0"
                                         << "1" << 1;
        QTest::newRow("a sign alone reads as the minimum") << "spMaxPremier"
                                                           << "-"
                                                           << "10" << 10;
        // The text is not cut at the point: "2.5" does not become 2 but the field's minimum, 0.
        QTest::newRow("a decimal reads as the minimum") << "spInterligne"
                                                        << "2.5"
                                                        << "0" << 0;
        QTest::newRow("negative number") << "spedtSujets"
                                         << "-5"
                                         << "0" << 0;
    }

    void numberFieldRules() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, value);
        NumberField* f = window->findChild<NumberField*>(name);
        f->setFocus();
        // Selects the starting value so that the typing replaces it. Otherwise the digits would be
        // added to it, and in spMaxQuest "20" already fills the two characters.
        f->editor()->selectAll();
        QTest::keyClicks(f, typed);
        control("edtTitre")->setFocus(); // leaving the field brings the value into range
        QCoreApplication::processEvents();
        QCOMPARE(f->editor()->text(), shown);
        QCOMPARE(f->value(), value);
    }

    void numberFieldSteps() {
        NumberField* f = field("spInterligne");
        f->setFocus();
        // Ten steps up from 1 in a field that ends at 5: the value stops at the top and does not
        // start again from 0.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(f, Qt::Key_Up);
        QCOMPARE(f->value(), 5);
        QTest::keyClick(f, Qt::Key_Down);
        QCOMPARE(f->value(), 4);
        NumberField* bound = field("spMaxPremier");
        // With the step of 100, 9950 would become 10050. The step is cut to the maximum, 9999,
        // instead of being refused.
        bound->setValue(9950);
        bound->stepBy(1);
        QCOMPARE(bound->value(), 9999);
        QCOMPARE(f->contextMenuPolicy(), Qt::PreventContextMenu);
    }

    // The button of a kind: the one that bears its caption.
    QPushButton* buttonOf(const QString& caption) const {
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (b->text() == caption)
                return b;
        }
        qFatal("no button %s", qPrintable(caption));
    }

    // A kind's button, or for a kind without one (no room left in the
    // generators' row) the entry of the "…" button's menu that starts with
    // its caption.
    void clickGenerator(const QString& caption) const {
        // Buttons are tried first and need the exact caption. A menu entry only has to start with
        // it, as its text may go on. The method returns at the first match, so one call makes one
        // sheet.
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (b->text() == caption) {
                b->click();
                return;
            }
        }
        for (QAction* a : control<QToolButton>("btnPlus")->menu()->actions()) {
            if (a->text().startsWith(caption)) {
                a->trigger();
                return;
            }
        }
        // Ends the whole program: a kind of exercise that the window offers nowhere must not pass
        // for tested.
        qFatal("no button nor menu entry %s", qPrintable(caption));
    }

    void generators_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("prefix");
        // The rows come from the core's own list of kinds, so a new exercise is tested here
        // without a change to this table. Kinds that are not exercises are left out; the table of
        // primes has a test of its own.
        for (const vx::KindInfo& info : vx::Kinds()) {
            if (!vx::IsExercise(info.kind))
                continue;
            // The caption is a view with a length, so the size is passed along instead of relying
            // on a closing zero.
            const QString caption =
                QString::fromUtf8(info.caption.data(), static_cast<qsizetype>(info.caption.size()));
            QTest::newRow(qPrintable(caption))
                << caption
                << QString::fromLatin1(info.prefix.data(),
                                       static_cast<qsizetype>(info.prefix.size()));
        }
    }

    void generators() {
        QFETCH(QString, caption);
        QFETCH(QString, prefix);
        // A count that is not the default of 20, so the checks for "7°)" and against "8°)" show
        // that the field decides the number of questions.
        field("spMaxQuest")->setValue(7);
        // Hidden at start, so it has to be shown first for the check after the click to mean
        // something.
        control("ScrollBox1")->show();
        clickGenerator(caption);
        QVERIFY(control("ScrollBox1")->isHidden());
        const QString ref = window->currentRef();
        // The code is the kind's prefix and exactly six digits, with nothing before or after, as
        // in "Decomp_" followed by 123456.
        QVERIFY(QRegularExpression(QStringLiteral("^") + prefix + QStringLiteral("\\d{6}$"))
                    .match(ref)
                    .hasMatch());
        QCOMPARE(control<QLineEdit>("edtRef")->text(), ref);
        QVERIFY(control("btnEnregistre")->isEnabled());
        QVERIFY(control("btnImprime")->isEnabled());
        QVERIFY(control("btnApercu")->isEnabled());
        const QString question = pane("RxRichEdit1")->toPlainText();
        QVERIFY(question.startsWith(ref + QStringLiteral(" - Nom :")));
        QVERIFY(question.contains(QStringLiteral("7°)")));
        QVERIFY(!question.contains(QStringLiteral("8°)")));
        QVERIFY(pane("RxRichEdit2")
                    ->toPlainText()
                    .startsWith(ref + QStringLiteral(" - Corrigé - Nom :")));
        // Answers are highlighted in yellow in the correction only.
        QCOMPARE(countChars(pane("RxRichEdit1")->document(), IsYellow), 0);
        // Seven questions with at least two highlighted characters each on average give 14.
        QVERIFY(countChars(pane("RxRichEdit2")->document(), IsYellow) >= 14);
        // Decompositions and decimals are asked as plain numbers.
        if (prefix != QLatin1String("NB_P10_") && prefix != QLatin1String("Decomp_"))
            QVERIFY(countChars(pane("RxRichEdit1")->document(), IsSuper) > 0);
        QVERIFY(countChars(pane("RxRichEdit2")->document(), IsSuper) > 0);
        QCOMPARE(field("spedtCorriges")->value(), 0);
    }

    // The rules of calculation come from the first entry of the "…" menu or
    // Ctrl+Shift+R; the design instruction becomes the kind's own, an
    // instruction the teacher chose stays.
    void reglesFromTheMenuWithItsInstruction() {
        field("spMaxQuest")->setValue(3);
        QAction* first = control<QToolButton>("btnPlus")->menu()->actions().front();
        QCOMPARE(first->text(), QStringLiteral("Règles de calcul"));
        QCOMPARE(first->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
        // The keys go to the window and not to the menu, which stays closed, so the shortcut has
        // to work from there.
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(window->currentRef().startsWith(QStringLiteral("R_")));
        QVERIFY(pane("RxRichEdit1")
                    ->toPlainText()
                    .contains(QStringLiteral("\nÉcrire sous la forme d'une seule puissance\n")));
        // The kind's own instruction goes on the sheet only. The field keeps the design text, so
        // the next kind of sheet finds "Calculer" again, as the end of the test checks.
        QCOMPARE(control<QComboBox>("cb1")->currentText(), QStringLiteral("Calculer"));
        // Any text other than the design one counts as the teacher's choice and goes on the sheet
        // as it is. The line breaks around the text searched for make sure it stands alone on its
        // line.
        control<QComboBox>("cb1")->setCurrentText(QStringLiteral("Simplifier"));
        first->trigger();
        QVERIFY(pane("RxRichEdit1")->toPlainText().contains(QStringLiteral("\nSimplifier\n")));
        control<QComboBox>("cb1")->setCurrentText(QStringLiteral("Calculer"));
        control<QPushButton>("btnPuiss1")->click();
        QVERIFY(pane("RxRichEdit1")->toPlainText().contains(QStringLiteral("\nCalculer\n")));
    }

    void tenThousandCharacterTitle() {
        // The piece is 10 characters long, repeated 1000 times. Braces and the backslash are
        // control characters in RTF, so they show that a title goes through as plain text.
        QString title;
        for (int i = 0; i < 1000; ++i)
            title += QStringLiteral("Prénom {}\\");
        control<QLineEdit>("edtTitre")->setText(title);
        control<QPushButton>("btnDecomp")->click();
        QVERIFY(pane("RxRichEdit1")->toPlainText().contains(title));
        QVERIFY(pane("RxRichEdit2")->toPlainText().contains(title));
        // The last of the default 20 questions is there, so the long title has not cut the sheet
        // short.
        QVERIFY(pane("RxRichEdit2")->toPlainText().contains(QStringLiteral("20°)")));
    }

    void tableOfPrimes() {
        // Set to 3 so that the return to 0 can be seen: a table has no correction to print, and
        // the lower pane is empty.
        field("spedtCorriges")->setValue(3);
        field("spMaxPremier")->setValue(100);
        control<QPushButton>("btnTable")->click();
        QCOMPARE(window->currentRef(), QStringLiteral("TNP_100"));
        QCOMPARE(control<QLineEdit>("edtRef")->text(), QStringLiteral("TNP_100"));
        QVERIFY(pane("RxRichEdit1")->toPlainText().contains(QStringLiteral("jusqu'à 100")));
        QVERIFY(pane("RxRichEdit2")->document()->isEmpty());
        QCOMPARE(field("spedtCorriges")->value(), 0);
        QVERIFY(control("btnApercu")->isEnabled());
        // The count stays 0 for the next exercise sheet.
        control<QPushButton>("btnPuiss1")->click();
        QCOMPARE(field("spedtCorriges")->value(), 0);
    }

    void editSwitchAndTab() {
        control<QPushButton>("btnPuiss1")->click();
        auto* box = control<QCheckBox>("ckbEdite");
        box->click();
        QVERIFY(window->editMode());
        for (const char* name : {"RxRichEdit1", "RxRichEdit2"}) {
            QVERIFY(!pane(name)->isReadOnly());
            // Tab has two roles: while reading it moves to the next control, while editing it
            // writes a tab character. Both settings have to switch together with the edit box.
            QVERIFY(!pane(name)->tabChangesFocus());
        }
        RichPane* upper = pane("RxRichEdit1");
        upper->setFocus();
        upper->moveCursor(QTextCursor::Start);
        QTest::keyClick(upper, Qt::Key_Tab);
        QVERIFY(upper->toPlainText().startsWith(QLatin1Char('\t')));
        QVERIFY(upper->hasFocus());
        box->click();
        QVERIFY(!window->editMode());
        QVERIFY(upper->isReadOnly());
        QVERIFY(upper->tabChangesFocus());
    }

    void selectionGuard() {
        control<QPushButton>("btnPuiss1")->click();
        RichPane* upper = pane("RxRichEdit1");
        QWidget* vp = upper->viewport();
        // Outside edit mode a drag selects nothing, and the caret is put at the position equal to
        // the length of the window's title: with a title of 47 characters, position 47.
        const int caption = static_cast<int>(window->windowTitle().size());
        auto drag = [&] {
            QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(5, 8));
            // The move is built by hand so that it says the left button is held down, which is
            // what makes it a drag. The button that caused the event is none, as for any move.
            QMouseEvent move(QEvent::MouseMove, QPointF(200, 40), vp->mapToGlobal(QPointF(200, 40)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &move);
            QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(200, 40));
        };
        drag();
        QVERIFY(!upper->textCursor().hasSelection());
        QCOMPARE(upper->textCursor().position(), caption);
        // A pane shorter than the caption gets its caret at its end.
        QTest::mouseClick(pane("RxRichEdit2")->viewport(), Qt::LeftButton);
        control<QCheckBox>("ckbEdite")->click();
        // The same drag in edit mode must select: the guard is there for reading only.
        drag();
        QVERIFY(upper->textCursor().hasSelection());
    }

    void selectionGuardKeepsTheViewAndCatchesSelectAll() {
        // The most questions and the widest spacing, so that the sheet is taller than the pane.
        // Without a scroll bar the checks on the view would pass for nothing, hence the check of
        // its maximum.
        field("spMaxQuest")->setValue(40);
        field("spInterligne")->setValue(5);
        control<QPushButton>("btnPuiss1")->click();
        RichPane* upper = pane("RxRichEdit1");
        QCoreApplication::processEvents();
        QScrollBar* bar = upper->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Halfway down, so that a jump to the caret's place near the top would be seen.
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        QTest::mouseClick(upper->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(bar->value(), scrolled);
        QVERIFY(!upper->textCursor().hasSelection());
        // Ctrl+A and the context menu's "Select All" leave nothing selected either.
        upper->setFocus();
        QTest::keyClick(upper, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(!upper->textCursor().hasSelection());
        // Ctrl+A goes through the keyboard and selectAll() does not, so both ways of selecting
        // everything are tried.
        upper->selectAll();
        QVERIFY(!upper->textCursor().hasSelection());
        QCOMPARE(bar->value(), scrolled);
        // In edit mode a selection stays.
        control<QCheckBox>("ckbEdite")->click();
        upper->selectAll();
        QVERIFY(upper->textCursor().hasSelection());
    }

    void wheelStepsOnlyAFocusedField() {
        NumberField* f = field("spSepar");
        control("edtTitre")->setFocus();
        const QPoint at = f->rect().center();
        const auto turn = [&] {
            // 120 is one notch of an ordinary wheel. The event is sent straight to the field, so
            // the field itself must ignore it when it has no focus.
            QWheelEvent wheel(at, f->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f, &wheel);
        };
        turn();
        // Turning the wheel over the field while scrolling must change nothing: not the value, not
        // the focus, not the indicator.
        QCOMPARE(f->value(), 160);
        QVERIFY(!f->hasFocus());
        QVERIFY(!indicatorShown());
        f->setFocus();
        turn();
        QCOMPARE(f->value(), 161);
    }

    void outputButtonsFollowTheUpperPane() {
        control<QPushButton>("btnTable")->click();
        control<QCheckBox>("ckbEdite")->click();
        RichPane* upper = pane("RxRichEdit1");
        upper->setFocus();
        // Edit mode is on, so the selection stays and the Delete key can empty the pane.
        upper->selectAll();
        QTest::keyClick(upper, Qt::Key_Delete);
        QVERIFY(upper->document()->isEmpty());
        for (const char* name : {"btnImprime", "btnEnregistre", "btnApercu"})
            QVERIFY(!control(name)->isEnabled());
        // Return leaves two empty paragraphs. The document no longer counts as empty although it
        // shows no character, and this is enough to enable the buttons.
        QTest::keyClick(upper, Qt::Key_Return);
        for (const char* name : {"btnImprime", "btnEnregistre", "btnApercu"})
            QVERIFY(control(name)->isEnabled());
    }

    void instructionTexts() {
        auto* cb1 = control<QComboBox>("cb1");
        // Two equal texts and an empty one: the list goes from 6 to 8, so duplicates are accepted
        // and an empty answer adds nothing.
        answers << "Calculer"
                << "Calculer"
                << "";
        for (int i = 0; i < 3; ++i)
            control<QPushButton>("btnNouvTexte")->click();
        QCOMPARE(askedWith, QStringLiteral("Nouveau texte|Entrez votre texte"));
        QCOMPARE(cb1->count(), 8);
        QCOMPARE(cb1->itemText(6), QStringLiteral("Calculer"));
        QCOMPARE(cb1->itemText(7), QStringLiteral("Calculer"));
        QCOMPARE(cb1->currentText(), QStringLiteral("Calculer"));
        // The new text is what the next sheet is written with.
        answers << "Effectuer";
        control<QPushButton>("btnNouvTexte")->click();
        control<QPushButton>("btnPuiss2")->click();
        QVERIFY(pane("RxRichEdit1")->toPlainText().contains(QStringLiteral("\nEffectuer\n")));
        cb1->setCurrentIndex(0);
        control<QPushButton>("btnEffaceTexte")->click();
        // "Effectuer" had made nine items. Removing the first leaves eight, and the former second
        // item moves to index 0.
        QCOMPARE(cb1->count(), 8);
        QCOMPARE(cb1->itemText(0),
                 QStringLiteral("Calculer les produits de puissances suivants :"));
        // With no item selected the button has nothing to remove and must leave the list alone.
        cb1->setCurrentIndex(-1);
        control<QPushButton>("btnEffaceTexte")->click();
        QCOMPARE(cb1->count(), 8);
        // A picked item edited by hand is no longer selected.
        cb1->setCurrentIndex(1);
        QTest::keyClicks(cb1->lineEdit(), " !");
        control<QPushButton>("btnEffaceTexte")->click();
        QCOMPARE(cb1->count(), 8);
        // The loop ends only because each click removes the item just selected. It also shows that
        // the list can be emptied down to nothing.
        while (cb1->count() > 0) {
            cb1->setCurrentIndex(0);
            control<QPushButton>("btnEffaceTexte")->click();
        }
        QCOMPARE(cb1->count(), 0);
    }

    void deleteRemovesOnlyTheItemTheFieldShows_data() {
        QTest::addColumn<QString>("text"); // typed into the field after start ("" = left as it is)
        QTest::addColumn<int>("removed");  // index of the item removed, -1 for none
        QTest::newRow("right after start") << "" << -1;
        QTest::newRow("an own text") << "Effectuer" << -1;
        // The last two rows differ in one capital: the text must match an item exactly, case
        // included, for the item to go.
        QTest::newRow("an item's exact text") << "Ecrire sous la forme décimale" << 3;
        QTest::newRow("an item's text in other case") << "ecrire sous la forme décimale" << -1;
    }

    void deleteRemovesOnlyTheItemTheFieldShows() {
        QFETCH(QString, text);
        QFETCH(int, removed);
        auto* cb1 = control<QComboBox>("cb1");
        if (!text.isEmpty()) {
            // Typed over the field's text (insert() stands for typing accented letters).
            cb1->lineEdit()->selectAll();
            cb1->lineEdit()->insert(text);
        }
        // Taken before the clicks, to check at the end that removing an item leaves the text in
        // the field.
        const QString shown = cb1->currentText();
        QStringList items;
        for (int i = 0; i < cb1->count(); ++i)
            items << cb1->itemText(i);
        // Three clicks, but one item at most may go: after the first, the field's text is no
        // longer that of an item, so the other two must do nothing.
        for (int click = 0; click < 3; ++click)
            control<QPushButton>("btnEffaceTexte")->click();
        if (removed >= 0)
            items.removeAt(removed);
        QStringList left;
        for (int i = 0; i < cb1->count(); ++i)
            left << cb1->itemText(i);
        QCOMPARE(left, items);
        // The field keeps the instruction the next sheet is written with.
        QCOMPARE(cb1->currentText(), shown);
    }

    void links() {
        control<QPushButton>("BitBtn1")->click();
        control<QPushButton>("BitBtn2")->click();
        QTest::mouseClick(control("Label9"), Qt::LeftButton);
        // The order is that of the clicks: the mail button, the update button, the advertising
        // line.
        QCOMPARE(openedUrls.size(), 3);
        QVERIFY(openedUrls[0].startsWith(QStringLiteral("mailto:")));
        QVERIFY(openedUrls[0].endsWith(QStringLiteral("?subject=Vexalor_1.2")));
        QVERIFY(QUrl(openedUrls[1]).path() == QStringLiteral("/"));
        QCOMPARE(QUrl(openedUrls[1]).query(), QStringLiteral("vientde=Vexalor_1.2"));
        QCOMPARE(QUrl(openedUrls[2]).path(),
                 QStringLiteral("/fr/catalogue/lycee-professionnel-gen/cap/mathematiques.html"));
        QCOMPARE(QUrl(openedUrls[2]).query(), QStringLiteral("origine=tovrek"));
        for (const QString& url : openedUrls)
            QVERIFY(url.startsWith(QStringLiteral("mailto:")) ||
                    QUrl(url).host().endsWith(QStringLiteral(".example")));
    }

    void closeDeletesTheTemporaryFiles() {
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        // The window deletes these files by name from the current directory. Moving into an empty
        // temporary one gives the test files of its own and keeps it from touching others.
        QDir::setCurrent(dir.path());
        const QStringList names = {"Temp0.svg", "Temp1.svg", "TWFile.txt"};
        for (const QString& name : names) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Named like the others but not one of them. It must survive, so the deletion has to go by
        // exact names and not by a pattern.
        QFile other(QStringLiteral("Temp2.svg"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        control("ScrollBox1")->show();
        window->close();
        QVERIFY(control("ScrollBox1")->isHidden());
        for (const QString& name : names)
            QVERIFY2(!QFile::exists(name), qPrintable(name));
        QVERIFY(QFile::exists(QStringLiteral("Temp2.svg")));
        // Closing again with nothing to delete fails nowhere.
        window->show();
        window->close();
        // Goes back before the temporary directory is removed at the end of the function; the
        // current directory is shared by the whole process, so later tests would otherwise run in
        // one that is gone.
        QDir::setCurrent(old);
    }
};

// Makes the QApplication that the widgets need and runs the slots. The .moc file has to be
// included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
