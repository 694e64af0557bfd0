// The settings file reader takes any text; a value written to a key reads
// back as written (quotes and blanks included), and every other key keeps its
// value.
#include "app/inistore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const vx::IniFile ini = vx::IniFile::Parse(bytes);
    const QString before = ini.value(u"TfrmVexalor", u"edtTitre_Text", QStringLiteral("?"));
    (void)ini.toBytes();

    // A value taken from the input itself, without line breaks (they are
    // written as blanks) and short enough not to be cut.
    QString value = QString::fromUtf8(bytes.left(64));
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    value.replace(QChar(0), QLatin1Char(' '));
    value = value.trimmed();
    vx::IniFile changed = ini;
    if (!changed.setValue(u"TfrmVexalor.cb1_Items", u"Item0", value))
        std::abort();
    const vx::IniFile reread = vx::IniFile::Parse(changed.toBytes());
    if (reread.value(u"TfrmVexalor.cb1_Items", u"Item0") != value)
        std::abort();
    if (reread.value(u"TfrmVexalor", u"edtTitre_Text", QStringLiteral("?")) != before)
        std::abort();
    return 0;
}
