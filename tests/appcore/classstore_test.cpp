/*
 * Checks the text format that keeps one class's pupils and written test, the file names made from
 * class names, and the store that saves, loads, forgets and searches those files. The text tests
 * turn records into bytes and back, then feed malformed bytes and expect a refusal with a reason.
 * The store tests work in a temporary directory and look at the disk directly, so modes, leftovers
 * and set-aside files are checked apart from what the store reports. Both groups share one sample
 * record, whose codes must come from the sections it holds, because reading refuses a copy made
 * for other sections.
 */
#include "app/classstore.h"
#include "output/utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vx {
namespace {

// The first section leaves its level and quarters at their defaults, which the expected text shows
// as 2 and 4. The second sets both and has an instruction with a semicolon, the character that
// also separates the fields of its line.
std::vector<TestSection> TwoSections() {
    TestSection powers;
    powers.kind = Kind::Puiss1;
    powers.questions = 4;
    TestSection rules;
    rules.kind = Kind::Regles;
    rules.level = kLevelEasy;
    rules.questions = 3;
    rules.quarters = 6;
    rules.instruction = "Écrire; en une seule puissance";
    return {powers, rules};
}

// For the same sections the digits alone tell two codes apart, so a test can make codes that
// match, clash or belong to nobody.
std::string CodeOf(const std::vector<TestSection>& sections, const char* digits) {
    return TestReference(sections, digits);
}

// A class of three pupils with a set written, one copy adapted.
ClassRecord ThreePupils() {
    ClassRecord r;
    r.className = "4e B";
    // The names hold what the line format itself uses: an empty line, a semicolon, an equals sign
    // and a final backslash.
    r.list = QStringLiteral("Zoé Martin\n\nÉmile; Durand\nLi=Wei\\");
    r.set.texts.sections = TwoSections();
    // The text has a single classe line for both class names, so they must agree here or the
    // record read back would differ from this one.
    r.set.texts.header.className = r.className;
    r.set.texts.header.title = "Contrôle n°3";
    r.set.texts.header.date = "jeudi 17 décembre";
    r.set.texts.header.duration = "30 min";
    r.set.texts.header.scale = 20;
    r.set.large = true;
    const auto sections = TwoSections();
    // The third value is the copy's adaptation. Left at its default it is written 0;100, while
    // {true, 75} is written 1;75.
    r.set.copies = {{"Zoé Martin", CodeOf(sections, "070319"), {}},
                    {"Émile; Durand", CodeOf(sections, "123456"), {true, 75}},
                    {"Li=Wei\\", CodeOf(sections, "000001"), {false, 50}}};
    return r;
}

// Stops at the first zero byte, so text with a NUL inside has to be built with an explicit length
// instead.
QByteArray Bytes(const char* text) {
    return QByteArray(text);
}

// Compares field by field with EXPECT, so one run reports each field that differs instead of
// stopping at the first.
void ExpectSame(const ClassRecord& a, const ClassRecord& b) {
    EXPECT_EQ(a.className, b.className);
    EXPECT_EQ(a.list, b.list);
    EXPECT_EQ(a.set.texts.sections, b.set.texts.sections);
    EXPECT_EQ(a.set.texts.header, b.set.texts.header);
    EXPECT_EQ(a.set.large, b.set.large);
    EXPECT_EQ(a.set.copies, b.set.copies);
}

// The file's text is the documented one, line for line, and reads back as
// the record it came from, whatever the names hold.
TEST(ClassRecordText, IsTheDocumentedFormatAndReadsBack) {
    const ClassRecord record = ThreePupils();
    const QByteArray text = ClassRecordText(record);
    const QString zoe = FromUtf8(record.set.copies[0].ref);
    // An exercice line reads kind, level, questions, quarters, instruction: the second section
    // gives regles;1;3;6 and then its text. Free text comes last on exercice and copie lines, so
    // its semicolons stand unescaped, as does the equals sign after the first. A backslash is
    // doubled, or it would start an escape on reading.
    EXPECT_EQ(
        QString::fromUtf8(text),
        QStringLiteral("Vexalor classe 1\n"
                       "classe=4e B\n"
                       "liste=Zoé Martin\n"
                       "liste=\n"
                       "liste=Émile; Durand\n"
                       "liste=Li=Wei\\\\\n"
                       "titre=Contrôle n°3\n"
                       "date=jeudi 17 décembre\n"
                       "durée=30 min\n"
                       "calculatrice=non\n"
                       "sur=20\n"
                       "gros=oui\n"
                       "exercice=puiss1;2;4;4;\n"
                       "exercice=regles;1;3;6;Écrire; en une seule puissance\n"
                       "copie=%1;0;100;Zoé Martin\n"
                       "copie=%2;1;75;Émile; Durand\n"
                       "copie=%3;0;50;Li=Wei\\\\\n")
            .arg(zoe, FromUtf8(record.set.copies[1].ref), FromUtf8(record.set.copies[2].ref)));

    const std::vector<ClassRecord> records = [] {
        ClassRecord noClass;
        // The carriage return and the tab must both survive, although the file is cut into lines.
        // This record also has no class name, sections or copies.
        noClass.list = QStringLiteral("Ana\r\nBruno\tB.");
        ClassRecord onlySet = ThreePupils();
        // Both names are cleared together because one line of the file feeds them both.
        onlySet.className.clear();
        onlySet.set.texts.header.className.clear();
        onlySet.list.clear();
        return std::vector{ThreePupils(), noClass, onlySet};
    }();
    for (const ClassRecord& r : records) {
        QString why;
        const std::optional<ClassRecord> back = ClassRecordOfText(ClassRecordText(r), &why);
        // Stops the test here on a refusal, since the next line dereferences the result.
        ASSERT_TRUE(back) << why.toStdString();
        ExpectSame(*back, r);
    }
}

// Whatever is not such a file is refused as a whole, saying why.
TEST(ClassRecordText, RefusesWhatIsNoRecord) {
    // Made from sections that have an instruction, yet it fits the two lines below that have none,
    // because a code does not depend on the instruction. The copies tried with it are thus refused
    // for their own fault and not for their sections.
    const std::string code = CodeOf(TwoSections(), "070319");
    const std::string sections = "exercice=puiss1;2;4;4;\nexercice=regles;1;3;6;\n";
    const auto withCopy = [&](const std::string& copy) {
        return QByteArray::fromStdString("Vexalor classe 1\nclasse=4B\n" + sections + copy + "\n");
    };
    // Several cases sit just outside a limit: a percentage of 101 or 24, a flag of 2, a name of
    // 101 characters. The case with a NUL passes its length, since Bytes would cut it there and
    // lose the byte under test.
    const QByteArray cases[] = {
        Bytes(""),
        Bytes("[TfrmVexalor]\nFormVersion=1\n"),
        Bytes("Vexalor classe 2\nclasse=4B\n"), // a later version's
        Bytes("Vexalor classe 1\nnom=Ana\n"),   // no such key
        Bytes("Vexalor classe 1\nAna\n"),
        Bytes("Vexalor classe 1\nliste=Ana\\x\n"), // an escape of no meaning
        Bytes("Vexalor classe 1\nliste=Ana\\\n"),
        Bytes("Vexalor classe 1\nliste=Zo\xE9\n"), // not UTF-8
        QByteArray("Vexalor classe 1\nliste=A\0na\n", 27),
        Bytes("Vexalor classe 1\nsur=-1\n"),
        Bytes("Vexalor classe 1\nsur=020\n"),
        Bytes("Vexalor classe 1\ngros=peut-être\n"),
        Bytes("Vexalor classe 1\nexercice=table;2;4;4;\n"),
        withCopy(code), // no name field
        withCopy("copie=" + code + ";2;100;Ana"),
        withCopy("copie=" + code + ";0;101;Ana"),
        withCopy("copie=" + code + ";0;24;Ana"),
        withCopy("copie=P1_070319;0;100;Ana"), // a sheet's code
        withCopy("copie=" + CodeOf({TwoSections()[0]}, "070319") + ";0;100;Ana"),
        withCopy("copie=" + code + ";0;100;" + std::string(101, 'a')),
        // Copies without the sections they are versions of.
        QByteArray::fromStdString("Vexalor classe 1\ncopie=" + code + ";0;100;Ana\n"),
        QByteArray::fromStdString("Vexalor classe 1\n" +
                                  [] {
                                      std::string many;
                                      // The <= makes kMaxSections + 1 lines, one more than a
                                      // record may hold.
                                      for (int i = 0; i <= kMaxSections; ++i)
                                          many += "exercice=puiss1;2;4;4;\n";
                                      return many;
                                  }()),
        QByteArray(1024 * 1024 + 1, 'a'),
    };
    for (const QByteArray& text : cases) {
        // A fresh string for each case, so a reason left by the previous one cannot satisfy the
        // check below. The messages quote 120 bytes at most because the last case is over a
        // megabyte.
        QString why;
        EXPECT_FALSE(ClassRecordOfText(text, &why)) << text.left(120).toStdString();
        EXPECT_FALSE(why.isEmpty()) << text.left(120).toStdString();
    }
}

// One file per class, whose name is safe in any folder and never the same
// for two classes.
TEST(ClassFileName, IsSafeAndOnePerClass) {
    // Outer spaces are dropped and other characters are written as the %XX of their UTF-8 bytes,
    // so é becomes %C3%A9. Dots are encoded too when the name is "..", which would otherwise point
    // to the parent folder. The tilde is encoded because shortened names use a bare one as a
    // separator.
    const std::pair<std::string, QString> cases[] = {
        {"4B", "4B.classe"},
        {"  4e B ", "4e%20B.classe"},
        {"", "sans%20classe.classe"},
        {"   ", "sans%20classe.classe"},
        {"..", "%2E%2E.classe"},
        {"3e/A", "3e%2FA.classe"},
        {"Première~S", "Premi%C3%A8re%7ES.classe"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(ClassFileName(name), file) << name;
    // The two long names share their first 300 characters and differ past the point where the file
    // name is cut.
    const std::string longName(300, 'a');
    const QString a = ClassFileName(longName);
    const QString b = ClassFileName(longName + "b");
    std::string accents;
    for (int i = 0; i < 150; ++i)
        accents += "é";
    // 150 accents of six encoded characters each make 900, far over the limit, so the cut has to
    // fall among the escapes.
    const QString c = ClassFileName(accents);
    for (const QString& name : {a, b, c}) {
        // Many file systems allow 255 bytes for a name, so 210 leaves room for a suffix such as
        // .bad.
        EXPECT_LE(name.toUtf8().size(), 210) << name.toStdString();
        // Cut between two %XX, never inside one.
        const QString head = name.section(QLatin1Char('~'), 0, 0);
        // The head is the part before the tilde. A cut inside a letter would leave something like
        // %C3%A9%C3, which fails the pattern and still holds a percent sign, so both alternatives
        // fail.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^(%C3%A9)+$")).match(head).hasMatch() ||
                    !head.contains(QLatin1Char('%')))
            << name.toStdString();
    }
    // With equal heads, the difference must come from the part after the tilde, which therefore
    // has to depend on the whole name.
    EXPECT_NE(a, b);
}

// A set serves the same sections and the same pupils in the same order.
TEST(SetFits, SameSectionsAndPupilsInOrder) {
    const WrittenSet set = ThreePupils().set;
    const std::vector<std::string> names = {"Zoé Martin", "Émile; Durand", "Li=Wei\\"};
    std::vector<TestSection> otherInstructions = TwoSections();
    otherInstructions[1].instruction.clear();
    std::vector<TestSection> otherPoints = TwoSections();
    // The default is 4 quarters, so this changes the points and nothing else.
    otherPoints[0].quarters = 2;
    EXPECT_TRUE(SetFits(set, TwoSections(), names));
    EXPECT_TRUE(SetFits(set, otherInstructions, names)); // the code holds no text
    EXPECT_FALSE(SetFits(set, otherPoints, names));
    EXPECT_FALSE(SetFits(set, TwoSections(), {names[1], names[0], names[2]}));
    EXPECT_FALSE(SetFits(set, TwoSections(), {names[0], names[1]}));
    // An empty set does not fit even an empty request, so "nothing written yet" is not taken for a
    // set ready to use.
    EXPECT_FALSE(SetFits(WrittenSet{}, {}, {}));
}

// The order of the members matters: the store is built from folder(), which reads dir, so dir must
// be declared first. The classes folder and its parents do not exist at the start, which leaves
// their creation to the first save.
class ClassStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.filePath(QStringLiteral("data/Vexalor/classes")); }
    ClassStore store{folder()};

