/*
 * Checks how IniFile parses, edits and writes settings text, and how it behaves with files it
 * cannot read or write. The IniText tests stay in memory, going from Parse through an edit to
 * toBytes and often parsing the result once more. The IniStore tests go through a temporary
 * folder: they put raw bytes on disk, Load them, change values and save. An edit lives only in the
 * IniFile until save, so these tests compare the exact bytes on disk with the old or the new text.
 * Tests of failing saves also require that what was on disk stays as it was.
 */
#include "app/inistore.h"

#include "tests/support/ci_skip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace vx {
namespace {

// Each test gets a fresh fixture, so files and permissions left by one test cannot reach the next.
class IniStore : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a folder to
    // write in.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path(const QString& name = QStringLiteral("Vexalor.ini")) const {
        return dir_.filePath(name);
    }
    // Opening with WriteOnly empties an existing file, which lets a loop reuse one path for
    // several contents. A failed ASSERT leaves only this helper: the test is marked as failed but
    // its body goes on.
    static void write(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // A negative max reads the whole file. A file that cannot be opened gives a marker text
    // instead of a failure here, so the comparison in the calling test fails and shows it.
    static QByteArray read(const QString& p, qint64 max = -1) {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return "<unreadable>";
        return max < 0 ? f.readAll() : f.read(max);
    }
    // Whether the file at p, once made read-only, really refuses writing: it
    // does not for root.
    static bool permissionsEnforced(const QString& p) {
        // Append keeps the open from emptying the file. Where the rights do not hold, the open
        // succeeds and the content must still be there.
        QFile f(p);
        return !f.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    // The message names the file, then says why on a line of its own.
    static bool IsWriteError(const QString& error, const QString& p) {
        // Only the start of the message is compared, because the reason after it depends on the
        // system and on the kind of failure.
        return error.startsWith(QStringLiteral("Impossible d'écrire dans ") +
                                QFileInfo(p).absoluteFilePath() + QStringLiteral("\nRaison : "));
    }

    // Deletes the folder and its content when the fixture is destroyed, which needs the folder to
    // be writable again by then.
    QTemporaryDir dir_;
};

// Found by fuzzing: a file cut right after the carriage return of its last
// line read that return as part of the value, and lost it once a line was
// added after it.
TEST(IniText, CarriageReturnEndingTheFileIsALineEnd) {
    IniFile ini = IniFile::Parse("[TfrmVexalor]\r\nedtTitre_Text=Classe 4B\r");
    EXPECT_EQ(ini.value(u"TfrmVexalor", u"edtTitre_Text"), QStringLiteral("Classe 4B"));
    // An unchanged text comes back byte for byte: the lone return is kept and not completed to a
    // CRLF.
    EXPECT_EQ(ini.toBytes(), QByteArray("[TfrmVexalor]\r\nedtTitre_Text=Classe 4B\r"));
    // Adding a section puts text behind the lone return. The second parse shows that the return
    // still ends the old line and that the new section is found.
    ASSERT_TRUE(ini.setValue(u"Autre", u"cle", u"1"));
    const IniFile reread = IniFile::Parse(ini.toBytes());
    EXPECT_EQ(reread.value(u"TfrmVexalor", u"edtTitre_Text"), QStringLiteral("Classe 4B"));
    EXPECT_EQ(reread.value(u"Autre", u"cle"), QStringLiteral("1"));
}

// Fuzzing finding: a last value ending in vertical tabs, a tab and two
// carriage returns read back differently once a section was added after it
// (the stray return became half of a CRLF). Other values ending in a stray
// return, quoted or not, behave the same.
TEST(IniText, StrayCarriageReturnsBeforeTheEndReadTheSameAfterAWrite) {
    const QByteArray inputs[] = {
        QByteArray::fromBase64(
            "JwsLCwsLCwsLCwsLCwsLCwsLCwsLCwsLCwsLCwsLCwsLCwsLCwsLCwsLCwsLCwsLCwsLCwsLCwsBgAoKCgoKCl"
            "tU"
            "ZnJtVmV4YWxvcl0KRm9ybXJlZ1ZlCkYwCmVkdFRpdHJlX1RleHQ9bGEgZm9yCwsLCwkNDQ=="),
        "[TfrmVexalor]\nedtTitre_Text=\"4B\"\r\r",
        "[TfrmVexalor]\nedtTitre_Text=x \r\r\nspSepar_Value=3\r",
    };
    for (const QByteArray& input : inputs) {
        // Percent encoding makes the control bytes of the input visible in a failure message.
        SCOPED_TRACE(input.toPercentEncoding().toStdString());
        const IniFile ini = IniFile::Parse(input);
        // The expected value is whatever the first parse gives, so the test asks only that a write
        // leaves the reading unchanged. The default "?" tells a key that is not found from an
        // empty value.
        const QString before = ini.value(u"TfrmVexalor", u"edtTitre_Text", QStringLiteral("?"));
        IniFile changed = ini;
        ASSERT_TRUE(changed.setValue(u"TfrmVexalor.cb1_Items", u"Item0", u"Calculer"));
        const IniFile reread = IniFile::Parse(changed.toBytes());
        EXPECT_EQ(reread.value(u"TfrmVexalor", u"edtTitre_Text", QStringLiteral("?")), before);
        EXPECT_EQ(reread.value(u"TfrmVexalor.cb1_Items", u"Item0"), QStringLiteral("Calculer"));
    }
}

TEST(IniText, ReplaceSectionWritesTheListAnewAtTheEnd) {
    IniFile ini = IniFile::Parse("[L]\nCount=9\nItem0=old\n[TfrmVexalor]\nk=1\n[l]\nItem5=twice\n");
    // Section names match without regard to case, so both [L] and [l] go, with Item5. The value
    // "quoted" is written with a second pair of quotes because reading takes one pair off. The
    // entry bad=key is left out, since its name would be split at the "=".
    ini.replaceSection(u"L", {{QStringLiteral("Count"), QStringLiteral("2")},
                              {QStringLiteral("Item0"), QStringLiteral("\"quoted\"")},
                              {QStringLiteral("Item1"), QStringLiteral("a=b")},
                              {QStringLiteral("bad=key"), QStringLiteral("x")}});
    EXPECT_EQ(ini.toBytes(),
              QByteArray("[TfrmVexalor]\nk=1\n\n[L]\nCount=2\nItem0=\"\"quoted\"\"\nItem1=a=b\n"));
    // The keys of the hash are in lower case: Item0 is found as item0.
    const QHash<QString, QString> values = IniFile::Parse(ini.toBytes()).values(u"l");
    EXPECT_EQ(values.size(), 3);
    EXPECT_EQ(values.value(QStringLiteral("item0")), QStringLiteral("\"quoted\""));
    // An empty list removes the section with its heading. The blank line that stood before it
    // stays.
    ini.replaceSection(u"L", {});
    EXPECT_EQ(ini.toBytes(), QByteArray("[TfrmVexalor]\nk=1\n\n"));
}

TEST(IniText, ValuesOfASectionReadAsValueDoes) {
    // Key and key are one key, so with other the section has two entries, and the commented line
    // adds none. For the duplicate, values() must pick the same line as value() does.
    const IniFile ini =
        IniFile::Parse("[S]\n Key = 'x' \nkey=second\nother=  y\r\n; k=comment\n[T]\nz=1\n");
    const QHash<QString, QString> values = ini.values(u"s");
    EXPECT_EQ(values.size(), 2);
    EXPECT_EQ(values.value(QStringLiteral("key")), ini.value(u"S", u"KEY"));
    EXPECT_EQ(values.value(QStringLiteral("other")), QStringLiteral("y"));
    EXPECT_TRUE(ini.values(u"none").isEmpty());
}

TEST_F(IniStore, FirstWriteCreatesBothSectionsInWriteOrder) {
    // The preset text shows whether Load touched the error at all; an empty string could not tell
    // that from a cleared one.
    QString error = QStringLiteral("unset");
    IniFile ini = IniFile::Load(path(), &error);
    EXPECT_EQ(error, QStringLiteral("unset")); // a missing file is no error
    EXPECT_FALSE(ini.readFailed());
    EXPECT_EQ(ini.value(u"TfrmVexalor", u"spMaxQuest_Value", QStringLiteral("20")), u"20");

    ini.setValue(u"TfrmVexalor", u"FormVersion", u"0");
    ini.setValue(u"TfrmVexalor", u"spMaxQuest_Value", u"12");
    // Erasing a section that does not exist yet does nothing, so the same sequence of calls serves
    // for the first save and for later ones.
    ini.eraseSection(u"TfrmVexalor.cb1_Items");
    ini.setValue(u"TfrmVexalor.cb1_Items", u"Count", u"2");
    ini.setValue(u"TfrmVexalor.cb1_Items", u"Item0", u"Calculer");
    ini.setValue(u"TfrmVexalor.cb1_Items", u"Item1", u"Écrire");
    // Set after the second section was begun, yet the key lands at the end of its own section, as
    // the expected bytes show.
    ini.setValue(u"TfrmVexalor", u"cb1_Text", u"Calculer");
    ASSERT_TRUE(ini.save(&error)) << error.toStdString();

    // The literal is split after \x89 because a hex escape takes in every hex digit that follows,
    // and the c of "crire" is one.
    EXPECT_EQ(read(path()), QByteArray("[TfrmVexalor]\n"
                                       "FormVersion=0\n"
                                       "spMaxQuest_Value=12\n"
                                       "cb1_Text=Calculer\n"
                                       "\n"
                                       "[TfrmVexalor.cb1_Items]\n"
                                       "Count=2\n"
                                       "Item0=Calculer\n"
                                       "Item1=\xC3\x89"
                                       "crire\n"));
    const IniFile again = IniFile::Load(path());
    EXPECT_EQ(again.value(u"TfrmVexalor.cb1_Items", u"Item1"), u"Écrire");
    EXPECT_EQ(again.value(u"TfrmVexalor", u"cb1_Text"), u"Calculer");

    // Writing the same settings again gives the same file.
    IniFile third = IniFile::Load(path());
    third.setValue(u"TfrmVexalor", u"FormVersion", u"0");
    // The list is the last section, so it is removed and added again at the same place. The blank
    // line before it must not be doubled, or the file would grow with each save.
    third.eraseSection(u"TfrmVexalor.cb1_Items");
    third.setValue(u"TfrmVexalor.cb1_Items", u"Count", u"2");
    third.setValue(u"TfrmVexalor.cb1_Items", u"Item0", u"Calculer");
    third.setValue(u"TfrmVexalor.cb1_Items", u"Item1", u"Écrire");
    EXPECT_EQ(third.toBytes(), read(path()));
}

TEST_F(IniStore, UpdatesInPlaceAndKeepsEverythingElse) {
    // The text mixes case, blanks, comments and blank lines, and its last line has no line end, to
    // show what an edit leaves alone.
    write(path(), "; settings\r\n"
                  "[Other]\r\n"
                  "x=1\r\n"
                  "\r\n"
                  "  [ TfrmVexalor ]  \r\n"
                  "spMaxQuest_Value = 20\r\n"
                  "; note\r\n"
                  "Flags=0\r\n"
                  "\r\n"
                  "\r\n"
                  "[Last]\r\n"
                  "y=2");
    IniFile ini = IniFile::Load(path());
    // Names are trimmed and compared without case. Only the value is replaced: the file keeps its
    // own spelling of the key and the blanks around "=".
    ini.setValue(u"tfrmvexalor", u" SPMAXQUEST_VALUE ", u"12");
    // A new key goes after the last line of the section that is not blank, so the two blank lines
    // still separate it from [Last].
    ini.setValue(u"TfrmVexalor", u"cb1_Text", u"Calculer");
    // The line y=2 first gets the missing line end; otherwise the new key would run on as part of
    // its value. Added lines use CRLF like the rest of the file.
    ini.setValue(u"LAST", u"z", u"3");
    ini.setValue(u"New", u"k", u"v");
    QString error;
    ASSERT_TRUE(ini.save(&error)) << error.toStdString();
    EXPECT_EQ(read(path()), QByteArray("; settings\r\n"
                                       "[Other]\r\n"
                                       "x=1\r\n"
                                       "\r\n"
                                       "  [ TfrmVexalor ]  \r\n"
                                       "spMaxQuest_Value = 12\r\n"
                                       "; note\r\n"
                                       "Flags=0\r\n"
                                       "cb1_Text=Calculer\r\n"
                                       "\r\n"
                                       "\r\n"
                                       "[Last]\r\n"
                                       "y=2\r\n"
                                       "z=3\r\n"
                                       "\r\n"
                                       "[New]\r\n"
                                       "k=v\r\n"));
}

TEST_F(IniStore, ReadsValuesByTheProfileRules) {
    struct Case {
        const char* line;
        const char* key;
        const char* expected;
    };
    // Blanks around a value are dropped first, then one pair of matching quotes. So ""twice""
    // keeps its inner pair, "mixed' has no matching pair, and a single quote mark is too short to
    // be one. Only the first "=" splits the line, so k=a=b gives a=b.
    const Case cases[] = {
        {"k=  plain \t", "k", "plain"},
        {"  Key\t= spaced key ", "KEY", "spaced key"},
        {"k=\"quoted\"", "k", "quoted"},
        {"k='single'", "k", "single"},
        {"k=  \"blanks outside\"  ", "k", "blanks outside"},
        {"k=\" blanks inside \"", "k", " blanks inside "},
        {"k=\"\"twice\"\"", "k", "\"twice\""},
        {"k=\"mixed'", "k", "\"mixed'"},
        {"k=\"", "k", "\""},
        {"k=\"\"", "k", ""},
        {"k=a=b", "k", "a=b"},
        {"k=", "k", ""},
        {"K=\xC3\xA9t\xC3\xA9", "k", "été"},
        {"k", "k", "<default>"},           // no "=": not a key
        {";k=comment", ";k", "<default>"}, // a comment is never a key
    };
    for (const Case& c : cases) {
        // The k in [T] catches a search that runs past the end of [S]: it would return "wrong
        // section" instead of the default.
        write(path(), QByteArray("[S]\nother=1\n") + c.line + "\n[T]\nk=wrong section\n");
        const IniFile ini = IniFile::Load(path());
        EXPECT_EQ(ini.value(u"s", QString::fromUtf8(c.key), QStringLiteral("<default>")),
                  QString::fromUtf8(c.expected))
            << c.line;
    }
}

TEST_F(IniStore, WrittenValuesReadBackUnchanged) {
    struct Case {
        QString written;
        QString readBack;
    };
    // The two texts differ where a value cannot survive on one line: outer blanks are lost, and
    // CRLF, LF or CR each become one space. Blanks around a value in matching quotes, as in the
    // padded case, are kept.
    const Case cases[] = {
        {QStringLiteral("\"Calculer les puissances\""),
         QStringLiteral("\"Calculer les puissances\"")},
        {QStringLiteral("'x'"), QStringLiteral("'x'")},
        {QStringLiteral("\"lone"), QStringLiteral("\"lone")},
        {QStringLiteral("lone\""), QStringLiteral("lone\"")},
        {QStringLiteral("\""), QStringLiteral("\"")},
        {QStringLiteral("''"), QStringLiteral("''")},
        {QStringLiteral("\"a' "), QStringLiteral("\"a'")},
        {QStringLiteral("  \"padded\" "), QStringLiteral("  \"padded\" ")},
        {QStringLiteral("Nom :     Prénom :     Classe :"),
         QStringLiteral("Nom :     Prénom :     Classe :")},
        {QStringLiteral("  trimmed\t"), QStringLiteral("trimmed")},
        {QStringLiteral("a=b;c [d]"), QStringLiteral("a=b;c [d]")},
        {QStringLiteral("é € 😀 α"), QStringLiteral("é € 😀 α")},
        {QStringLiteral("two\r\nlines\nand\rmore"), QStringLiteral("two lines and more")},
        {QString(), QString()},
    };
    IniFile ini = IniFile::Load(path());
    int n = 0;
    for (const Case& c : cases)
        ASSERT_TRUE(ini.setValue(u"S", QStringLiteral("k%1").arg(n++), c.written));
    ASSERT_TRUE(ini.save());

    const IniFile again = IniFile::Load(path());
    // The second loop must count from 0 in the same order, as the number alone links a case to its
    // key.
    n = 0;
    for (const Case& c : cases)
        EXPECT_EQ(again.value(u"S", QStringLiteral("k%1").arg(n++), QStringLiteral("<default>")),
                  c.readBack)
            << c.written.toStdString();
    // One line per key: no line break got into the file.
    EXPECT_EQ(read(path()).count('\n'), 1 + std::size(cases));
}

TEST_F(IniStore, ValuesAreReadAtMost2047CharactersLong) {
    const QString longText(3000, u'a');
    // An emoji takes two UTF-16 units but counts as one character here. 2046 letters and one emoji
    // make 2047, so the second emoji is dropped whole and no pair is cut in half.
    const QString pairs = QString(2046, u'b') + QStringLiteral("😀😀");
    IniFile ini = IniFile::Load(path());
    ini.setValue(u"S", u"long", longText);
    ini.setValue(u"S", u"pairs", pairs);
    ini.setValue(u"S", u"quoted", u'"' + longText + u'"');
    ASSERT_TRUE(ini.save());
    EXPECT_TRUE(read(path()).contains(longText.toUtf8())); // written whole

    const IniFile again = IniFile::Load(path());
    EXPECT_EQ(again.value(u"S", u"long"), QString(2047, u'a'));
    EXPECT_EQ(again.value(u"S", u"pairs"), QString(2046, u'b') + QStringLiteral("😀"));
    // The value's own opening quote counts towards the limit: 1 + 2046 = 2047. Its closing quote
    // is lost with the rest.
    EXPECT_EQ(again.value(u"S", u"quoted"), u'"' + QString(2046, u'a'));
}

TEST_F(IniStore, EraseSectionRemovesEveryCopyAndOnlyThem) {
    write(path(), "[A]\n"
                  "a=1\n"
                  "[L]\n"
                  "; items\n"
                  "Count=1\n"
                  "Item0=x\n"
                  "\n"
                  "[B]\n"
                  "b=2\n"
                  "[l]\n"
                  "Count=9\n");
    IniFile ini = IniFile::Load(path());
    ini.eraseSection(u"Nowhere");
    // The trimmed name matches [L] and [l] alike. Everything up to the next heading goes with
    // them, comments and blank lines included.
    ini.eraseSection(u" l ");
    EXPECT_EQ(ini.toBytes(), QByteArray("[A]\na=1\n[B]\nb=2\n"));
    EXPECT_EQ(ini.value(u"L", u"Count", QStringLiteral("0")), u"0");
    ini.setValue(u"L", u"Count", u"2");
    EXPECT_EQ(ini.toBytes(), QByteArray("[A]\na=1\n[B]\nb=2\n\n[L]\nCount=2\n"));
}

TEST_F(IniStore, ReadsWindows1252AndWritesUtf8) {
    // A lone \xE9 before a letter is not valid UTF-8, so the text is read as Windows-1252, where
    // \x80 is the euro sign.
    write(path(), "[S]\r\nk=Pr\xE9nom \x80\r\n");
    IniFile ini = IniFile::Load(path());
    EXPECT_EQ(ini.value(u"S", u"k"), u"Prénom €");
    ini.setValue(u"S", u"j", u"Élève");
    ASSERT_TRUE(ini.save());
    // The whole file changes encoding, including the line that was not edited; a mix of both
    // encodings could not be read back.
    EXPECT_EQ(read(path()),
              QByteArray("[S]\r\nk=Pr\xC3\xA9nom \xE2\x82\xAC\r\nj=\xC3\x89l\xC3\xA8ve\r\n"));
    EXPECT_EQ(IniFile::Load(path()).value(u"S", u"k"), u"Prénom €");
}

TEST_F(IniStore, KeepsAByteOrderMark) {
    // The mark must not hide the heading that follows it, and it must come out again exactly once.
    write(path(), "\xEF\xBB\xBF[S]\nk=\xC3\xA9\n");
    IniFile ini = IniFile::Load(path());
    EXPECT_EQ(ini.value(u"S", u"k"), u"é");
    ini.setValue(u"S", u"k", u"è");
    EXPECT_EQ(ini.toBytes(), QByteArray("\xEF\xBB\xBF[S]\nk=\xC3\xA8\n"));
}

TEST_F(IniStore, RefusesNamesThatCannotBeWrittenAsOneLine) {
    // Written as they are, these names would read back as something else: "=" ends a key early,
    // ";" starts a comment, "[" starts a heading, "]" ends one, and a line break starts a new
    // line.
    const std::pair<QString, QString> bad[] = {
        {QStringLiteral("S"), QString()},
        {QStringLiteral("S"), QStringLiteral("  ")},
        {QStringLiteral("S"), QStringLiteral("a=b")},
        {QStringLiteral("S"), QStringLiteral(";a")},
        {QStringLiteral("S"), QStringLiteral("[a]")},
        {QStringLiteral("S"), QStringLiteral("a\nb")},
        {QStringLiteral("S]"), QStringLiteral("k")},
        {QStringLiteral("S\r\nT"), QStringLiteral("k")},
    };
    IniFile ini = IniFile::Load(path());
    for (const auto& [section, key] : bad)
        EXPECT_FALSE(ini.setValue(section, key, u"v"))
            << section.toStdString() << "/" << key.toStdString();
    // A refused key leaves nothing behind, not even the heading of its section.
    EXPECT_TRUE(ini.toBytes().isEmpty());
}

TEST_F(IniStore, SaveFailsClearlyWhenTheFolderIsAFile) {
    // A regular file stands where the path needs a folder, so the settings file cannot be created,
    // whatever rights the user has.
    write(path(QStringLiteral("file")), "not a folder");
    const QString p = path(QStringLiteral("file/Vexalor.ini"));
    IniFile ini = IniFile::Load(p);
    ini.setValue(u"S", u"k", u"v");
    QString error;
    QString reason;
    EXPECT_FALSE(ini.save(&error, &reason));
    EXPECT_TRUE(IsWriteError(error, p)) << error.toStdString();
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(read(path(QStringLiteral("file"))), QByteArray("not a folder"));

    // Cleared so that the message of the first failure cannot satisfy the check on WriteValue.
    error.clear();
    EXPECT_FALSE(IniFile::WriteValue(p, u"S", u"k", u"v", &error));
    EXPECT_TRUE(IsWriteError(error, p)) << error.toStdString();
}

TEST_F(IniStore, SaveFailsAndKeepsTheFileWhenItIsWriteProtected) {
    const QByteArray old = "[S]\nk=old\n";
    write(path(), old);
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup));
    // A user whom the rights do not bind, such as root, would save without error, so the rest
    // cannot be tested there.
    if (!permissionsEnforced(path()))
        VX_GTEST_NEEDS_PERMISSIONS();

    IniFile ini = IniFile::Load(path());
    EXPECT_EQ(ini.value(u"S", u"k"), u"old"); // the values are still read
    ini.setValue(u"S", u"k", u"new");
    QString error;
    EXPECT_FALSE(ini.save(&error));
    EXPECT_TRUE(IsWriteError(error, path())) << error.toStdString();
    EXPECT_FALSE(IniFile::WriteValue(path(), u"S", u"k", u"new"));
    EXPECT_EQ(read(path()), old);
}

