// The stored settings of the main window: read at first show, written at close.
#include "app/inistore.h"
#include "app/levelbutton.h"
#include "app/mainwindow.h"
#include "app/numberfield.h"
#include "app/richpane.h"
#include "tests/support/ci_skip.h"
#include "tests/support/small_disk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <signal.h>

// Runs the main window against a settings file in a temporary folder and checks both directions:
// what a stored value does to the controls, and what closing leaves in the file. The usual path is
// writeIni(), then start(), then a look at the controls, then close() and readIni() or
// vx::IniFile::Load() to see what was written. Messages the window would show are collected in
// errors, so a test can require silence or an exact text. The _data functions supply the rows for
// the tests they are named after. Where a separate process matters, for a restart, the choice of
// folder or a signal, runDriver() or a QProcess runs a helper program instead.
class SettingsTest : public QObject {
    Q_OBJECT

private:
    // Owns the folder of the current test. Replacing it in init() destroys the previous
    // QTemporaryDir, which removes the folder and the files left in it.
    std::unique_ptr<QTemporaryDir> dir;
    // The path that writeIni(), readIni() and start() share. A test that needs the file elsewhere,
    // such as on a full disk, reassigns it before calling start().
    QString ini;
    // Messages in the order shown, filled by the hook that start() installs. The hook captures
    // this object, and init() empties the list so that counts such as errors.size() == 1 concern
    // one test row.
    QStringList errors;

    // Replaces the whole file. The QFile is closed and flushed when it goes out of scope, so a
    // window started next reads the complete text. QVERIFY leaves only this helper when it fails,
    // and the caller goes on.
    void writeIni(const QByteArray& text) {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Gives empty bytes when the file cannot be opened, so a test looking for a key in the text
    // fails in its own check.
    QByteArray readIni() const {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opens a window on the current ini path. The caller owns it, and the moment of its
    // destruction matters: a window destroyed without a successful close writes its settings then.
    std::unique_ptr<TfrmVexalor> start() {
        auto w = std::make_unique<TfrmVexalor>();
        // The path and the message hook go in before show(), because the first show reads the
        // settings and may already report an error, as it does for a file that has to be set
        // aside.
        w->setSettingsPath(ini);
        w->services().showError = [this](QWidget*, const QString& message) { errors << message; };
        w->show();
        return w;
    }
    // The density of this machine's screen as a whole number, the form of PixelsPerInch in the
    // file. Tests use it so that a stored placement matches whatever screen they run on.
    static int dpi() { return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()); }
    // Looks a child up by object name and type, and gives null when no child matches both. Callers
    // dereference the result directly, so the names must be those of the layout. The default type
    // is enough for checks such as isHidden().
    template <typename T = QWidget> static T* control(TfrmVexalor* w, const char* name) {
        return w->findChild<T*>(QLatin1String(name));
    }

private slots:
    // Qt Test calls this before each test and before each data row, so no row sees the file or the
    // messages of the one before.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        ini = dir->filePath(QStringLiteral("vexalor.ini"));
        errors.clear();
    }

    // No file exists here, so the controls show their design values and closing has to create
    // everything. These values, such as 20 for spMaxQuest, are the ones other tests rely on as the
    // default.
    void firstRunCreatesBothSections() {
        auto w = start();
        QCOMPARE(control<NumberField>(w.get(), "spMaxQuest")->value(), 20);
        // isHidden() asks whether the widget itself was hidden, whatever the state of its parents.
        // Shape1 is the indicator that the data tables of the later tests speak of.
        QVERIFY(control(w.get(), "Shape1")->isHidden());
        w->close();
        QVERIFY(errors.isEmpty());
        const vx::IniFile file = vx::IniFile::Load(ini);
        QCOMPARE(file.value(u"TfrmVexalor", u"FormVersion"), QStringLiteral("0"));
        // A window that was closed stores 0 here; destroyedWithoutCloseWritesVisible1 covers the
        // other value.
        QCOMPARE(file.value(u"TfrmVexalor", u"Visible"), QStringLiteral("0"));
        QCOMPARE(file.value(u"TfrmVexalor", u"spMaxQuest_Value"), QStringLiteral("20"));
        QCOMPARE(file.value(u"TfrmVexalor", u"ckbEdite_Checked"), QStringLiteral("False"));
        QCOMPARE(file.value(u"TfrmVexalor", u"cb1_Text"), QStringLiteral("Calculer"));
        QCOMPARE(file.value(u"TfrmVexalor.cb1_Items", u"Count"), QStringLiteral("6"));
        QCOMPARE(file.value(u"TfrmVexalor.cb1_Items", u"Item4"),
                 QStringLiteral("Ecrire sous la forme scientifique"));
        QCOMPARE(file.value(u"TfrmVexalor.cb1_Items", u"Item5"),
                 QStringLiteral("Écrire sous la forme d'une seule puissance"));
        QVERIFY(!file.contains(u"TfrmVexalor.cb1_Items", u"Item6"));
        // Keys in the order of writing.
        const QByteArray text = readIni();
        // Holds the offset of each key's first occurrence in the file, as decimal text, with -1
        // for a key that was not found.
        QStringList order;
        // The keys stand in the order expected in the file. Entries that include a value, such as
        // btnNiveau_Value=2, check the design value as well as the place.
        for (const char* key : {"FormVersion=",
                                "Flags=",
                                "ShowCmd=",
                                "PixelsPerInch=",
                                "MinMaxPos(",
                                "MinMaxPos=",
                                "NormPos(",
                                "NormPos=",
                                "Visible=",
                                "edtTitre_Text=",
                                "spMaxQuest_Value=",
                                "RxRichEdit1_Height=",
                                "spedtCorriges_Value=",
                                "spedtSujets_Value=",
                                "spSepar_Value=",
                                "spInterligne_Value=",
                                "cb1_Text=",
                                "spMaxPremier_Value=",
                                "spMaxPremier_Increment=",
                                "RxRichEdit2_Height=",
                                "ckbEdite_Checked=",
                                "ckbFrancais_Checked=True",
                                "ckbRectoVerso_Checked=False",
                                "ckbGrosCaracteres_Checked=False",
                                "btnNiveau_Value=2"})
            order << QString::number(text.indexOf(key));
        QStringList sorted = order;
        // Compares as numbers, because as text an offset of 1000 would sort before 200.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        QCOMPARE(order, sorted);
        // Needed beside the sort check: if the first key were missing, its -1 would come first and
        // the list would still count as sorted.
        QVERIFY(!order.contains(QStringLiteral("-1")));
    }

