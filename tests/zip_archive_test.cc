// The workbooks' ZIP archives read from memory: entries stored and deflated, found by their
// exact names, and refused with one message each where the archive misstates them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "input/zip_archive.h"
#include "reader_fixtures.h"

namespace ratemark {
namespace {

TEST(ZipArchive, ReadsStoredAndDeflatedEntriesByTheirExactNames) {
    const std::string text(70000, 'x');  // more than one read of the unzip library
    const std::string archive = testing::WriteZip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", text}, {"Content.xml", "K"}});
    ASSERT_EQ(archive[8], 0) << "the first entry is meant to be stored";
    const ZipArchive zip(archive);
    ASSERT_FALSE(zip.error()) << *zip.error();
    const ZipEntry stored = zip.Read("mimetype", 1 << 10);
    EXPECT_FALSE(stored.error) << *stored.error;
    EXPECT_EQ(stored.bytes, "application/vnd.oasis.opendocument.spreadsheet");
    const ZipEntry deflated = zip.Read("content.xml", 1 << 20);
    EXPECT_FALSE(deflated.error) << *deflated.error;
    EXPECT_EQ(deflated.bytes, text);
    EXPECT_EQ(zip.Read("Content.xml", 1 << 10).bytes, "K");
    for (const char* absent : {"CONTENT.XML", "content.xm", "content.xml/", ""}) {
        const ZipEntry entry = zip.Read(absent, 1 << 20);
        EXPECT_FALSE(entry.found) << absent;
        EXPECT_FALSE(entry.error) << absent;
    }

    EXPECT_EQ(ZipArchive("Anna,Ben\n1,2\n").error(), "kein ZIP-Archiv");
    EXPECT_EQ(ZipArchive(std::string_view(archive).substr(0, archive.size() - 30)).error(),
              "das ZIP-Archiv ist besch\u00E4digt oder abgeschnitten");
}

// A field of an entry's headers, in the local header and in the directory: both copies are
// rewritten, so that only the entry's data can give the lie away.
struct HeaderField {
    size_t local;
    size_t central;
    int width;
};
constexpr HeaderField kFlags{6, 8, 2};
constexpr HeaderField kMethod{8, 10, 2};
constexpr HeaderField kChecksum{14, 16, 4};
constexpr HeaderField kUnpackedSize{22, 24, 4};

std::string Rewritten(std::string archive, HeaderField field, uint32_t value) {
    const size_t central = archive.find("PK\x01\x02");
    for (const size_t at : {field.local, central + field.central}) {
        for (int i = 0; i < field.width; ++i) archive[at + i] = static_cast<char>(value >> (8 * i));
    }
    return archive;
}

struct MisstatedCase {
    const char* name;
    std::string entry;
    std::function<std::string()> archive;
    std::string message;
};

TEST(ZipArchive, RefusesAnEntryItsArchiveMisstates) {
    const std::string small = "<x>hallo</x>";
    const std::string large(2 << 20, 'a');  // packs into a few KiB
    const std::vector<MisstatedCase> cases = {
        {"LargerThanTheCap", "a.xml", [&] { return testing::WriteZip({{"a.xml", large}}); },
         "entpackt gr\u00F6\u00DF" "er als 1 MiB"},
        // Refused before a byte is unpacked or room for 4 GiB is asked for.
        {"StatesMoreThanTheCap", "a.xml",
         [&] { return Rewritten(testing::WriteZip({{"a.xml", small}}), kUnpackedSize, 0xFFFFFFFF); },
         "entpackt gr\u00F6\u00DF" "er als 1 MiB"},
        // The directory says 100 bytes: no more come out, and the checksum of the whole fails them.
        {"InflatesBeyondWhatItStates", "a.xml",
         [&] { return Rewritten(testing::WriteZip({{"a.xml", large}}), kUnpackedSize, 100); },
         "Pr\u00FCfsumme falsch: die Datei ist besch\u00E4digt"},
        {"InflatesToLessThanItStates", "a.xml",
         [&] { return Rewritten(testing::WriteZip({{"a.xml", small}}), kUnpackedSize, 1000); },
         "die Datei endet zu fr\u00FCh oder ist besch\u00E4digt"},
        {"StoredHoldsLessThanItStates", "mimetype",
         [&] { return Rewritten(testing::WriteZip({{"mimetype", small}}), kUnpackedSize, 1000); },
         "die Datei endet zu fr\u00FCh oder ist besch\u00E4digt"},
        {"WrongChecksum", "a.xml",
         [&] { return Rewritten(testing::WriteZip({{"a.xml", small}}), kChecksum, 0x12345678); },
         "Pr\u00FCfsumme falsch: die Datei ist besch\u00E4digt"},
        {"StoredWrongChecksum", "mimetype",
         [&] { return Rewritten(testing::WriteZip({{"mimetype", small}}), kChecksum, 0x12345678); },
         "Pr\u00FCfsumme falsch: die Datei ist besch\u00E4digt"},
        {"Encrypted", "a.xml", [&] { return Rewritten(testing::WriteZip({{"a.xml", small}}), kFlags, 1); },
         "die Datei ist verschl\u00FCsselt"},
        {"Bzip2", "a.xml", [&] { return Rewritten(testing::WriteZip({{"a.xml", small}}), kMethod, 12); },
         "unbekanntes Kompressionsverfahren"},
        // A deflate block of the reserved type 3.
        {"DamagedDeflate", "a.xml",
         [&] {
             std::string archive = testing::WriteZip({{"a.xml", small}});
             archive[30 + 5] = static_cast<char>(0xFF);
             return archive;
         },
         "die gepackten Daten sind besch\u00E4digt"},
    };
    for (const MisstatedCase& test : cases) {
        const std::string archive = test.archive();
        const ZipArchive zip(archive);
        ASSERT_FALSE(zip.error()) << test.name << ": " << *zip.error();
        const ZipEntry entry = zip.Read(test.entry, 1 << 20);
        EXPECT_TRUE(entry.found) << test.name;
        EXPECT_EQ(entry.error, test.entry + ": " + test.message) << test.name;
        EXPECT_TRUE(entry.bytes.empty()) << test.name;
    }
}

}  // namespace
}  // namespace ratemark