TEST_F(IniStore, SaveFailsAndKeepsTheFileInAReadOnlyFolder) {
    const QByteArray old = "[S]\nk=old\n";
    write(path(), old);
    const auto folderRights = QFile::permissions(dir_.path());
    // The file itself stays writable and only its folder refuses new entries. The save must fail
    // even so, with the old content intact.
    ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner));
    // Tries to create a new file, which is the very thing the folder should refuse.
    const bool enforced = !QFile(path(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
    IniFile ini = IniFile::Load(path());
    ini.setValue(u"S", u"k", u"new");
    QString error;
    // The result is stored and checked later, because the rights must be restored before anything
    // can leave the test; otherwise the folder could not be deleted.
    const bool saved = enforced && ini.save(&error);
    QFile::setPermissions(dir_.path(), folderRights);
    if (!enforced)
        VX_GTEST_NEEDS_PERMISSIONS();

    EXPECT_FALSE(saved);
    EXPECT_TRUE(IsWriteError(error, path())) << error.toStdString();
    EXPECT_EQ(read(path()), old);
}

TEST_F(IniStore, UnreadableFileReadsAsEmptyAndIsNotOverwritten) {
    write(path(), "[S]\nk=secret\n");
    // The file can be written but not read. Opening it for writing would work, so the refusal has
    // to come from the failed load: saving would replace values that were never seen.
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::WriteOwner));
    {
        QFile probe(path());
        if (probe.open(QIODevice::ReadOnly))
            VX_GTEST_NEEDS_PERMISSIONS();
    }
    QString error;
    IniFile ini = IniFile::Load(path(), &error);
    EXPECT_TRUE(ini.readFailed());
    EXPECT_TRUE(error.contains(QFileInfo(path()).absoluteFilePath()));
    EXPECT_EQ(ini.value(u"S", u"k", QStringLiteral("default")), u"default");
    ini.setValue(u"S", u"k", u"new");
    EXPECT_FALSE(ini.save(&error));
    EXPECT_TRUE(IsWriteError(error, path())) << error.toStdString();
    // Reading must be allowed again before the content can be compared.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(read(path()), QByteArray("[S]\nk=secret\n"));
}

