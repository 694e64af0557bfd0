// The zip container of .odt files: what goes in comes back, the bytes are
// the same every time, and a damaged archive is refused, never misread.
#include "output/zip.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <vector>

namespace vx {
namespace {

QByteArray Noise(qsizetype size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(random.bounded(256));
    return bytes;
}

std::vector<ZipEntry> Sample() {
    return {
        {"mimetype", "application/vnd.oasis.opendocument.text", false},
        {"empty-stored", {}, false},
        {"empty-deflated", {}, true},
        {"dossier/épreuve.xml", QByteArray("<a>").repeated(30000), true}, // compresses well
        {"noise.bin", Noise(1 << 20, 7), true},                           // does not
        {"noise-stored.bin", Noise(5000, 8), false},
    };
}

TEST(Zip, EntriesComeBackAsTheyWentAndTheBytesAreTheSame) {
    QByteArray zip;
    ASSERT_TRUE(WriteZip(Sample(), &zip));
    std::vector<ZipEntry> read;
    ASSERT_TRUE(ReadZip(zip, &read));
    EXPECT_EQ(read, Sample());
    // The compressible entry is deflated, not stored.
    EXPECT_LT(zip.size(), (1 << 20) + 5000 + 20000);

    QByteArray again;
    ASSERT_TRUE(WriteZip(Sample(), &again));
    EXPECT_EQ(again, zip);

    std::vector<ZipEntry> none;
    ASSERT_TRUE(WriteZip({}, &zip));
    EXPECT_TRUE(ReadZip(zip, &none));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(WriteZip({{"", "x"}}, &zip)) << "an entry needs a name";
}

// Every single byte changed anywhere is either refused or leaves every
// entry's bytes as they were (a name may change, or a field the reader does
// not use); every archive cut short is refused; so is noise.
TEST(Zip, DamagedArchivesAreRefusedNeverMisread) {
    const std::vector<ZipEntry> entries = {
        {"mimetype", "application/vnd.oasis.opendocument.text", false},
        {"content.xml", QByteArray("<p>Calculer</p>").repeated(20), true},
    };
    QByteArray zip;
    ASSERT_TRUE(WriteZip(entries, &zip));
    std::vector<ZipEntry> read;
    for (qsizetype i = 0; i < zip.size(); ++i) {
        for (const char change : {'\x01', '\x80', '\xff'}) {
            QByteArray damaged = zip;
            damaged[i] = static_cast<char>(damaged[i] ^ change);
            if (!ReadZip(damaged, &read)) {
                EXPECT_TRUE(read.empty());
                continue;
            }
            ASSERT_EQ(read.size(), entries.size()) << "byte " << i;
            for (std::size_t k = 0; k < entries.size(); ++k)
                EXPECT_EQ(read[k].data, entries[k].data) << "byte " << i;
        }
    }
    for (qsizetype size = 0; size < zip.size(); ++size)
        EXPECT_FALSE(ReadZip(zip.left(size), &read)) << "cut to " << size;
    for (quint32 seed = 0; seed < 200; ++seed)
        EXPECT_FALSE(ReadZip(Noise(seed * 3, seed), &read)) << seed;
}

// What the reader does not read: encryption and other methods of
// compression, which no OpenDocument writer uses.
TEST(Zip, EncryptedOrOtherwiseCompressedEntriesAreRefused) {
    QByteArray zip;
    ASSERT_TRUE(WriteZip({{"a", "text", false}}, &zip));
    const qsizetype central = zip.indexOf("PK\x01\x02");
    ASSERT_GT(central, 0);
    struct Case {
        const char* what;
        qsizetype at; // in the central record
        char value;
    };
    for (const Case& c : {Case{"encrypted", 8, '\x01'}, Case{"bzip2", 10, '\x0c'}}) {
        QByteArray changed = zip;
        changed[central + c.at] = c.value;
        std::vector<ZipEntry> read;
        EXPECT_FALSE(ReadZip(changed, &read)) << c.what;
    }
}

} // namespace
} // namespace vx
