/*
 * Turns sheet markup from standard input into an RTF document on standard output, as a filter
 * whose one option is help. RunRtf refuses any other argument, reads the whole input, checks the
 * read and then the UTF-8, and converts last, so no RTF is written for input that was cut short or
 * malformed. Complaints go to standard error, which keeps them out of a redirected document.
 */
#include "cli/commands.h"

#include "markup/markup.h"
#include "toolkit/text.h"

#include <cstdio>

#include <string>
#include <sys/stat.h>

namespace vx::cli {

void Complain(const QString& message) {
    std::fprintf(stderr, "vexalor-cli: %s\n", message.toLocal8Bit().constData());
}

namespace {

const char kRtfUsage[] =
    "Usage: vexalor-cli rtf < sheet.txt > sheet.rtf\n"
    "\n"
    "Reads sheet markup as UTF-8 on standard input and writes the RTF document\n"
    "(Windows-1252 with \\uN escapes) on standard output.\n";

std::string ReadAll(std::FILE* in) {
    std::string data;
    // A file given as input is read in one piece of its own size.
    struct stat st {};
    if (::fstat(::fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    std::size_t n;
    // fread gives zero both at the end of the input and on an error, so the caller has to ask
    // ferror afterwards.
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        data.append(buf, n);
    return data;
}

} // namespace

int RunRtf(const QStringList& args) {
    for (const QString& arg : args) {
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            std::fputs(kRtfUsage, stdout);
            return kExitOk;
        }
        Complain(QStringLiteral("rtf: unexpected argument '%1'; rtf takes no arguments and reads "
                                "standard input")
                     .arg(arg));
        return kExitUsage;
    }
    const std::string markup = ReadAll(stdin);
    if (std::ferror(stdin)) {
        Complain(QStringLiteral("rtf: cannot read standard input"));
        return kExitFailure;
    }
    if (const auto bad = FirstInvalidUtf8(markup)) {
        Complain(QStringLiteral("rtf: standard input is not valid UTF-8 (byte offset %1)")
                     .arg(static_cast<qulonglong>(*bad)));
        return kExitUsage;
    }
    const std::string rtf = MarkupToRtf(markup);
    // Buffered bytes may fail only when flushed, on a full disk for instance, so success needs
    // both calls.
    if (std::fwrite(rtf.data(), 1, rtf.size(), stdout) != rtf.size() || std::fflush(stdout) != 0) {
        Complain(QStringLiteral("rtf: cannot write standard output"));
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace vx::cli