// Files that are not a settings file are read as empty with an error, and
// never written over.
TEST_F(IniStore, ForeignFilesAreNeitherLoadedNorReplaced) {
    // make creates the foreign object at the path it is given; what names the case in failure
    // messages.
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
    };
    // Three of the files begin with a valid section holding k, so a partial load would show up as
    // a value other than the default. The binary text needs its length of 12, or it would end at
    // the zero byte. The "just too large" file exceeds the limit by the 7 bytes around its value.
    const Case cases[] = {
        {"binary", [](const QString& p) { write(p, QByteArray("[S]\nk=v\n\0\x01\xFF\xFE", 12)); }},
        {"100 MB",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(f.write("[S]\nk=v\n") > 0);
             ASSERT_TRUE(f.resize(qint64(100) * 1024 * 1024)); // sparse: quick to make
         }},
        {"just too large",
         [](const QString& p) {
             write(p, "[S]\nk=" + QByteArray(IniFile::kMaxFileBytes, 'x') + "\n");
         }},
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }},
#ifdef Q_OS_UNIX
        {"pipe",
         [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
#endif
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString p = path(QStringLiteral("foreign%1.ini").arg(n++));
        c.make(p);
        const QFileInfo before(p);
        // Only regular files are read: opening a pipe with no writer would block. The first 64
        // bytes are enough to notice an overwrite without reading 100 MB.
        const QByteArray head = before.isFile() ? read(p, 64) : QByteArray();

        QString error;
        IniFile ini = IniFile::Load(p, &error);
        EXPECT_TRUE(ini.readFailed());
        EXPECT_TRUE(error.contains(QFileInfo(p).absoluteFilePath())) << error.toStdString();
        EXPECT_EQ(ini.value(u"S", u"k", QStringLiteral("default")), u"default");

        ini.setValue(u"S", u"k", u"new");
        EXPECT_FALSE(ini.save(&error));
        EXPECT_TRUE(IsWriteError(error, p)) << error.toStdString();
        // A new QFileInfo is needed, as the first one may answer from what it has cached.
        const QFileInfo after(p);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.isFile(), before.isFile());
        if (after.isFile()) {
            EXPECT_EQ(read(p, 64), head);
        }
    }
}

