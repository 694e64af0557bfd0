// Saving, printing and the preview, from the window's buttons.
#include "app/mainwindow.h"
#include "app/notice.h"
#include "app/numberfield.h"
#include "app/platform.h"
#include "app/richpane.h"
#include "output/printing.h"
#include "tests/support/ci_skip.h"
#include "tests/support/rtfreader.h"
#include "tests/support/small_disk.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A printer stand-in that records the jobs it is given.
class RecordingTarget : public vx::PrintTarget {
public:
    // Not owned: the list belongs to the test object, so the log outlives the target. init() hands
    // out a new target on each request, and they all append to this one list.
    QStringList* jobs;
    // The default -1 matches no job, since the size of the log is at least 0.
    int failAtJob = -1; // the job (from 0) whose start fails

    // QPainter needs a device to draw on; nothing reads the picture back, so one small image
    // serves for each page of a job.
    explicit RecordingTarget(QStringList* log)
        : jobs(log), image_(400, 400, QImage::Format_RGB32) {}
    // Constant, like the two resolutions below, so the layout does not depend on a printer
    // installed on the machine.
    vx::PageArea printableArea() const override { return {20300, 28700}; }
    qreal dpiX() const override { return 72; }
    qreal dpiY() const override { return 72; }
    // The number of titles already logged is the index of the job about to start. With failAtJob =
    // 1, job 0 finds a size of 0 and is logged; job 1 finds a size of 1 and fails before its title
    // is added. The log then stays at 1, so further attempts on it fail as well.
    QPainter* beginJob(const QString& title, QString* error) override {
        if (jobs->size() == failAtJob) {
            *error = QStringLiteral("imprimante hors ligne");
            return nullptr;
        }
        *jobs << title;
        // The caller gets a bare pointer, while the target keeps ownership; the pointer is good
        // until endJob().
        painter_ = std::make_unique<QPainter>(&image_);
        return painter_.get();
    }
    bool newPage(QString*) override { return true; }
    bool endJob(QString*) override {
        // A paint device accepts one active painter at a time. Without this reset, a second job on
        // the same target would build its painter while the first still held the image.
        painter_.reset();
        return true;
    }

private:
    // Declared before painter_, so it is destroyed after it: a painter must not outlive the device
    // it draws on.
    QImage image_;
    std::unique_ptr<QPainter> painter_;
};

// Reads a saved file back as text, to compare with what a pane shows. A file that cannot be opened
// gives "<missing>" and not an empty string, so it cannot pass for the text of an empty pane.
QString PlainTextOfRtfFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    QTextDocument doc;
    vx::ReadRtf(f.readAll(), &doc);
    return doc.toPlainText();
}

} // namespace

// Drives a real main window through its buttons and actions, with the dialogs and the printer
// replaced by hooks. QtTest calls init() before and cleanup() after each test function, and again
// for each data row, so every row starts with a new folder and a new window.
class OutputTest : public QObject {
    Q_OBJECT

private:
    // Also the working folder during a test. The old folder is deleted when init() assigns the
    // next one, by which time cleanup() has left it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TfrmVexalor> window;
    // An empty name stands for a cancelled dialog. init() does not reset it, so a test that saves
    // must set it first.
    QString chosenName; // what the save dialog answers
    // The name the window last offered to the save dialog, kept by the hook for the tests to
    // check.
    QString proposedName;
    QStringList errors;
    QStringList jobs;
    // Copied into a target when that target is made, so a test sets it before it clicks the print
    // button.
    int failAtJob = -1;
    // Process-wide state that a test changes; cleanup() puts it back for the next one.
    QString oldCwd;
    QByteArray oldCacheHome;
    QByteArray oldHome;

