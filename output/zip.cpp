/*
 * Writes and reads whole zip archives held in memory. Writing builds the local records and the
 * central directory side by side, then joins them and closes with the end record. Reading goes the
 * other way: it finds the end record, walks the central directory, and follows each record to its
 * local header and data. Deflate and Inflate handle the raw zlib streams, and Crc covers the
 * unpacked bytes in both directions. Either operation fails as a whole at the first entry it
 * cannot handle.
 */
#include "output/zip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vx {

namespace {

// Written low byte first, so each record begins with the letters PK.
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
// Lengths of the fixed parts of the records, before names, extra fields and comments.
constexpr qsizetype kLocalSize = 30;
constexpr qsizetype kCentralSize = 46;
constexpr qsizetype kEndSize = 22;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// Version 2.0 of the format: what deflate needs, and what every reader reads.
constexpr std::uint16_t kVersion = 20;
// 1 January 1980 at midnight, the first date MS-DOS time can hold.
constexpr std::uint16_t kDosTime = 0;
// The day takes the low 5 bits, the month the next 4 and the years since 1980 the rest, which
// makes 33.
constexpr std::uint16_t kDosDate = (1 << 5) | 1;
constexpr std::uint32_t kMaxSize = std::numeric_limits<std::uint32_t>::max();
// 256 MiB, compared with the size an entry claims before memory is set aside for it.
constexpr qsizetype kMaxEntryBytes = qsizetype{256} << 20;

// Zip fields are little-endian: 0x0201 becomes 01 02.
void Put16(QByteArray& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

void Put32(QByteArray& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xffff));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::uint32_t Crc(const QByteArray& data) {
    uLong crc = crc32(0, Z_NULL, 0);
    const auto* bytes = reinterpret_cast<const Bytef*>(data.constData());
    qsizetype left = data.size();
    while (left > 0) {
        // zlib takes lengths as uInt, which can be narrower than qsizetype, so the data goes in
        // pieces of at most 1 GiB, each continuing the running checksum.
        const auto chunk = static_cast<uInt>(std::min<qsizetype>(left, 1 << 30));
        crc = crc32(crc, bytes, chunk);
        bytes += chunk;
        left -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

// Raw deflate (no zlib header), as zip entries hold it.
bool Deflate(const QByteArray& data, QByteArray* out) {
    z_stream z{};
    // Negative window bits ask zlib for a stream without header or trailer.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // With room for the worst case, one call with Z_FINISH can complete the stream; the buffer is
    // then cut to what was written.
    const uLong bound = deflateBound(&z, static_cast<uLong>(data.size()));
    out->resize(static_cast<qsizetype>(bound));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = static_cast<uInt>(bound);
    const int result = deflate(&z, Z_FINISH);
    out->resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return result == Z_STREAM_END;
}

// Unpacks into a buffer of exactly the size the directory claims, so an entry that holds more
// cannot grow beyond it.
bool Inflate(const char* data, qsizetype size, qsizetype expected, QByteArray* out) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    out->resize(expected);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = static_cast<uInt>(expected);
    int result = inflate(&z, Z_FINISH);
    // An empty entry's stream may be asked for more room it does not need.
    if (result == Z_BUF_ERROR && z.avail_out == 0 && expected == 0) {
        // One spare byte of room lets zlib reach the end of the stream. If that byte gets used,
        // the entry was not empty.
        Bytef spare = 0;
        z.next_out = &spare;
        z.avail_out = 1;
        result = inflate(&z, Z_FINISH);
        if (z.avail_out == 0)
            result = Z_DATA_ERROR; // it had a byte after all
    }
    // The stream must have ended, produced the claimed size and used up all its input. Too little
    // data, too much data or bytes left over all count as failure.
    const bool whole = result == Z_STREAM_END && static_cast<qsizetype>(z.total_out) == expected &&
                       z.avail_in == 0;
    inflateEnd(&z);
    return whole;
}

// Little-endian fields read within the archive's bytes only.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : data_(data) {}

    // Subtracts rather than adds, so large values cannot overflow: with 100 bytes, 20 at position
    // 90 fails because only 10 remain.
    bool has(qsizetype at, qsizetype size) const {
        return at >= 0 && size >= 0 && at <= data_.size() && size <= data_.size() - at;
    }
    // Does not check the range itself: callers establish it first, with has() or the bounds of
    // their loop. Reading as unsigned char keeps bytes from 0x80 up from turning negative.
    std::uint16_t u16(qsizetype at) const {
        const auto* p = reinterpret_cast<const unsigned char*>(data_.constData()) + at;
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::uint32_t u32(qsizetype at) const {
        return u16(at) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    }
    const char* at(qsizetype at) const { return data_.constData() + at; }
    qsizetype size() const { return data_.size(); }

private:
    // Only a reference, so the archive must outlive this object.
    const QByteArray& data_;
};

// Appends entries as it goes and may leave some behind on failure; ReadZip clears them.
bool ReadEntries(const QByteArray& zip, std::vector<ZipEntry>* entries) {
    const Bytes b(zip);
    // The end record: the last one whose comment reaches the end exactly.
    qsizetype end = -1;
    // A comment can be up to 65535 bytes long, which limits how far back to look. An archive
    // shorter than 22 bytes starts below zero and skips the loop.
    for (qsizetype at = b.size() - kEndSize; at >= 0 && at >= b.size() - kEndSize - 0xffff; --at) {
        // Requiring the comment to fill the rest exactly rejects most chance matches of the
        // signature: in 122 bytes without a comment, 100 + 22 + 0 = 122.
        if (b.u32(at) == kEndSignature && at + kEndSize + b.u16(at + 20) == b.size()) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return false;
    const int count = b.u16(end + 10);
    if (b.u16(end + 4) != 0 || b.u16(end + 6) != 0 || b.u16(end + 8) != count)
        return false; // split over several disks
    const qsizetype directorySize = b.u32(end + 12);
    qsizetype at = b.u32(end + 16);
    // The directory has to lie within the archive and finish no later than the end record.
    if (!b.has(at, directorySize) || at + directorySize > end)
        return false;
    const qsizetype directoryEnd = at + directorySize;
    for (int i = 0; i < count; ++i) {
        if (!b.has(at, kCentralSize) || at + kCentralSize > directoryEnd ||
            b.u32(at) != kCentralSignature)
            return false;
        const std::uint16_t flags = b.u16(at + 8);
        const std::uint16_t method = b.u16(at + 10);
        const std::uint32_t crc = b.u32(at + 16);
        const qsizetype packed = b.u32(at + 20);
        const qsizetype size = b.u32(at + 24);
        const qsizetype nameSize = b.u16(at + 28);
        // The variable part after the fixed fields: name, extra field and comment.
        const qsizetype skip = nameSize + b.u16(at + 30) + b.u16(at + 32);
        const qsizetype local = b.u32(at + 42);
        // Bit 0 of the flags marks encryption. Stored bytes must have equal packed and unpacked
        // sizes, since the copy below takes `size` bytes after only `packed` was checked.
        if ((flags & 1) != 0 || (method != kStored && method != kDeflated) ||
            size > kMaxEntryBytes || (method == kStored && packed != size) ||
            !b.has(at + kCentralSize, skip) || at + kCentralSize + skip > directoryEnd)
            return false;
        ZipEntry entry;
        entry.name = QString::fromUtf8(b.at(at + kCentralSize), nameSize);
        entry.deflated = method == kDeflated;
        // Moves to the next directory record now; the rest of the pass works from `local`.
        at += kCentralSize + skip;

        if (!b.has(local, kLocalSize) || b.u32(local) != kLocalSignature)
            return false;
        // The local header's own name and extra lengths are used, because its extra field can
        // differ in length from the directory's.
        const qsizetype data = local + kLocalSize + b.u16(local + 26) + b.u16(local + 28);
        if (!b.has(data, packed))
            return false;
        if (entry.deflated) {
            if (!Inflate(b.at(data), packed, size, &entry.data))
                return false;
        } else {
            entry.data = QByteArray(b.at(data), size);
        }
        // The checksum is of the unpacked bytes, so it also catches a stream that inflates cleanly
        // to the wrong content.
        if (Crc(entry.data) != crc)
            return false;
        entries->push_back(std::move(entry));
    }
    return true;
}

} // namespace

// Works in local buffers and assigns `zip` only at the end, so a failure leaves the caller's bytes
// as they were.
bool WriteZip(const std::vector<ZipEntry>& entries, QByteArray* zip) {
    if (entries.size() > 0xffff)
        return false;
    QByteArray out;
    QByteArray directory;
    for (const ZipEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        // The size limit comes before Deflate, which hands the length to zlib as a uInt.
        if (name.isEmpty() || name.size() > 0xffff || entry.data.size() > kMaxSize)
            return false;
        QByteArray packed;
        if (entry.deflated && !Deflate(entry.data, &packed))
            return false;
        const QByteArray& body = entry.deflated ? packed : entry.data;
        // Taken before the local record is added, as the directory must point to that record's
        // first byte.
        const auto offset = out.size();
        if (offset > kMaxSize)
            return false;
        // What the local and the central records share, from the version
        // needed to the name's length.
        QByteArray common;
        Put16(common, kVersion);
        // Bit 11: the name is UTF-8, said only when it is more than ASCII.
        const bool ascii = std::all_of(name.begin(), name.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        Put16(common, ascii ? 0 : 1 << 11);
        Put16(common, entry.deflated ? kDeflated : kStored);
        Put16(common, kDosTime);
        Put16(common, kDosDate);
        Put32(common, Crc(entry.data));
        Put32(common, static_cast<std::uint32_t>(body.size()));
        Put32(common, static_cast<std::uint32_t>(entry.data.size()));
        Put16(common, static_cast<std::uint16_t>(name.size()));

        // Signature, the 24 shared bytes and the extra length make the 30 bytes of kLocalSize.
        Put32(out, kLocalSignature);
        out += common;
        Put16(out, 0); // extra field
        out += name;
        out += body;

        Put32(directory, kCentralSignature);
        Put16(directory, kVersion); // made by: MS-DOS attributes, version 2.0
        directory += common;
        Put16(directory, 0); // extra field
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        Put32(directory, static_cast<std::uint32_t>(offset));
        directory += name;
    }
    // The directory follows the last entry's data, and its position is a 32-bit field.
    const auto directoryAt = out.size();
    if (directoryAt > kMaxSize || directory.size() > kMaxSize)
        return false;
    out += directory;
    Put32(out, kEndSignature);
    Put16(out, 0); // this disk
    Put16(out, 0); // the directory's disk
    // The count for this disk and the total are the same; ReadEntries rejects an archive where
    // they differ.
    Put16(out, static_cast<std::uint16_t>(entries.size()));
    Put16(out, static_cast<std::uint16_t>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(directory.size()));
    Put32(out, static_cast<std::uint32_t>(directoryAt));
    Put16(out, 0); // comment
    *zip = std::move(out);
    return true;
}

bool ReadZip(const QByteArray& zip, std::vector<ZipEntry>* entries) {
    // Earlier contents are dropped first, since ReadEntries only appends.
    entries->clear();
    if (ReadEntries(zip, entries))
        return true;
    entries->clear();
    return false;
}

} // namespace vx
