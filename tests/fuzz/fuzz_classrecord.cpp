// A class's file, read back from the user's data folder, takes any bytes:
// it is a record or it is refused, never a crash; a record written again
// reads back as the same record.
#include "app/classstore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString why;
    const std::optional<vx::ClassRecord> record = vx::ClassRecordOfText(bytes, &why);
    if (!record) {
        if (why.isEmpty())
            std::abort();
        return 0;
    }
    const QByteArray text = vx::ClassRecordText(*record);
    const std::optional<vx::ClassRecord> again = vx::ClassRecordOfText(text);
    if (!again || vx::ClassRecordText(*again) != text)
        std::abort();
    if (again->className != record->className || again->set.copies != record->set.copies)
        std::abort();
    return 0;
}