    // Looks a child up by object name and type. The result is null when no child has both, and
    // callers use it unchecked, so a control renamed in the window must be renamed here too. The
    // default type does for calls that any widget has.
    template <typename T = QWidget> T* control(const char* name) const {
        return window->findChild<T*>(QLatin1String(name));
    }
    RichPane* upper() const { return control<RichPane>("RxRichEdit1"); }
    RichPane* lower() const { return control<RichPane>("RxRichEdit2"); }
    // QAbstractButton::click() does nothing on a disabled button. That is why some tests enable a
    // button themselves before they click it.
    void click(const char* name) { control<QPushButton>(name)->click(); }

private slots:
    // The order matters: folder and environment first, then the window, then the hooks, and the
    // window is shown last. Whatever the window looks up while it is built is thus already the
    // test's own.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        oldCwd = QDir::currentPath();
        // Preview files are looked for under relative names such as "Temp0.svg", so they have to
        // land in the temporary folder.
        QDir::setCurrent(dir->path());
        // The user's cache folder, where previews go when the working folder
        // does not suit them, lies in the test's folder too.
        oldCacheHome = qgetenv("XDG_CACHE_HOME");
        // Saved for each test, though only previewInTheCacheFolder() changes it.
        oldHome = qgetenv("HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir->filePath(QStringLiteral("cache"))));
        window = std::make_unique<TfrmVexalor>();
        // Each test has its own settings path, so values kept by one run cannot change the next.
        window->setSettingsPath(dir->filePath(QStringLiteral("vexalor.ini")));
        // Fixed reference codes: a fault tied to one sheet fails every time.
        window->seedSession(1215);
        errors.clear();
        jobs.clear();
        failAtJob = -1;
        // A reference to the window's own set of hooks: a test may replace one of them later
        // through services() and the window will use the new one.
        auto& s = window->services();
        // The hooks capture this and read the fields when called, so a test can set chosenName
        // after init() and still be heard.
        s.saveFileName = [this](QWidget*, const QString& proposed) {
            proposedName = proposed;
            return chosenName;
        };
        // Collected instead of shown: a modal message would wait for a user. The tests rely on the
        // count as well as on the text, to see that one failure gives one message.
        s.showError = [this](QWidget*, const QString& message) { errors << message; };
        s.printTarget = [this](QPrinter*) {
            auto target = std::make_unique<RecordingTarget>(&jobs);
            target->failAtJob = failAtJob;
            // The lambda's return type is deduced from this line, and it must be the base pointer
            // that the hook returns; hence the explicit conversion.
            return std::unique_ptr<vx::PrintTarget>(std::move(target));
        };
        // A child widget reports isVisible() only when its window is shown, and the focus checks
        // need a shown window too.
        window->show();
    }
    // Runs after failed and skipped tests as well. The window goes first, while the working folder
    // and the environment it used are still in place; the folder is left before it is deleted.
    void cleanup() {
        window.reset();
        QDir::setCurrent(oldCwd);
        qputenv("XDG_CACHE_HOME", oldCacheHome);
        qputenv("HOME", oldHome);
    }