    void restoredValues_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("indicator");
        // A number above the range is brought to its top, here 99 to 40, rather than replaced by
        // the design value 20. The last row shows the same at the lower end, where 3 becomes 10.
        QTest::newRow("above the range")
            << QByteArray("spMaxQuest_Value=99") << "spMaxQuest" << 40 << true;
        // Text that is no number ends as 1, not as the design value 20, and so the indicator
        // shows.
        QTest::newRow("not a number")
            << QByteArray("spMaxQuest_Value=abc") << "spMaxQuest" << 1 << true;
        QTest::newRow("the default")
            << QByteArray("spMaxQuest_Value=20") << "spMaxQuest" << 20 << false;
        QTest::newRow("blanks around")
            << QByteArray("spSepar_Value=  12  ") << "spSepar" << 12 << true;
        // The value 7 is restored like the others, but this field does not take part in the
        // decision to show the indicator.
        QTest::newRow("copies do not show the indicator")
            << QByteArray("spedtSujets_Value=7") << "spedtSujets" << 7 << false;
        QTest::newRow("bound below its range")
            << QByteArray("spMaxPremier_Value=3") << "spMaxPremier" << 10 << true;
    }

    void restoredValues() {
        QFETCH(QByteArray, line);
        QFETCH(QString, name);
        QFETCH(int, value);
        QFETCH(bool, indicator);
        // The section header goes in front because the rows give only the key line.
        writeIni("[TfrmVexalor]\n" + line + "\n");
        auto w = start();
        QCOMPARE(w->findChild<NumberField*>(name)->value(), value);
        QCOMPARE(!control(w.get(), "Shape1")->isHidden(), indicator);
    }

    // A stored check box keeps its value; a missing one takes the design
    // value (French notation on, large print off); anything else than True
    // or False leaves the box as it is. Only a value other than the design's
    // shows the indicator.
    void restoredCheckBoxes_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("french");
        QTest::addColumn<bool>("large");
        QTest::addColumn<bool>("indicator");
        // The line stored here is spSepar's own design value, so the file exists and has the
        // section, yet nothing in it differs from the design.
        QTest::newRow("none stored") << QByteArray("spSepar_Value=160") << true << false << false;
        QTest::newRow("point notation kept")
            << QByteArray("ckbFrancais_Checked=False") << false << false << true;
        QTest::newRow("French notation stored")
            << QByteArray("ckbFrancais_Checked=True") << true << false << false;
        QTest::newRow("large print stored")
            << QByteArray("ckbGrosCaracteres_Checked=True") << true << true << true;
        // The row holds two key lines, so both boxes meet an unreadable value at once. They keep
        // opposite design values, which shows that the text is not simply taken as off.
        QTest::newRow("neither True nor False")
            << QByteArray("ckbFrancais_Checked=0\nckbGrosCaracteres_Checked=oui") << true << false
            << false;
    }
    void restoredCheckBoxes() {
        QFETCH(QByteArray, line);
        QFETCH(bool, french);
        QFETCH(bool, large);
        QFETCH(bool, indicator);
        writeIni("[TfrmVexalor]\n" + line + "\n");
        auto w = start();
        QCOMPARE(control<QCheckBox>(w.get(), "ckbFrancais")->isChecked(), french);
        QCOMPARE(control<QCheckBox>(w.get(), "ckbGrosCaracteres")->isChecked(), large);
        QCOMPARE(!control(w.get(), "Shape1")->isHidden(), indicator);
        // The restored box must also reach the style used for the sheet, not just its check mark.
        QCOMPARE(w->sheetStyle().large, large);
    }

    // Every key the window stores, in the order of the file: teachers'
    // settings files hold these keys, so a control renamed in the layout
    // or a setting moved must fail here rather than lose what they stored.
    void storedKeysAreHeld() {
        // The temporary window lives until the end of the statement, so it is closed and destroyed
        // before the file is read.
        start()->close();
        QVERIFY(errors.isEmpty());
        QStringList sections;
        QStringList keys; // of the main section, after the placement
        bool placed = false;
        // Walks the file once: headers are collected in sections, and key names are kept only
        // while the first section is the current one and its placement lines are over.
        for (const QByteArray& line : readIni().split('\n')) {
            if (line.startsWith('[')) {
                sections << QString::fromUtf8(line);
                continue;
            }
            const QString key = QString::fromUtf8(line.left(line.indexOf('=')));
            // This test comes before placed is updated, so Visible itself, the last placement key,
            // is not collected. The empty line that separates two sections is left out too.
            if (sections.size() == 1 && placed && !line.isEmpty())
                keys << key;
            placed = placed || key == QLatin1String("Visible");
        }
        QCOMPARE(sections, (QStringList{"[TfrmVexalor]", "[TfrmVexalor.cb1_Items]",
                                        "[TfrmVexalor.tblExercices_Calculs]",
                                        "[TfrmVexalor.tblFlash_Sections]"}));
        // The comparison is exact in names, number and order, so a newly stored setting has to be
        // added here at its place.
        QCOMPARE(
            keys,
            (QStringList{
                "edtTitre_Text", "spMaxQuest_Value", "RxRichEdit1_Height", "spedtCorriges_Value",
                "spedtSujets_Value", "spSepar_Value", "spInterligne_Value", "cb1_Text",
                "spMaxPremier_Value", "spMaxPremier_Increment", "RxRichEdit2_Height",
                "ckbEdite_Checked", "ckbFrancais_Checked", "ckbRectoVerso_Checked",
                "ckbGrosCaracteres_Checked", "btnNiveau_Value",
                // The last graded test composed.
                "edtEvalTitre_Text", "edtEvalClasse_Text", "edtEvalDate_Text", "edtEvalDuree_Text",
                "ckbCalculatrice_Checked", "ckbSur20_Checked", "rbListe_Checked",
                "spEvalVersions_Value", "ckbEvalGrosCaracteres_Checked", "edtDossier_Text",
                "cbOrdreNoms_Value", "cbCodageListe_Value",
                // The last questions flash.
                "rbFlashSource_Value", "edtFlashCode_Text", "spFlashQuestions_Value",
                "ckbFlashMelanger_Checked", "spFlashSecondes_Value", "rbFlashApresChaque_Checked",
                "rbFlashTableau_Checked", "cbFlashPanneaux_Value", "cbFlashEcran_Value"}));
    }

    // How the class list is read comes back as chosen, by the command line's
    // spelling; a spelling that is none leaves the design's.
    void restoredListChoices_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("order");    // vx::NameOrder
        QTest::addColumn<int>("encoding"); // vx::ListEncoding
        // The second value has a blank after the equals sign, so this row also checks that blanks
        // around a spelling are ignored.
        QTest::newRow("kept") << QByteArray("[TfrmVexalor]\ncbOrdreNoms_Value=first-last\n"
                                            "cbCodageListe_Value= windows-1252\n")
                              << int(vx::NameOrder::FirstLast)
                              << int(vx::ListEncoding::Windows1252);
        QTest::newRow("none such")
            << QByteArray("[TfrmVexalor]\ncbOrdreNoms_Value=Prenom NOM\n"
                          "cbCodageListe_Value=latin1\n")
            << int(vx::NameOrder::LastFirst) << int(vx::ListEncoding::Automatic);
    }
    void restoredListChoices() {
        QFETCH(QByteArray, lines);
        QFETCH(int, order);
        QFETCH(int, encoding);
        writeIni(lines);
        auto w = start();
        // A spelling that is not known falls back without a message.
        QVERIFY(errors.isEmpty());
        QCOMPARE(int(w->evaluation().nameOrder), order);
        QCOMPARE(int(w->evaluation().listEncoding), encoding);
    }

    // The graded test composed last: a value that is missing (a file of an
    // earlier version) or not readable leaves the design's; the sections
    // come back all, or not at all.
    void restoredComposition_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("versions");
        QTest::addColumn<int>("scale");
        // A section is stored as a name, a level, a number of calculations, the points of each and
        // a free text. For the rows of an earlier version the points are shared out: 5 rows of 6
        // points become 15 calculations of 2, both 30 in all. In the decomp row, 8 points at 4
        // each mean 2 calculations a row, 60 for 30 rows, but the expected number stops at 40.
        QTest::addColumn<QString>("sections"); // as stored, joined by "|"
        // The one section of a new test, expected in each row whose list is absent or refused.
        const QString design = QStringLiteral("puiss1;2;5;4;");
        const QByteArray list = "[TfrmVexalor.tblExercices_Calculs]\n";
        QTest::newRow("an earlier version's file")
            << QByteArray("[TfrmVexalor]\nspSepar_Value=160\n") << 28 << 0 << design;
        // The text of Item0 contains a semicolon of its own. It must come back whole, so what
        // follows the fourth separator is text and is not split further.
        QTest::newRow("kept") << QByteArray("[TfrmVexalor]\nspEvalVersions_Value= 12 \n"
                                            "ckbSur20_Checked=True\n") +
                                     list +
                                     "Count=2\nItem0=regles;3;5;6;Réduire; puis "
                                     "simplifier\nItem1=decomp;1;2;4;\n"
                              << 12 << 20
                              << QStringLiteral("regles;3;5;6;Réduire; puis simplifier|"
                                                "decomp;1;2;4;");
        // Kept when a section's numbers were rows and the points of a row:
        // each row as its calculations, the row's points shared among them.
        QTest::newRow("rows of an earlier version")
            << QByteArray("[TfrmVexalor.tblExercices_Items]\nCount=3\nItem0=regles;3;5;6;"
                          "Réduire\nItem1=puiss1;1;4;4;\nItem2=decomp;2;30;8;\n")
            << 28 << 0 << QStringLiteral("regles;3;15;2;Réduire|puiss1;1;16;1;|decomp;2;40;4;");
        QTest::newRow("not numbers, nor True or False")
            << QByteArray("[TfrmVexalor]\nspEvalVersions_Value=abc\nckbSur20_Checked=oui\n") << 28
            << 0 << design;
        // Unlike spMaxQuest, which is brought to the end of its range, a number of versions that
        // is too high is dropped for the design's 28.
        QTest::newRow("versions beyond the range")
            << QByteArray("[TfrmVexalor]\nspEvalVersions_Value=501\n") << 28 << 0 << design;
        // The first item is acceptable by itself and differs from the design's puiss1. Getting the
        // design back therefore shows that one refused item rejects the whole list.
        QTest::newRow("the table of primes")
            << list + "Count=2\nItem0=puiss2;2;5;4;\nItem1=table;2;5;4;\n"
            << 28 << 0 << design;
        // Levels go from 1 to 3, so 4 is refused. The next two rows spoil one thing each in the
        // same way: zero points, then a missing fourth field.
        QTest::newRow("no level") << list + "Count=1\nItem0=puiss1;4;5;4;\n" << 28 << 0 << design;
        QTest::newRow("no points") << list + "Count=1\nItem0=puiss1;2;5;0;\n" << 28 << 0 << design;
        QTest::newRow("a field missing") << list + "Count=1\nItem0=puiss1;2;5\n"
                                         << 28 << 0 << design;
        // Nine sections, each well formed: the list is refused as a whole for its length rather
        // than cut to fit.
        QByteArray nine = list + "Count=9\n";
        for (int i = 0; i < 9; ++i)
            nine += "Item" + QByteArray::number(i) + "=nbp10;2;3;4;\n";
        QTest::newRow("nine sections") << nine << 28 << 0 << design;
    }
    void restoredComposition() {
        QFETCH(QByteArray, lines);
        QFETCH(int, versions);
        QFETCH(int, scale);
        QFETCH(QString, sections);
        writeIni(lines);
        auto w = start();
        // Unreadable or refused content is replaced by the design's without a message.
        QVERIFY(errors.isEmpty());
        QCOMPARE(w->evaluation().versions, versions);
        QCOMPARE(w->evaluation().test.header.scale, scale);
        QStringList stored;
        for (const vx::TestSection& section : w->evaluation().test.sections)
            stored << vx::SectionText(section);
        QCOMPARE(stored.join(u'|'), sections);
        // No row stores edtEvalTitre_Text, so the title is the design's throughout.
        QCOMPARE(w->evaluation().test.header.title, std::string("Évaluation"));
    }

    // A file of an earlier version keeps its lines in their order: the
    // composition's keys come after its own, its list after its lists.
    void anEarlierFileGetsTheCompositionAfterItsContent() {
        // Holds a few keys of the main section and one list, and nothing about tests or flashes,
        // so their keys and sections have to be added at close.
        const QByteArray earlier = "[TfrmVexalor]\nedtTitre_Text=4B\nspSepar_Value=12\n"
                                   "btnNiveau_Value=3\n\n[TfrmVexalor.cb1_Items]\nCount=1\n"
                                   "Item0=Calculer\n";
        writeIni(earlier);
        start()->close();
        QVERIFY(errors.isEmpty());
        const QByteArray text = readIni();
        QStringList lines;
        for (const QByteArray& line : text.split('\n'))
            lines << QString::fromUtf8(line);
        // Gives the index of the first line that starts with the text, or -1. In the comparisons
        // below, a missing right-hand line yields -1 and makes the check fail.
        const auto at = [&lines](const QString& start) {
            for (int i = 0; i < lines.size(); ++i) {
                if (lines[i].startsWith(start))
                    return i;
            }
            return -1;
        };
        QVERIFY(at(QStringLiteral("edtTitre_Text=4B")) < at(QStringLiteral("spSepar_Value=12")));
        QVERIFY(at(QStringLiteral("spSepar_Value=12")) < at(QStringLiteral("btnNiveau_Value=3")));
        QVERIFY(at(QStringLiteral("btnNiveau_Value=3")) < at(QStringLiteral("edtEvalTitre_Text=")));
        QVERIFY(at(QStringLiteral("edtDossier_Text=")) < at(QStringLiteral("[TfrmVexalor.cb1")));
        QVERIFY(at(QStringLiteral("Item0=Calculer")) <
                at(QStringLiteral("[TfrmVexalor.tblExercices_Calculs]")));
        // The composition was never stored in this file, so the design's section is what gets
        // written.
        QVERIFY(text.contains("Item0=puiss1;2;5;4;\n"));
        // The last questions flash after the last graded test.
        QVERIFY(at(QStringLiteral("cbCodageListe_Value=")) <
                at(QStringLiteral("rbFlashSource_Value=")));
        QVERIFY(at(QStringLiteral("[TfrmVexalor.tblExercices_Calculs]")) <
                at(QStringLiteral("[TfrmVexalor.tblFlash_Sections]")));
        // The flash list ends the file. Its items have three fields, without points, a form that
        // restoredComposition shows is refused in the list of the graded test.
        QVERIFY(text.endsWith("Item0=puiss1;2;5\n"));
    }

    // A stored level is taken when it is one (1, 2 or 3); anything else
    // leaves the design level. Only a level other than the design's shows
    // the indicator.
    void restoredLevel_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("indicator");
        QTest::newRow("Approfondi") << QByteArray("3") << 3 << true;
        QTest::newRow("Facile, blanks around") << QByteArray("  1 ") << 1 << true;
        QTest::newRow("the design's") << QByteArray("2") << 2 << false;
        // A level that is too high is not brought down to 3 but gives way to the design's 2, and
        // the indicator stays hidden because nothing differs in the end.
        QTest::newRow("above the levels") << QByteArray("4") << 2 << false;
        QTest::newRow("below them") << QByteArray("0") << 2 << false;
        QTest::newRow("not a number") << QByteArray("Facile") << 2 << false;
    }
    void restoredLevel() {
        QFETCH(QByteArray, value);
        QFETCH(int, level);
        QFETCH(bool, indicator);
        writeIni("[TfrmVexalor]\nbtnNiveau_Value=" + value + "\n");
        auto w = start();
        QCOMPARE(control<LevelButton>(w.get(), "btnNiveau")->value(), level);
        // The level must reach the settings used to compose a sheet as well as the button.
        QCOMPARE(w->sheetSettings().level, level);
        QCOMPARE(!control(w.get(), "Shape1")->isHidden(), indicator);
    }

    void restoredTitleShowsTheIndicator() {
        // One pair of quotes around a stored value belongs to the file's notation and is removed
        // on reading. The text is stored with two pairs, so one pair remains in the box.
        writeIni("[TfrmVexalor]\nedtTitre_Text=Classe 4B\ncb1_Text=\"\"Entre guillemets\"\"\n");
        auto w = start();
        QCOMPARE(control<QLineEdit>(w.get(), "edtTitre")->text(), QStringLiteral("Classe 4B"));
        QCOMPARE(control<QComboBox>(w.get(), "cb1")->currentText(),
                 QStringLiteral("\"Entre guillemets\""));
        QVERIFY(!control(w.get(), "Shape1")->isHidden());
    }

    void checkedEditSwitchTurnsEditingOn() {
        // Written in lower case on purpose: the window writes True and False with a capital, but
        // reading accepts this spelling too.
        writeIni("[TfrmVexalor]\nckbEdite_Checked=true\n");
        auto w = start();
        QVERIFY(w->editMode());
        QVERIFY(!control<RichPane>(w.get(), "RxRichEdit1")->isReadOnly());
        QVERIFY(!control<RichPane>(w.get(), "RxRichEdit2")->isReadOnly());
        // Edit mode is on although the design has it off, yet it does not raise the indicator,
        // unlike the boxes in restoredCheckBoxes.
        QVERIFY(control(w.get(), "Shape1")->isHidden());
    }

    void deletedInstructionTextsComeBackAtTheNextStart() {
        {
            // The inner scope ends the first window before the file is examined and a second one
            // started, as two runs of the program in a row would.
            auto w = start();
            auto* cb1 = control<QComboBox>(w.get(), "cb1");
            cb1->clear();
            w->close();
        }
        const vx::IniFile file = vx::IniFile::Load(ini);
        // An emptied list leaves no Count at all. Without that key the next start takes the six
        // design texts; this is how an emptied list differs from a stored one.
        QVERIFY(!file.contains(u"TfrmVexalor.cb1_Items", u"Count"));
        auto w = start();
        QCOMPARE(control<QComboBox>(w.get(), "cb1")->count(), 6);
    }

    void quotedTextsSurviveASaveAndAReload() {
        // Quotes at both ends, single quotes and a lone opening quote are the cases where removing
        // quotes on reading could lose characters. The last text adds characters outside Latin-1,
        // one of which takes two UTF-16 units.
        const QStringList texts = {QStringLiteral("\"Calculer\""), QStringLiteral("'Simplifier'"),
                                   QStringLiteral("\"ouvert"), QStringLiteral("Écrire ⅔ € 😀")};
        {
            auto w = start();
            auto* cb1 = control<QComboBox>(w.get(), "cb1");
            cb1->clear();
            cb1->addItems(texts);
            control<QLineEdit>(w.get(), "edtTitre")->setText(texts[0]);
            w->close();
        }
        auto w = start();
        auto* cb1 = control<QComboBox>(w.get(), "cb1");
        QStringList items;
        for (int i = 0; i < cb1->count(); ++i)
            items << cb1->itemText(i);
        QCOMPARE(items, texts);
        QCOMPARE(control<QLineEdit>(w.get(), "edtTitre")->text(), texts[0]);
    }

    void placementNeedsTheSameDensity_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<QByteArray>("normPos");
        QTest::addColumn<bool>("placed");
        // The numbers are left, top, right and bottom, so 30,40,930,700 is a window 930 - 30 = 900
        // wide and 700 - 40 = 660 high, the rectangle compared in the test.
        QTest::newRow("same density") << dpi() << QByteArray("30,40,930,700") << true;
        QTest::newRow("other density") << dpi() + 24 << QByteArray("30,40,930,700") << false;
        // Left and right are swapped, which gives a negative width; such a placement is ignored
        // even at the right density.
        QTest::newRow("empty rectangle") << dpi() << QByteArray("930,40,30,700") << false;
    }

    void placementNeedsTheSameDensity() {
        QFETCH(int, density);
        QFETCH(QByteArray, normPos);
        QFETCH(bool, placed);
        writeIni("[TfrmVexalor]\nPixelsPerInch=" + QByteArray::number(density) +
                 "\nNormPos=" + normPos + "\nspSepar_Value=50\n");
        auto w = start();
        // Shows that the file was read in each case, so a placement that was not applied was
        // refused and not merely missed.
        QCOMPARE(control<NumberField>(w.get(), "spSepar")->value(), 50);
        QCOMPARE(w->geometry() == QRect(30, 40, 900, 660), placed);
    }

    void showCmd3Maximizes() {
        // No density is stored here, so the maximized state does not depend on it as the position
        // does.
        writeIni("[TfrmVexalor]\nShowCmd=3\n");
        auto w = start();
        QVERIFY(w->windowState() & Qt::WindowMaximized);
    }

    void otherSectionsAndCommentsAreKept() {
        // Puts a foreign section and comments before and inside the window's own section, and a
        // key the window does not know after one that it changes.
        writeIni("; réglages\n[Autre]\ncle=valeur\n\n[TfrmVexalor]\n; "
                 "note\nspSepar_Value=12\nInconnue=1\n");
        {
            auto w = start();
            control<NumberField>(w.get(), "spSepar")->setValue(13);
            w->close();
        }
        const QByteArray text = readIni();
        // Only the value 12 has become 13, at its own line. The check stops after the unknown key
        // because the keys the window adds come later.
        QVERIFY(text.startsWith("; réglages\n[Autre]\ncle=valeur\n\n[TfrmVexalor]\n; "
                                "note\nspSepar_Value=13\nInconnue=1\n"));
    }

    // Two windows of the program at once: each writes back what it changed,
    // and what the other one changed stays.
    void twoWindowsKeepEachOthersChanges() {
        // Both windows start before either writes, so the second still holds the old title when it
        // closes. Writing all its values back would undo the change of the first.
        auto first = start();
        auto second = start();
        control<QLineEdit>(first.get(), "edtTitre")->setText(QStringLiteral("Interro 4B"));
        control<NumberField>(second.get(), "spSepar")->setValue(13);
        first->close();
        second->close();
        QVERIFY(errors.isEmpty());
        const vx::IniFile file = vx::IniFile::Load(ini);
        QCOMPARE(file.value(u"TfrmVexalor", u"edtTitre_Text"), QStringLiteral("Interro 4B"));
        QCOMPARE(file.value(u"TfrmVexalor", u"spSepar_Value"), QStringLiteral("13"));
    }

    // The settings file on a full disk at close: the message says why, and
    // the file stays as it was, byte for byte.
    void fullDiskKeepsTheSettingsFile() {
        if (!vx::test_support::IsRoot())
            VX_QTEST_NEEDS_ROOT("mount a small tmpfs");
        // Declared before the windows so that it outlives them: they still use a file on this disk
        // when they are destroyed.
        vx::test_support::SmallDisk disk(64);
        QVERIFY(disk.mounted());
        ini = disk.filePath(QStringLiteral("vexalor.ini"));
        // Creates a complete settings file while there is room, so that there is something to lose
        // once the disk is filled.
        start()->close();
        QVERIFY(errors.isEmpty());
        const QByteArray before = readIni();
        QVERIFY(disk.fill());
        {
            auto w = start();
            control<QLineEdit>(w.get(), "edtTitre")->setText(QStringLiteral("Interro 4B"));
            w->close();
            // Checked before the window is destroyed, because destruction after a failed write
            // tries again and could add a second message.
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors[0].endsWith(QStringLiteral("Raison : le disque est plein.")),
                     qPrintable(errors[0]));
        }
        // Read after the window is gone, so a further attempt at destruction must have left the
        // file intact too.
        QCOMPARE(readIni(), before);
    }

    // Without close() the destructor does the writing, and Visible then records that the window
    // was still open.
    void destroyedWithoutCloseWritesVisible1() {
        { auto w = start(); }
        QCOMPARE(vx::IniFile::Load(ini).value(u"TfrmVexalor", u"Visible"), QStringLiteral("1"));
    }

    void unwritableFileShowsTheMessage() {
        // A folder where the file should be: nothing can be written there.
        ini = dir->filePath(QStringLiteral("blocked/vexalor.ini"));
        // Opening for writing creates an ordinary file under the name that the settings path uses
        // as a folder.
        QFile blocker(dir->filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        {
            auto w = start();
            w->close();
            QCOMPARE(errors.size(), 1);
            QCOMPARE(errors[0], QStringLiteral("Impossible d'écrire dans %1\nRaison : un élément "
                                               "du chemin n'est pas un dossier.")
                                    .arg(QFileInfo(ini).absoluteFilePath()));
        }
        // Nothing counted as written, so destruction tried once more.
        QCOMPARE(errors.size(), 2);
    }

    void writeProtectedFileIsReadButNotWritten() {
        if (!vx::test_support::PermissionsApply())
            VX_QTEST_NEEDS_PERMISSIONS();
        // The content has to be written before the permissions are withdrawn.
        writeIni("[TfrmVexalor]\nspSepar_Value=12\n");
        QFile::setPermissions(ini, QFileDevice::ReadOwner);
        // The folder is protected as well, since on Unix a file that is itself read-only can still
        // be replaced by renaming another over it if its folder can be written.
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        {
            auto w = start();
            QCOMPARE(control<NumberField>(w.get(), "spSepar")->value(), 12);
            w->close();
            QVERIFY(!errors.isEmpty());
        }
        // Gives write permission back so that the temporary folder can be removed with its
        // content.
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
        QCOMPARE(readIni(), QByteArray("[TfrmVexalor]\nspSepar_Value=12\n"));
    }

    void foreignSettingsFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("setAside"); // not a settings file: kept aside, replaced at close
        QByteArray binary(4096, '\0');
        // 37 is odd, so each run of 256 positions goes through all byte values, zero included: 0,
        // 37, 74 and so on, with position 7 giving 259 - 256 = 3.
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = static_cast<char>(i * 37 % 256);
        QTest::newRow("binary") << binary << true;
        // 100 << 20 is 104,857,600 bytes of plain letters, so here it is the size and not the kind
        // of content that rules the file out.
        QTest::newRow("100 MB") << QByteArray(100 << 20, 'x') << true;
        // A line of 1,048,576 letters in an otherwise valid file. The key after it has to be read
        // too, which shows that the rest of the long line is skipped and not taken for new lines.
        QTest::newRow("1 MB line")
            << ("[TfrmVexalor]\nedtTitre_Text=" + QByteArray(1 << 20, 'a') + "\nspSepar_Value=9\n")
            << false;
    }

    void foreignSettingsFiles() {
        QFETCH(QByteArray, content);
        QFETCH(bool, setAside);
        writeIni(content);
        // Taken by an earlier file set aside: the next free name is used.
        QFile older(ini + QStringLiteral(".bad"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();
        const QString aside = ini + QStringLiteral(".bad2");
        {
            auto w = start();
            if (setAside) {
                // The window works with the design values when the file had to be set aside.
                QCOMPARE(control<NumberField>(w.get(), "spSepar")->value(), 160);
                // Said once, at start, with the cause and where the file went.
                QCOMPARE(errors.size(), 1);
                QVERIFY2(errors[0].contains(QStringLiteral("vexalor.ini.bad2")),
                         qPrintable(errors[0]));
                QVERIFY2(errors[0].contains(QStringLiteral("n'est pas un fichier texte")) ||
                             errors[0].contains(QStringLiteral("trop grand")),
                         qPrintable(errors[0]));
            } else {
                // The long value is read cut to 2047 characters.
                QCOMPARE(control<NumberField>(w.get(), "spSepar")->value(), 9);
                QCOMPARE(control<QLineEdit>(w.get(), "edtTitre")->text(),
                         QString(2047, QLatin1Char('a')));
            }
            w->close();
        }
        if (setAside) {
            // Nothing lost, and a fresh settings file written at close.
            QCOMPARE(errors.size(), 1);
            QFile kept(aside);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            // Compared with QVERIFY, not QCOMPARE, so a failure does not try to print the content.
            QVERIFY(kept.readAll() == content);
            QCOMPARE(vx::IniFile::Load(ini).value(u"TfrmVexalor", u"spSepar_Value"),
                     QStringLiteral("160"));
            // The file written at the last close must be accepted: a second run adds no message to
            // the one already there.
            auto again = start();
            again->close();
            QCOMPARE(errors.size(), 1);
        } else {
            QVERIFY(errors.isEmpty());
            // A file with one overlong value is still a settings file, so it stays in its place.
            QVERIFY(!QFile::exists(aside));
        }
        // The file set aside earlier must not be overwritten in either case.
        QFile first(ini + QStringLiteral(".bad"));
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("older"));
    }

    void listCountBeyondTheItems_data() {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("expected");
        // The stored count cannot be trusted as a size: the list ends with the items that really
        // exist, here 2 of the 2,000,000,000 announced.
        QTest::newRow("two billion, two items") << QByteArray("2000000000") << 2 << 2;
        // The number exceeds the 2,147,483,647 that an int can hold, and still the three items are
        // read.
        QTest::newRow("beyond int") << QByteArray("99999999999999") << 3 << 3;
        // Here the items do exist, and the list stops at 10,000 of them.
        QTest::newRow("100 000 items") << QByteArray("100000") << 100000 << 10000;
    }

    void listCountBeyondTheItems() {
        QFETCH(QByteArray, count);
        QFETCH(int, items);
        QFETCH(int, expected);
        QByteArray text = "[TfrmVexalor.cb1_Items]\nCount=" + count + "\n";
        for (int i = 0; i < items; ++i)
            text += "Item" + QByteArray::number(i) + "=Texte " + QByteArray::number(i) + "\n";
        writeIni(text);
        {
            auto w = start();
            auto* cb1 = control<QComboBox>(w.get(), "cb1");
            QCOMPARE(cb1->count(), expected);
            // The last entry tells which items were kept: with 10,000 expected it is Texte 9999,
            // so they are the first ones in order.
            QCOMPARE(cb1->itemText(expected - 1), QStringLiteral("Texte %1").arg(expected - 1));
            w->close();
            QVERIFY(errors.isEmpty());
        }
        const vx::IniFile file = vx::IniFile::Load(ini);
        QCOMPARE(file.value(u"TfrmVexalor.cb1_Items", u"Count"), QString::number(expected));
        // Closing corrects the count and drops the items beyond it; after the cut to 10,000,
        // Item10000 must be gone from the file.
        QVERIFY(!file.contains(u"TfrmVexalor.cb1_Items", QStringLiteral("Item%1").arg(expected)));
    }

    // After the first close all settings are in the file, each with its design value. It is a
    // difference from the design that shows the indicator, not the presence of a stored value.
    void secondStartWithUnchangedSettingsShowsNoIndicator() {
        {
            auto w = start();
            w->close();
        }
        auto w = start();
        QVERIFY(control(w.get(), "Shape1")->isHidden());
        QCOMPARE(control<QComboBox>(w.get(), "cb1")->currentText(), QStringLiteral("Calculer"));
        QCOMPARE(control<QComboBox>(w.get(), "cb1")->count(), 6);
    }

    void windowOffEveryScreenComesBack_data() {
        QTest::addColumn<QByteArray>("normPos");
        QTest::newRow("unplugged monitor") << QByteArray("5000,5000,5792,5566");
        QTest::newRow("far left and up") << QByteArray("-90000,-90000,-89000,-89400");
        // The width would be 2147483647 + 2147483648 = 4294967295, more than an int holds, so the
        // sides have to be checked without a plain int subtraction.
        QTest::newRow("overflowing width") << QByteArray("-2147483648,10,2147483647,600");
    }

    void windowOffEveryScreenComesBack() {
        QFETCH(QByteArray, normPos);
        // The screen's own density is stored so that the placement is not already ignored for that
        // reason.
        writeIni("[TfrmVexalor]\nPixelsPerInch=" + QByteArray::number(dpi()) +
                 "\nNormPos=" + normPos + "\n");
        auto w = start();
        const QRect area = w->screen()->availableGeometry();
        // Some overlap with the usable area is enough; the exact place is left open. The text
        // gives x, y and size when it fails.
        QVERIFY2(area.intersects(w->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                .arg(w->geometry().x())
                                                                .arg(w->geometry().y())
                                                                .arg(w->width())
                                                                .arg(w->height())));
    }

    void roundTripThroughARestart() {
        // Two separate processes write and read, so a value can only pass from one to the other
        // through the file.
        runDriver(driverPath(), {"write", ini});
        const QStringList lines = runDriver(driverPath(), {"read", ini}).split(QLatin1Char('\n'));
        QCOMPARE(lines, writtenSettings());
    }

    // Where the window itself puts its settings: beside a copy of the
    // program in a folder of one's own; in the user's configuration folder
    // when the program's folder refuses writing, as for an installed program.
    void settingsLocation_data() {
        QTest::addColumn<bool>("readOnlyProgramFolder");
        QTest::newRow("folder of one's own") << false;
        QTest::newRow("installed, read-only folder") << true;
    }
    void settingsLocation() {
        QFETCH(bool, readOnlyProgramFolder);
        if (readOnlyProgramFolder && !vx::test_support::PermissionsApply())
            VX_QTEST_NEEDS_PERMISSIONS();
        const QDir root(dir->path());
        // Only the program and home folders are made in advance; the configuration and cache
        // folders named below do not exist yet.
        QVERIFY(root.mkpath("bin") && root.mkpath("home"));
        const QString program = root.filePath("bin/vexalor");
        QVERIFY(QFile::copy(driverPath(), program));
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        // Reading and executing remain allowed, so the program still starts from this folder but
        // cannot create a file in it.
        if (readOnlyProgramFolder)
            QVERIFY(QFile::setPermissions(root.filePath("bin"), readOnly));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps the program away from the settings of the user who runs the tests and makes the
        // place of the fallback file known.
        env.insert("HOME", root.filePath("home"));
        env.insert("XDG_CONFIG_HOME", root.filePath("config"));
        env.insert("XDG_CACHE_HOME", root.filePath("cache"));

        // No path is given here, unlike in roundTripThroughARestart, so the window has to choose
        // the location itself.
        runDriver(program, {"write"}, env);
        const QStringList lines = runDriver(program, {"read"}, env).split(QLatin1Char('\n'));
        // Done before the comparisons, because a failing one returns at once and would leave a
        // folder that cannot be cleaned up.
        QFile::setPermissions(root.filePath("bin"), readOnly | QFileDevice::WriteOwner);
        QCOMPARE(lines, writtenSettings());
        const QString beside = root.filePath("bin/vexalor.ini");
        const QString inUserFolder = root.filePath("config/Vexalor/vexalor.ini");
        // Together these two lines require the file in exactly one of the places, so a copy left
        // in the other also fails.
        QCOMPARE(QFile::exists(beside), !readOnlyProgramFolder);
        QCOMPARE(QFile::exists(inUserFolder), readOnlyProgramFolder);
    }

    // Asked to end by the system (a logout, kill, Ctrl+C in the terminal),
    // the program closes as on a click on its close box and saves its
    // settings; it asks nothing, and a question already open about hand
    // edits does not keep it from ending.
    void signalClosesTheWindow_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("mode");
        QTest::newRow("SIGTERM") << int(SIGTERM) << "wait";
        QTest::newRow("SIGINT") << int(SIGINT) << "wait";
        QTest::newRow("SIGHUP") << int(SIGHUP) << "wait";
        // The driver is started in another mode, in which a question is open when the signal
        // arrives.
        QTest::newRow("SIGTERM while the close asks") << int(SIGTERM) << "ask";
    }
    void signalClosesTheWindow() {
        QFETCH(int, number);
        QFETCH(QString, mode);
        const QDir root(dir->path());
        QVERIFY(root.mkpath("bin"));
        const QString program = root.filePath("bin/vexalor");
        QVERIFY(QFile::copy(driverPath(), program));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", root.filePath("config"));
        env.insert("XDG_CACHE_HOME", root.filePath("cache"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(root.path());
        // Whatever this test inherited (a background job ignores SIGINT),
        // the program starts with the signals' default actions.
        p.setChildProcessModifier([] {
            // An ignored signal stays ignored in a program started by exec, so the reset has to
            // happen in the child before that.
            for (int s : {SIGTERM, SIGINT, SIGHUP})
                std::signal(s, SIG_DFL);
        });
        p.start(program, {mode});
        QByteArray out;
        // The signal must wait until the driver says it is ready, or it could arrive before the
        // program can handle it. The output is gathered in pieces, and the loop also ends when the
        // program stops or is silent for 60 seconds.
        while (!out.contains("ready") && p.waitForReadyRead(60000))
            out += p.readAllStandardOutput();
        QVERIFY2(out.contains("ready"), qPrintable(QString::fromUtf8(p.readAllStandardError())));
        // Uses the system call because QProcess itself can send only SIGTERM and SIGKILL, not the
        // other signals of the table.
        QCOMPARE(::kill(static_cast<pid_t>(p.processId()), number), 0);
        if (!p.waitForFinished(60000)) {
            // Ends and reaps the program before QFAIL returns from the test, so it does not keep
            // running.
            p.kill();
            p.waitForFinished();
            QFAIL("the program did not end on the signal");
        }
        // A program ended by the default action of a signal would count as crashed, so this shows
        // that it left by its own normal path.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const vx::IniFile file = vx::IniFile::Load(root.filePath("bin/vexalor.ini"));
        // 77 is not the design's 160, so it proves that a changed value was saved. Visible at 0 on
        // the next line is the mark of a real close, not of mere destruction.
        QCOMPARE(file.value(u"TfrmVexalor", u"spSepar_Value"), QStringLiteral("77"));
        QCOMPARE(file.value(u"TfrmVexalor", u"Visible"), QStringLiteral("0"));
    }

private:
    // The driver built beside this test, or a copy of it named by the
    // environment (the unprivileged run of scripts/test.sh copies both).
    static QString driverPath() {
        // The variable in the environment takes precedence; the macro of the same name is the path
        // fixed at build time.
        return qEnvironmentVariable("SETTINGS_DRIVER_PATH", QStringLiteral(SETTINGS_DRIVER_PATH));
    }
    // Its standard output, or why it did not finish.
    static QString
    runDriver(const QString& driver, const QStringList& args,
              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(driver, args);
        // Also false when the program could not be started. The caller then gets a sentence
        // instead of the output, and its comparison fails with the cause in view.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return QStringLiteral("%1 %2 did not finish: %3")
                .arg(driver, args.join(QLatin1Char(' ')), p.errorString());
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // What the driver's "write" leaves, as its "read" prints it.
    static QStringList writtenSettings() {
        // Compared line by line, so the order is that in which the driver prints. There is no
        // empty entry at the end, which means the output must not finish with a line break.
        return {QStringLiteral("\"Classe 4B\" été"),
                "33",
                "2",
                "3",
                "77",
                "4",
                "1234",
                "10",
                "Calculer les puissances suivantes :",
                "Calculer les produits de puissances suivants :",
                "Décomposer en produits de facteurs premiers",
                "Ecrire sous la forme décimale",
                "Ecrire sous la forme scientifique",
                "Écrire sous la forme d'une seule puissance",
                "'Ajouté'",
                "Réduire",
                "120",
                "edit",
                "point",
                "large",
                "3",
                "40,50,900,640"};
    }
};

// Supplies main() with an application object, which widgets need before they can be created. The
// moc file is included below because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