TEST_F(IniStore, MegabyteLineIsReadCutAndKeptWhole) {
    const QByteArray line = "big=" + QByteArray(1024 * 1024, 'x');
    write(path(), "[S]\n" + line + "\nk=1\n");
    IniFile ini = IniFile::Load(path());
    EXPECT_FALSE(ini.readFailed());
    // The limit cuts the value that is returned, not the stored line. Saving a change to another
    // key must therefore write the full megabyte back.
    EXPECT_EQ(ini.value(u"S", u"big"), QString(IniFile::kMaxValueChars, u'x'));
    ini.setValue(u"S", u"k", u"2");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read(path()), "[S]\n" + line + "\nk=2\n");
}

TEST_F(IniStore, SaveRefusesATextTooLargeToBeReadBack) {
    write(path(), "[S]\nk=old\n");
    IniFile ini = IniFile::Load(path());
    // The value alone has the size limit, so heading and key push the text over it. The edit is
    // accepted in memory and save refuses it, since Load would reject the file next time.
    ini.setValue(u"S", u"k", QString(IniFile::kMaxFileBytes, u'x'));
    QString error;
    EXPECT_FALSE(ini.save(&error));
    EXPECT_TRUE(IsWriteError(error, path())) << error.toStdString();
    EXPECT_EQ(read(path()), QByteArray("[S]\nk=old\n"));
}

} // namespace
} // namespace vx