    // Each row gives the name typed, the question file expected and the correction file expected,
    // all relative to the test's folder. The correction is RTF in each row, with "_Cor" put before
    // the extension.
    void saveWritesBothFiles_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("questions");
        QTest::addColumn<QString>("corrections");
        QTest::newRow("rtf") << "sheet.rtf"
                             << "sheet.rtf"
                             << "sheet_Cor.rtf";
        // The question file keeps the name exactly as typed, with no extension added, and still
        // holds RTF.
        QTest::newRow("no extension") << "sheet"
                                      << "sheet"
                                      << "sheet_Cor.rtf";
        // The dot belongs to the folder: cutting the path at its last dot without regard to the
        // slash would go wrong for a name such as "v.1/sheet".
        QTest::newRow("dotted folder") << "v.1/sheet.rtf"
                                       << "v.1/sheet.rtf"
                                       << "v.1/sheet_Cor.rtf";
        // Only the question file follows the chosen extension and becomes plain text.
        QTest::newRow("txt") << "sheet.txt"
                             << "sheet.txt"
                             << "sheet_Cor.rtf";
    }

    void saveWritesBothFiles() {
        QFETCH(QString, chosen);
        QFETCH(QString, questions);
        QFETCH(QString, corrections);
        // Only the "dotted folder" row writes into it; for the others it stays empty.
        QDir(dir->path()).mkpath(QStringLiteral("v.1"));
        click("btnPuiss1");
        chosenName = dir->filePath(chosen);
        click("btnEnregistre");
        QVERIFY(errors.isEmpty());
        // The proposal comes from the sheet's reference code and does not depend on the name then
        // chosen.
        QCOMPARE(proposedName, window->currentRef() + QStringLiteral(".rtf"));
        const QString correctionPath = dir->filePath(corrections);
        // Compared after a round trip through the RTF reader, so the check is on the text and not
        // on the exact bytes.
        QCOMPARE(PlainTextOfRtfFile(correctionPath), lower()->toPlainText());
        QFile q(dir->filePath(questions));
        QVERIFY(q.open(QIODevice::ReadOnly));
        const QByteArray bytes = q.readAll();
        // The start of the raw bytes tells the formats apart. The plain text must begin with the
        // reference code and the name line, with no RTF signature; the other rows, including the
        // one without an extension, must begin with the signature.
        if (questions.endsWith(QLatin1String(".txt"))) {
            QVERIFY(!bytes.startsWith("{\\rtf"));
            QVERIFY(bytes.startsWith(window->currentRef().toLatin1() + " - Nom :"));
        } else {
            QVERIFY(bytes.startsWith("{\\rtf"));
        }
    }

    // The inserted text is chosen to be awkward: braces delimit groups in RTF and must be escaped,
    // and the accented letters are outside ASCII. Either one written raw could change the text
    // read back.
    void savedFileKeepsHandEditsAndFormats() {
        click("btnPuiss1");
        control<QCheckBox>("ckbEdite")->click();
        // A separate cursor on the pane's document: the edit reaches the document at once, without
        // key events or focus.
        QTextCursor cursor(upper()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("Ajout à la main {ok}"));
        chosenName = dir->filePath(QStringLiteral("edited.rtf"));
        click("btnEnregistre");
        QFile f(chosenName);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        vx::ReadRtf(f.readAll(), &doc);
        QCOMPARE(doc.toPlainText(), upper()->toPlainText());
        // The comparison above would also hold if the insertion had had no effect on the pane;
        // this shows that the words really are there.
        QVERIFY(doc.toPlainText().endsWith(QStringLiteral("Ajout à la main {ok}")));
        // The superscripts of the sheet are still superscripts.
        bool superscript = false;
        // Walks every fragment of every block, since a superscript is a run of characters inside a
        // line. One fragment raised is enough; plain text comparison cannot see this format.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                superscript |= it.fragment().charFormat().verticalAlignment() ==
                               QTextCharFormat::AlignSuperScript;
        QVERIFY(superscript);
    }

    void saveBeforeAnySheetProposesDotRtf() {
        chosenName.clear(); // cancelled
        // Enabled by hand so that the click goes through whatever state the window starts in.
        control("btnEnregistre")->setEnabled(true);
        click("btnEnregistre");
        // With no sheet the reference code is empty, and only the extension is left of the
        // proposal.
        QCOMPARE(proposedName, QStringLiteral(".rtf"));
        QVERIFY(errors.isEmpty());
        QCOMPARE(QDir(dir->path()).entryList(QStringList{QStringLiteral("*.rtf")}).size(), 0);
    }

    // Two ways for a save to fail: a path that cannot exist, then a folder that refuses changes.
    // The first needs no permissions and runs everywhere.
    void failedWriteShowsTheMessageAndKeepsTheOldFile() {
        click("btnPuiss2");
        // A path under a regular file can never be created.
        QFile blocker(dir->filePath(QStringLiteral("blocked")));
        // Opening for writing creates the file, empty. "blocked" is then a regular file, so
        // "blocked/sheet.rtf" asks the system to treat a file as a folder.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        chosenName = dir->filePath(QStringLiteral("blocked/sheet.rtf"));
        click("btnEnregistre");
        // The whole list is compared: a save concerns two files, yet the user must see a single
        // message, naming the chosen file.
        QCOMPARE(errors, QStringList{QStringLiteral("Impossible de créer le fichier %1\nRaison : "
                                                    "un élément du chemin n'est pas un dossier.")
                                         .arg(chosenName)});
        // What follows rests on file permissions, so it is run only where they take effect.
        if (!vx::test_support::PermissionsApply())
            VX_QTEST_NEEDS_PERMISSIONS();
        // A read-only folder: the older files stay as they were.
        const QString folder = dir->filePath(QStringLiteral("ro"));
        QDir(dir->path()).mkpath(QStringLiteral("ro"));
        for (const char* name : {"old.rtf", "old_Cor.rtf"}) {
            QFile f(folder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("older");
        }
        // Read and execute without write: the folder can be entered and listed, but no entry can
        // be created, renamed or removed. The old files keep their own write permission; it is the
        // folder that refuses.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Drops the message of the first half, so that the count below belongs to this save alone.
        errors.clear();
        chosenName = folder + QStringLiteral("/old.rtf");
        click("btnEnregistre");
        QCOMPARE(errors.size(), 1);
        QFile old(chosenName);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("older"));
        // Writable again, or the temporary folder could not be emptied when it is removed.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }

    void saveToAVanishedFolder() {
        click("btnPuiss1");
        const QString folder = dir->filePath(QStringLiteral("gone"));
        QDir(dir->path()).mkpath(QStringLiteral("gone"));
        chosenName = folder + QStringLiteral("/sheet.rtf");
        // The folder disappears between the dialog and the write (a USB
        // stick pulled out, a network share gone).
        window->services().saveFileName = [this, folder](QWidget*, const QString&) {
            // Removing the folder inside the hook places the loss exactly between the answer and
            // the write, which no step outside the window's own call could do.
            QDir(folder).removeRecursively();
            return chosenName;
        };
        click("btnEnregistre");
        // A missing folder has its own reason, distinct from the one for a path that runs through
        // a regular file.
        QCOMPARE(errors, QStringList{QStringLiteral("Impossible de créer le fichier %1\nRaison : "
                                                    "le dossier n'existe pas.")
                                         .arg(chosenName)});
        // The folder must not be created again to make the save succeed.
        QVERIFY(!QFile::exists(chosenName));
    }

    // The correction of a saved pair is write-protected: saving again
    // writes neither file, so the pair stays one sheet and its correction,
    // and the hand edit stays unsaved.
    void saveWithAWriteProtectedCorrectionWritesNeither() {
        if (!vx::test_support::PermissionsApply())
            VX_QTEST_NEEDS_PERMISSIONS();
        const QString folder = dir->filePath(QStringLiteral("pair"));
        QVERIFY(QDir().mkpath(folder));
        click("btnPuiss1");
        chosenName = folder + QStringLiteral("/pair.rtf");
        click("btnEnregistre");
        // Only the correction is read-only. The folder stays writable, so it is the mode of this
        // one file that has to stop the whole pair.
        QVERIFY(QFile::setPermissions(folder + QStringLiteral("/pair_Cor.rtf"),
                                      QFileDevice::ReadOwner));
        // Taken after the change of mode and before the second save, so that the comparison covers
        // that save and nothing else.
        const auto before = vx::test_support::Snapshot(folder);
        // A different setting and a new sheet, so the question file would change if the second
        // save wrote it.
        control<NumberField>("spMaxQuest")->setValue(3);
        click("btnPuiss1");
        control<QCheckBox>("ckbEdite")->click();
        // A new cursor stands at the start of the document, so the word goes before the reference
        // code. It makes the sheet hand-edited, which the last check needs.
        QTextCursor(upper()->document()).insertText(QStringLiteral("retouche "));
        click("btnEnregistre");
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].endsWith(QStringLiteral("Raison : permission refusée.")),
                 qPrintable(errors[0]));
        QCOMPARE(vx::test_support::Snapshot(folder), before);
        // A failed save must not count as a save: the flag has to survive it.
        QVERIFY(window->handEdited());
    }

    // Every writer of the window on a full disk: a message with the reason,
    // every file as it was, a hand edit still unsaved (closing will ask).
    void fullDiskLeavesEveryFile_data() {
        // The row's name is the command as the user knows it; the value is the key by which the
        // test picks the call.
        QTest::addColumn<QString>("writer");
        QTest::newRow("Enregistrer") << "save";
        QTest::newRow("Exporter en PDF") << "pdf";
        QTest::newRow("Imprimer dans un fichier") << "print";
        QTest::newRow("Versions pour la classe") << "versions";
        QTest::newRow("Composer une évaluation") << "evaluation";
    }
    // Each writer runs twice: once with room, to show that it works and to leave files behind,
    // then on the full disk over those same files.
    void fullDiskLeavesEveryFile() {
        QFETCH(QString, writer);
        if (!vx::test_support::IsRoot())
            VX_QTEST_NEEDS_ROOT("mount a small tmpfs");
        vx::test_support::SmallDisk disk(1024);
        QVERIFY(disk.mounted());
        chosenName = disk.filePath(QStringLiteral("feuille.rtf"));
        auto& s = window->services();
        // The hook holds disk by reference, and disk lives only as long as this function, so the
        // hook must not be called once the function has returned.
        s.savePdfName = [&disk](QWidget*, const QString&) {
            return disk.filePath(QStringLiteral("feuille.pdf"));
        };
        // Answers the dialog without opening it. It expects a field named spVersions, so it suits
        // the versions dialog and would meet a null pointer in one without that field.
        s.runDialog = [](QDialog& dialog) {
            dialog.findChild<QSpinBox*>(QStringLiteral("spVersions"))->setValue(3);
            dialog.accept();
            return dialog.result();
        };
        s.progress = [](QWidget*, const QString&) -> vx::Progress { return {}; };
        // The real target replaces the recording one: printing has to write to the disk for the
        // disk to refuse it.
        s.printTarget = [](QPrinter* printer) -> std::unique_ptr<vx::PrintTarget> {
            return std::make_unique<vx::PrinterTarget>(*printer);
        };
        // Sends the print job to a file on the small disk and not to a printer.
        window->printer()->setOutputFormat(QPrinter::PdfFormat);
        window->printer()->setOutputFileName(disk.filePath(QStringLiteral("imprime.pdf")));
        // One call for each data row. The last branch stands for "evaluation" and passes the
        // finished composition straight to the writer, three versions into the disk's folder.
        const auto write = [&] {
            if (writer == QLatin1String("save"))
                click("btnEnregistre");
            else if (writer == QLatin1String("pdf"))
                window->actExporterPdfTriggered();
            else if (writer == QLatin1String("print"))
                click("btnImprime");
            else if (writer == QLatin1String("versions"))
                window->actVersionsTriggered();
            else {
                vx::TestComposition test;
                test.versions = 3;
                test.folder = disk.path();
                window->writeEvaluation(test, window.get());
            }
        };
        click("btnPuiss1");
        write();
        // Without this the second run could fail for another reason and the test would still find
        // its one message.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QVERIFY(!vx::test_support::Snapshot(disk.path()).isEmpty());
        // The edit comes after the successful write, so it is certainly unsaved when the disk
        // fills up.
        control<QCheckBox>("ckbEdite")->click();
        QTextCursor(upper()->document()).insertText(QStringLiteral("retouche "));
        // Filled before the snapshot, so that anything the filling leaves on the disk is in both
        // snapshots.
        QVERIFY(disk.fill());
        const auto before = vx::test_support::Snapshot(disk.path());
        write();
        QCOMPARE(errors.size(), 1);
        // Only the end is compared: what stands before the reason differs from one writer to
        // another.
        QVERIFY2(errors[0].endsWith(QStringLiteral("Raison : le disque est plein.")),
                 qPrintable(errors[0]));
        QCOMPARE(vx::test_support::Snapshot(disk.path()), before);
        QVERIFY(window->handEdited());
    }

    // After long work the window says what it wrote where, or sent where,
    // without a dialog, without moving a control or the focus; the word
    // goes at the next action, or by itself.
    void noticeSaysWhatWasDone_data() {
        // FOLDER and PRINTER in the expected text are replaced in the test, as both are known only
        // when it runs. The two counts matter to the print rows alone.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("sheets"); // copies to print
        QTest::addColumn<int>("corrections");
        QTest::addColumn<QString>("said");
        QTest::newRow("Enregistrer")
            << "save" << 1 << 0
            << "Feuille et corrigé enregistrés dans FOLDER : feuille.rtf et feuille_Cor.rtf.";
        QTest::newRow("Exporter en PDF") << "pdf" << 1 << 0
                                         << "Feuille et corrigé enregistrés en PDF dans FOLDER : "
                                            "feuille.pdf et feuille_Cor.pdf.";
        QTest::newRow("Versions pour la classe") << "versions" << 1 << 0
                                                 << "3 versions enregistrées dans FOLDER : "
                                                    "feuille.pdf (les sujets) et feuille_Cor.pdf "
                                                    "(les corrigés).";
        // PRINTER: the printer of the machine the test runs on, if any.
        QTest::newRow("Imprimer") << "print" << 2 << 1
                                  << "2 exemplaires du sujet et 1 exemplaire du corrigé envoyés "
                                     "à l'imprimante PRINTER.";
        QTest::newRow("Imprimer, une copie")
            << "print" << 1 << 0 << "1 exemplaire du sujet envoyé à l'imprimante PRINTER.";
        // Nothing to print is not an error, but the notice still has to say so.
        QTest::newRow("Imprimer, aucune")
            << "print" << 0 << 0 << "Rien n'a été imprimé : Sujets et Corrigés sont à 0.";
        QTest::newRow("Imprimer dans un fichier")
            << "print to file" << 2 << 1
            << "2 exemplaires du sujet et 1 exemplaire du corrigé écrits dans le fichier "
               "copies.pdf, dans FOLDER.";
    }
    void noticeSaysWhatWasDone() {
        QFETCH(QString, action);
        QFETCH(int, sheets);
        QFETCH(int, corrections);
        QFETCH(QString, said);
        const QString folder = dir->filePath(QStringLiteral("4B"));
        QVERIFY(QDir().mkpath(folder));
        // The correction's name in the notices, feuille_Cor, follows from this one.
        chosenName = folder + QStringLiteral("/feuille.rtf");
        auto& s = window->services();
        s.savePdfName = [folder](QWidget*, const QString&) {
            return folder + QStringLiteral("/feuille.pdf");
        };
        s.runDialog = [](QDialog& dialog) {
            dialog.findChild<QSpinBox*>(QStringLiteral("spVersions"))->setValue(3);
            dialog.accept();
            return dialog.result();
        };
        s.progress = [](QWidget*, const QString&) -> vx::Progress { return {}; };
        control<NumberField>("spMaxQuest")->setValue(2);
        click("btnPuiss1");
        control<NumberField>("spedtSujets")->setValue(sheets);
        control<NumberField>("spedtCorriges")->setValue(corrections);
        // Only this row prints for real, into a PDF. The other print rows keep the recording
        // target, so no paper is used although the notice names the printer.
        if (action == QLatin1String("print to file")) {
            s.printTarget = [](QPrinter* printer) -> std::unique_ptr<vx::PrintTarget> {
                return std::make_unique<vx::PrinterTarget>(*printer);
            };
            window->printer()->setOutputFormat(QPrinter::PdfFormat);
            window->printer()->setOutputFileName(folder + QStringLiteral("/copies.pdf"));
        }
        // The teacher was typing the title; every control has its place.
        auto* title = control<QLineEdit>("edtTitre");
        title->setFocus();
        // A widget has the focus only while its window is active, and activation comes from the
        // window system some time after show().
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(title->hasFocus());
        auto* notice = control<Notice>("lblAvis");
        // Describes each named widget as "name x,y widthxheight" in a list of strings, so a failed
        // comparison shows which one moved. The notice is left out because it is meant to appear;
        // unnamed widgets are left out too.
        const auto places = [this, notice] {
            QStringList list;
            for (const QWidget* w : window->findChildren<QWidget*>())
                if (w != notice && !w->objectName().isEmpty())
                    list << QStringLiteral("%1 %2,%3 %4x%5")
                                .arg(w->objectName())
                                .arg(w->x())
                                .arg(w->y())
                                .arg(w->width())
                                .arg(w->height());
            return list;
        };
        const QStringList before = places();

        // Real mouse and key events, unlike click(): a button that takes the focus when pressed
        // would be caught by the focus check below, and the shortcuts are tested along with the
        // actions.
        if (action == QLatin1String("save"))
            QTest::mouseClick(control("btnEnregistre"), Qt::LeftButton);
        else if (action == QLatin1String("pdf"))
            QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        else if (action == QLatin1String("versions"))
            QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::mouseClick(control("btnImprime"), Qt::LeftButton);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));

        QVERIFY(notice->isVisible());
        // Empty when the machine has no default printer; the notice then says "par défaut" in
        // place of a quoted name.
        const QString printer = window->printer()->printerName();
        // replace() changes the string in place, so it works on a copy of the fetched text.
        QCOMPARE(notice->message(),
                 QString(said)
                     .replace(QStringLiteral("FOLDER"), folder)
                     .replace(QStringLiteral("PRINTER"),
                              printer.isEmpty() ? QStringLiteral("par défaut")
                                                : QStringLiteral("« %1 »").arg(printer)));
        QVERIFY(notice->duration() >= 5000);
        // Over the bottom of the correction pane, whole.
        QCOMPARE(notice->parentWidget(), static_cast<QWidget*>(lower()));
        // The notice is a child of the pane itself, not of its viewport. Its geometry is therefore
        // in the pane's coordinates, as are rect() and the viewport's geometry, and the three can
        // be compared directly.
        QVERIFY(lower()->rect().contains(notice->geometry()));
        QCOMPARE(notice->geometry().bottom(), lower()->viewport()->geometry().bottom());
        // Wrapped text needs more height as the width shrinks; a lower box would cut the last
        // line.
        QVERIFY(notice->height() >= notice->heightForWidth(notice->width()));
        QCOMPARE(places(), before);
        QVERIFY2(title->hasFocus(),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                        : QStringLiteral("no focus")));
        // The next action takes it away, before it says anything itself.
        click("btnPuiss2");
        QVERIFY(notice->isHidden());
        // So does time.
        notice->setDuration(0);
        notice->say(QStringLiteral("x"));
        QVERIFY(notice->isVisible());
        QTRY_VERIFY(notice->isHidden());
    }

    // Each copy is a job of its own. Counts of 2 and 3 differ on purpose: swapped fields would
    // give three sheets and two corrections.
    void printIssuesQuestionJobsThenCorrectionJobs() {
        click("btnDecomp");
        control<NumberField>("spedtSujets")->setValue(2);
        control<NumberField>("spedtCorriges")->setValue(3);
        click("btnImprime");
        const QString ref = window->currentRef();
        QCOMPARE(jobs, (QStringList{ref + ".rtf", ref + ".rtf", ref + "-Cor.rtf", ref + "-Cor.rtf",
                                    ref + "-Cor.rtf"}));
        QVERIFY(errors.isEmpty());
    }

    void printWithBothCountsZeroPrintsNothing() {
        click("btnDecomp");
        control<NumberField>("spedtSujets")->setValue(0);
        control<NumberField>("spedtCorriges")->setValue(0);
        click("btnImprime");
        // The log gets a title for each job started, so an empty list means that none was begun.
        QVERIFY(jobs.isEmpty());
        QVERIFY(errors.isEmpty());
    }

    void printErrorStopsTheRemainingCopies() {
        click("btnPuiss1");
        control<NumberField>("spedtSujets")->setValue(3);
        control<NumberField>("spedtCorriges")->setValue(2);
        // Five copies are asked for. The first is logged, the second fails, and the three left
        // must not be tried: each try would fail too and add a message to errors.
        failAtJob = 1;
        click("btnImprime");
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(errors, QStringList{QStringLiteral("imprimante hors ligne")});
    }

    // Prints through a real QPrinter, then exports the same sheet, and compares where the first
    // word falls on the two pages.
    void printToPdfHoldsTheSheet() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            VX_QTEST_NEEDS("pdftotext (poppler-utils)");
        // Many questions with wide spacing, so that the sheet runs over several pages.
        control<NumberField>("spMaxQuest")->setValue(40);
        control<NumberField>("spInterligne")->setValue(5);
        click("btnPuiss1");
        // The real path: a QPrinter writing a PDF file, as chosen in the dialog.
        window->services().printTarget = [](QPrinter* printer) -> std::unique_ptr<vx::PrintTarget> {
            return std::make_unique<vx::PrinterTarget>(*printer);
        };
        const QString pdf = dir->filePath(QStringLiteral("sheet.pdf"));
        window->printer()->setOutputFormat(QPrinter::PdfFormat);
        window->printer()->setOutputFileName(pdf);
        // What a printer's own settings may give: another paper, narrow margins.
        window->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter),
                                                     QPageLayout::Portrait, QMarginsF(4, 4, 4, 4),
                                                     QPageLayout::Millimeter));
        click("btnImprime");
        QVERIFY(errors.isEmpty());
        QProcess p;
        // The last argument "-" sends the text to standard output, so no extra file is made.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(text.contains(window->currentRef()));
        // The label of question 40: the end of the sheet was printed, not just its first page.
        QVERIFY(text.contains(QStringLiteral("40°)")));
        // pdftotext ends each page with a form feed, so three of them mean at least three pages.
        QVERIFY(text.count(QLatin1Char('\f')) >= 3); // several pages

        // The printed page is the exported one: A4, the first word where the
        // PDF export puts it (within 1 mm), whatever page the printer had.
        const QString exported = dir->filePath(QStringLiteral("export.pdf"));
        window->services().savePdfName = [&exported](QWidget*, const QString&) { return exported; };
        window->actExporterPdfTriggered();
        QVERIFY(errors.isEmpty());
        // Gives the top left corner of the first word of page 1, in points. The -bbox option lists
        // each word with its coordinates, and -f and -l limit the run to that page. With no match
        // the captures are empty and the result is (0, 0).
        const auto firstWord = [](const QString& path) {
            QProcess bbox;
            bbox.start(QStringLiteral("pdftotext"),
                       {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                        QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
            bbox.waitForFinished(30000);
            static const QRegularExpression word(
                QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\""));
            const QRegularExpressionMatch m =
                word.match(QString::fromUtf8(bbox.readAllStandardOutput()));
            return QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
        };
        const QPointF printed = firstWord(pdf);
        const QPointF inExport = firstWord(exported);
        // PDF coordinates are in points, 72 to the inch, so 1 mm is about 2.83 points.
        const qreal mm = 72 / 25.4;
        QVERIFY2(std::abs(printed.x() - inExport.x()) <= mm &&
                     std::abs(printed.y() - inExport.y()) <= mm,
                 qPrintable(QStringLiteral("printed at %1,%2, exported at %3,%4")
                                .arg(printed.x())
                                .arg(printed.y())
                                .arg(inExport.x())
                                .arg(inExport.y())));
        // The text must start 10 mm from the left edge: 28.3 points, give or take 2.8. The 4 mm
        // margin set on the printer would give about 11.3. This also rules out two unread files,
        // whose (0, 0) positions would agree with each other.
        QVERIFY(std::abs(inExport.x() - 10 * mm) <= mm);
    }

    // Copies are separate jobs, but here they share one output file. Opening that file anew for
    // each job would leave only the last copy in it.
    void printToAPdfFileKeepsEveryCopy() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            VX_QTEST_NEEDS("pdftotext (poppler-utils)");
        control<NumberField>("spMaxQuest")->setValue(3);
        click("btnPuiss2");
        window->services().printTarget = [](QPrinter* printer) -> std::unique_ptr<vx::PrintTarget> {
            return std::make_unique<vx::PrinterTarget>(*printer);
        };
        const QString pdf = dir->filePath(QStringLiteral("copies.pdf"));
        window->printer()->setOutputFormat(QPrinter::PdfFormat);
        window->printer()->setOutputFileName(pdf);
        control<NumberField>("spedtSujets")->setValue(2);
        control<NumberField>("spedtCorriges")->setValue(1);
        click("btnImprime");
        QVERIFY(errors.isEmpty());
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        // Each copy on pages of its own, in order: two sheets, then the correction.
        const QStringList pages =
            QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        const QString ref = window->currentRef();
        QStringList heads;
        // The correction is tested first because its heading contains the reference code too; the
        // other way round it would count as a sheet. Text without the code, such as the empty
        // piece after the last form feed, adds nothing.
        for (const QString& page : pages) {
            if (page.contains(ref + QStringLiteral(" - Corrigé")))
                heads << QStringLiteral("C");
            else if (page.contains(ref))
                heads << QStringLiteral("S");
        }
        QCOMPARE(heads, (QStringList{"S", "S", "C"}));
    }

    void previewReplacesWhatStandsUnderItsNames() {
        // A shared working folder where somebody planted a link under a
        // page's name and a named pipe under the probe's.
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("keep me");
        v.close();
        // The link stands in the working folder and points outside it, so writing through it would
        // overwrite the victim.
        QVERIFY(QFile::link(victim, QStringLiteral("Temp0.svg")));
        // Opening a named pipe for writing normally waits for a reader. A probe written in place
        // would hang here, so the name has to be replaced and not opened.
        QCOMPARE(mkfifo("TWFile.txt", 0644), 0);
        click("btnPuiss1");
        click("btnApercu");
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), QByteArray("keep me"));
        // isFile() follows links and would accept the planted one, hence the second condition. A
        // pipe is not a regular file and fails the first.
        for (const char* name : {"Temp0.svg", "TWFile.txt"}) {
            const QFileInfo info(QString::fromLatin1(name));
            QVERIFY2(info.isFile() && !info.isSymLink(), name);
        }
        QFile page(QStringLiteral("Temp0.svg"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains(window->currentRef().toUtf8()));
        QVERIFY(control<QSvgWidget>("Image1")->renderer()->isValid());
    }

    // A shared working folder where another user's files stand under the
    // preview's names and cannot be replaced (a folder stands for them
    // here, which no one may replace with a file): the preview goes to the
    // user's cache folder instead of doing nothing.
    void previewAvoidsNamesItCannotReplace_data() {
        QTest::addColumn<QString>("taken");
        QTest::newRow("the probe") << "TWFile.txt";
        QTest::newRow("a page") << "Temp0.svg";
    }
    void previewAvoidsNamesItCannotReplace() {
        QFETCH(QString, taken);
        // The folder holds a subfolder, so it cannot be removed as an empty one or replaced by a
        // rename.
        QVERIFY(QDir().mkpath(taken + QStringLiteral("/somebody's")));
        click("btnPuiss1");
        click("btnApercu");
        QVERIFY(control("ScrollBox1")->isVisible());
        // What was in the way is left as it stood.
        QVERIFY(QFileInfo(taken).isDir());
        QVERIFY(QFile::exists(vx::UserCacheFolder() + QStringLiteral("/Temp0.svg")));
        QVERIFY(control<QSvgWidget>("Image1")->renderer()->isValid());
    }

    void previewWritesTheFirstTwoPages() {
        // The same settings as in printToPdfHoldsTheSheet(), where they fill at least three pages.
        // The missing Temp2.svg therefore shows that the preview stops at two.
        control<NumberField>("spMaxQuest")->setValue(40);
        control<NumberField>("spInterligne")->setValue(5);
        click("btnPuiss1");
        click("btnApercu");
        QVERIFY(QFile::exists(QStringLiteral("Temp0.svg")));
        QVERIFY(QFile::exists(QStringLiteral("Temp1.svg")));
        QVERIFY(!QFile::exists(QStringLiteral("Temp2.svg")));
        QVERIFY(QFile::exists(QStringLiteral("TWFile.txt")));
        auto* box = control<QScrollArea>("ScrollBox1");
        QVERIFY(box->isVisible());
        // Found as a child of the main window, yet a window of its own, which is why it has a
        // position to keep further down.
        QVERIFY(box->isWindow());
        QCOMPARE(box->width(), 493);
        QCOMPARE(box->verticalScrollBar()->value(), 0);
        QVERIFY(control<QSvgWidget>("Image1")->renderer()->isValid());
        QVERIFY(control<QSvgWidget>("Image2")->renderer()->isValid());
        QFile page(QStringLiteral("Temp0.svg"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains(window->currentRef().toUtf8()));

        // A second preview after a new sheet shows the new sheet, in the same place.
        box->move(box->pos() + QPoint(15, 10));
        const QPoint where = box->pos();
        // Scrolled away from the top, so that the 0 expected after the second preview means
        // something.
        box->verticalScrollBar()->setValue(300);
        control<NumberField>("spMaxQuest")->setValue(2);
        click("btnPuiss2");
        // A new sheet hides the preview, which would otherwise show the previous one.
        QVERIFY(!box->isVisible());
        click("btnApercu");
        QVERIFY(box->isVisible());
        QCOMPARE(box->pos(), where);
        QCOMPARE(box->verticalScrollBar()->value(), 0);
        // The short sheet has one page. The second page of the earlier preview must go, both the
        // file and the picture, or it would pass for part of the new sheet.
        QVERIFY(!QFile::exists(QStringLiteral("Temp1.svg")));
        QVERIFY(!control<QSvgWidget>("Image2")->renderer()->isValid());
        QFile again(QStringLiteral("Temp0.svg"));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QVERIFY(again.readAll().contains(window->currentRef().toUtf8()));
    }

    void previewOfAnEmptyPaneWritesNoPage() {
        click("btnPuiss1");
        control<QCheckBox>("ckbEdite")->click();
        upper()->clear();
        // The click must reach the handler even if the window disables the button for an empty
        // pane.
        control("btnApercu")->setEnabled(true);
        click("btnApercu");
        QVERIFY(!QFile::exists(QStringLiteral("Temp0.svg")));
        // The preview window still opens, with no page written.
        QVERIFY(control("ScrollBox1")->isVisible());
    }

    // An unwritable working folder, or the home folder where the menu
    // starts the program: the preview files go to the user's cache folder,
    // and closing removes them there.
    void previewInTheCacheFolder_data() {
        QTest::addColumn<bool>("unwritable");
        QTest::addColumn<bool>("homeFromTheMenu");
        QTest::newRow("working folder unwritable") << true << false;
        QTest::newRow("home folder, started from the menu") << false << true;
    }
    void previewInTheCacheFolder() {
        QFETCH(bool, unwritable);
        QFETCH(bool, homeFromTheMenu);
        if (unwritable && !vx::test_support::PermissionsApply())
            VX_QTEST_NEEDS_PERMISSIONS();
        // Read and checked before anything else: the test ends with this folder being removed, so
        // it must lie in the test's own folder.
        const QString cache = vx::UserCacheFolder();
        QVERIFY(cache.startsWith(dir->path()));
        const QString work = dir->filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(work));
        QDir::setCurrent(work);
        if (homeFromTheMenu) {
            // The row needs both conditions: the working folder is the home folder, and the
            // program was started from the menu.
            qputenv("HOME", QFile::encodeName(work));
            window->setStartedFromMenu(true);
        }
        control<NumberField>("spMaxQuest")->setValue(40);
        control<NumberField>("spInterligne")->setValue(5);
        click("btnPuiss1");
        // Locked only now, once the sheet is made, and unlocked right after the preview, ahead of
        // the checks: a failed check leaves the function at once, and a locked folder could not be
        // cleaned up.
        if (unwritable)
            QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        click("btnApercu");
        QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
        QVERIFY(control("ScrollBox1")->isVisible());
        for (const char* name : {"Temp0.svg", "Temp1.svg", "TWFile.txt"}) {
            // The full path looks in the cache folder; the bare name on the next line looks in the
            // working folder, which must have stayed clear.
            QVERIFY2(QFile::exists(cache + QLatin1Char('/') + QLatin1String(name)), name);
            QVERIFY2(!QFile::exists(QLatin1String(name)), name);
        }
        QVERIFY(control<QSvgWidget>("Image2")->renderer()->isValid());
        window->close();
        // Closing removes the folder itself, not just the files in it.
        QVERIFY(!QFileInfo::exists(cache));
    }

    void previewDoesNothingWhereNoFolderIsWritable() {
        if (!vx::test_support::PermissionsApply())
            VX_QTEST_NEEDS_PERMISSIONS();
        click("btnPuiss1");
        // The cache folder would be created inside this one, so a single change of mode closes
        // both places to the preview.
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        click("btnApercu");
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
        QVERIFY(!QFile::exists(QStringLiteral("Temp0.svg")));
        // The failed attempt leaves neither a page nor a cache folder, and no empty preview window
        // opens.
        QVERIFY(!QFileInfo::exists(vx::UserCacheFolder()));
        QVERIFY(control("ScrollBox1")->isHidden());
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(OutputTest)
#include "tst_output.moc"