    // Uses lstat, so a symbolic link would be judged itself and not its target. The mask keeps the
    // setuid, setgid and sticky bits, and -1 for a missing path equals no expected mode.
    static int ModeOf(const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777)
                                                                      : -1;
    }
};

// Kept in a folder and files of the user's alone, read back, forgotten.
TEST_F(ClassStoreTest, KeepsReadsAndForgets) {
    const ClassRecord record = ThreePupils();
    QString error;
    ASSERT_TRUE(store.save(record, &error)) << error.toStdString();
    const QString path = store.pathOf("4e B");
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("4e%20B.classe"));
    EXPECT_EQ(ModeOf(folder()), 0700);
    EXPECT_EQ(ModeOf(path), 0600);
    // The leading space is deliberate: a class is found under its trimmed name.
    ExpectSame(store.load(" 4e B", &error), record);
    EXPECT_TRUE(error.isEmpty());

    // Another class apart; an unknown one is empty.
    ClassRecord other;
    other.className = "3e A";
    other.list = QStringLiteral("Ana");
    ASSERT_TRUE(store.save(other, &error));
    EXPECT_TRUE(store.load("5e C", &error).Empty());
    EXPECT_EQ(store.load("3e A").list, QStringLiteral("Ana"));

    ASSERT_TRUE(store.forget("4e B", &error));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(store.load("4e B").Empty());
    EXPECT_EQ(store.load("3e A").list, QStringLiteral("Ana"));
    // An empty record leaves no file.
    other.list.clear();
    // With its list cleared the record keeps just a class name, which counts as empty, so saving
    // removes the file written earlier.
    ASSERT_TRUE(store.save(other, &error));
    // Hidden files are listed as well, so a temporary file left behind by a save would show.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A folder or a file that others could read is made the user's alone.
