// The zip container of OpenDocument files: a writer of whole archives in
// memory, and a reader for what Qt's OpenDocument writer makes (and for the
// tests, which open what we make).
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace vx {

// One file of an archive: its name (a relative path with "/" between
// folders) and its bytes, deflated or stored as they are.
struct ZipEntry {
    QString name;
    QByteArray data;
    bool deflated = true;

    bool operator==(const ZipEntry&) const = default;
};

// The archive of `entries`, in their order, with neither extra fields nor
// comments, every entry dated 1 January 1980, so that the same entries give
// the same bytes. False when an entry or the archive exceeds what a zip file
// without its 64-bit extension holds (4 GiB, 65535 entries), or a name is
// empty or longer than 65535 bytes of UTF-8.
bool WriteZip(const std::vector<ZipEntry>& entries, QByteArray* zip);

// The entries of the archive `zip`, in the order of its central directory,
// each entry's bytes inflated and their checksum checked. False, with
// `entries` cleared, for anything that is not a sound archive of stored and
// deflated entries: truncated or inconsistent records, an encrypted entry,
// another compression method, a checksum or size that does not match, or an
// entry of more than 256 MiB. Reads only within `zip`, whatever it holds.
bool ReadZip(const QByteArray& zip, std::vector<ZipEntry>* entries);

} // namespace vx