TEST_F(ClassStoreTest, NarrowsWiderPermissions) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Set explicitly because the mode mkpath gives depends on the umask of whoever runs the test.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    const QString path = store.pathOf("4e B");
    {
        // The inner scope closes the file, which flushes its text to disk before the mode is
        // changed and the store writes there.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ClassRecordText(ThreePupils()));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    QString error;
    ASSERT_TRUE(store.save(ThreePupils(), &error)) << error.toStdString();
    EXPECT_EQ(ModeOf(folder()), 0700);
    EXPECT_EQ(ModeOf(path), 0600);
}

// A file that is no record is set aside whole, said, and not read again;
// the other classes and the next write are untouched by it.
TEST_F(ClassStoreTest, SetsAsideAFileItCannotRead) {
    QString error;
    ClassRecord other;
    other.className = "3e A";
    other.list = QStringLiteral("Ana");
    ASSERT_TRUE(store.save(other, &error));
    const QString path = store.pathOf("4e B");
    // The length is given because the last three bytes are zero: 8 + 3 = 11. Without it they would
    // be lost, and the check that the whole content is kept would prove less.
    const QByteArray garbage("\x89PNG\r\n\x1a\n\0\0\0", 11);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    const ClassRecord loaded = store.load("4e B", &error);
    EXPECT_TRUE(loaded.Empty());
    EXPECT_TRUE(error.contains(QStringLiteral("4e B"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("mis de côté sous le nom 4e%20B.classe.bad")))
        << error.toStdString();
    QFile aside(path + QStringLiteral(".bad"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), garbage);
    EXPECT_FALSE(QFileInfo::exists(path));
    // Emptied so that the check after the second load sees what that load reports and not the
    // message of the first.
    error.clear();
    EXPECT_TRUE(store.load("4e B", &error).Empty());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(store.load("3e A").list, QStringLiteral("Ana"));
    // Forgetting the class takes the copy set aside too: it holds names.
    ASSERT_TRUE(store.forget("4e B", &error));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bad")));
    EXPECT_EQ(store.load("3e A").list, QStringLiteral("Ana"));
}

// A folder that cannot be made says why, and what was kept stays.
TEST_F(ClassStoreTest, SaysWhyItCannotKeep) {
    QString error;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("data/Vexalor"))));
    {
        // A plain file where the folder should be makes its creation fail even for root, whom
        // permissions would not stop.
        QFile blocker(folder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
    }
    EXPECT_FALSE(store.save(ThreePupils(), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impossible d'écrire dans le dossier ")))
        << error.toStdString();
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
    EXPECT_EQ(blocker.readAll(), QByteArray("not a folder"));
}

// A code typed back finds its pupil, in the class asked first, then in any.
TEST_F(ClassStoreTest, FindsACopyByItsCode) {
    QString error;
    ClassRecord b = ThreePupils();
    ClassRecord a = ThreePupils();
    a.className = "3e A";
    a.set.copies[1].name = "Autre élève";
    // The class 4e B loses its third copy, so that code exists in 3e A alone, while the second
    // code stays in both classes under different names.
    b.set.copies.pop_back();
    ASSERT_TRUE(store.save(a, &error) && store.save(b, &error)) << error.toStdString();
    const std::string shared = a.set.copies[1].ref;
    const std::optional<FoundCopy> inB = store.findCopy(shared, "4e B");
    ASSERT_TRUE(inB);
    EXPECT_EQ(inB->copy.name, "Émile; Durand");
    EXPECT_EQ(inB->copy.adaptation, (TestAdaptation{true, 75}));
    EXPECT_EQ(inB->set.texts.header.title, "Contrôle n°3");
    EXPECT_EQ(store.findCopy(shared, "3e A")->copy.name, "Autre élève");
    const std::optional<FoundCopy> onlyInA = store.findCopy(a.set.copies[2].ref, "4e B");
    ASSERT_TRUE(onlyInA);
    EXPECT_EQ(onlyInA->className, "3e A");
    // The code is well formed for these sections but was given to no copy, so the search through
    // the classes ends with nothing.
    EXPECT_FALSE(store.findCopy(CodeOf(TwoSections(), "999999"), "4e B"));
}

} // namespace
} // namespace vx
