/*
 * Tests the converter in two ways: by running the built program through the shell for its exit
 * code and output, and by calling CMMapReader::Convert directly and searching the XML. The
 * archives are made in memory with the zip library; where damage or a false size is needed,
 * helpers patch the finished bytes at the fixed offsets of the zip headers. The fixture supplies a
 * temporary folder for the program's input and output and keeps COM initialised during each test.
 */
#include "MMapReader.h"

#include <objbase.h>
#include <zipkit.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

// An archive in memory, items stored in the order given.
std::string MakeArchive(const Items& items)
{
    HZIP hZip = CreateZip(nullptr, 0, "");
    for (const auto& [name, bytes] : items)
        ZipAdd(hZip, name.c_str(), bytes.data(), static_cast<unsigned int>(bytes.size()));
    void* pData = nullptr;
    unsigned long nSize = 0;
    ZipGetMemory(hZip, &pData, &nSize);
    std::string archive(static_cast<const char*>(pData), nSize);
    CloseZipZ(hZip);
    return archive;
}

// Copied with memcpy because header fields can lie at odd addresses. Zip stores numbers
// little-endian, so this reads them right on a little-endian machine only. The caller must keep
// all four bytes inside the string.
uint32_t ReadU32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

uint16_t ReadU16(const std::string& bytes, size_t at)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

// The offset of the item's local header.
size_t LocalHeader(const std::string& archive, const std::string& name)
{
    for (size_t at = archive.find("PK\x03\x04"); at != std::string::npos;
         at = archive.find("PK\x03\x04", at + 1)) {
        // The signature can also turn up inside compressed data, so the name behind the 30-byte
        // header must match as well. The length at offset 26 tells bin/a from bin/ab, which begins
        // the same.
        if (archive.compare(at + 30, name.size(), name) == 0
            && ReadU16(archive, at + 26) == name.size())
            return at;
    }
    return std::string::npos;
}

// Flips the bytes in the middle of the item's stored data.
void DamageItem(std::string& archive, const std::string& name)
{
    const size_t header = LocalHeader(archive, name);
    ASSERT_NE(header, std::string::npos) << name;
    // The data follows the fixed 30 bytes, the name and the extra field, whose lengths stand at
    // offsets 26 and 28. For Document.xml without an extra field that is 30 + 12 + 0 = 42 bytes
    // past the header's start.
    const size_t data = header + 30 + ReadU16(archive, header + 26) + ReadU16(archive, header + 28);
    // Offset 18 holds the compressed size. With 100 bytes of data, bytes 46 to 53 are changed;
    // more than 8 are required so that the window stays inside the item.
    const uint32_t length = ReadU32(archive, header + 18);
    ASSERT_GT(length, 8U);
    for (size_t i = data + length / 2 - 4; i < data + length / 2 + 4; ++i)
        archive[i] = static_cast<char>(archive[i] ^ 0x5A);
}

// Makes the central directory claim another uncompressed size for the item.
void ClaimSize(std::string& archive, const std::string& name, uint32_t size)
{
    for (size_t at = archive.find("PK\x01\x02"); at != std::string::npos;
         at = archive.find("PK\x01\x02", at + 1)) {
        // In a central directory entry the name starts at offset 46 and the uncompressed size
        // stands at 24. The name is compared as a prefix, so no earlier entry may begin with it.
        // The local header keeps the true size.
        if (archive.compare(at + 46, name.size(), name) == 0) {
            std::memcpy(archive.data() + at + 24, &size, 4);
            return;
        }
    }
    FAIL() << name;
}

class MMapReaderTest : public ::testing::Test
{
protected:
    MMapReaderTest()
    {
        CoInitialize(nullptr);
        // The process id keeps test programs that run at the same time out of each other's folder.
        m_folder =
            std::filesystem::temp_directory_path() / ("mmapreader-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
    }
    ~MMapReaderTest() override
    {
        std::filesystem::remove_all(m_folder);
        CoUninitialize();
    }

    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    // The program's exit code as its main function returned it, and its standard output.
    std::pair<int, std::string> Run(const std::string& arguments) const
    {
        // The program and the output path are quoted here, but the arguments go in as given, so
        // callers quote their own paths.
        const std::string command =
            std::string("'") + MMAPREADER_PROGRAM + "' " + arguments + " > '" + Path("out") + "'";
        const int status = std::system(command.c_str());
        std::ifstream in(Path("out"), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        // An exit status keeps only eight bits: -2 arrives as 254 and becomes 254 - 256 = -2
        // again. A run that did not exit normally ends up as 1000 - 256 = 744, which no case
        // expects.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
        return {code >= 128 ? code - 256 : code, out.str()};
    }

    // Runs the conversion in this process, without the program and its output file.
    static std::pair<int, std::string> Convert(const std::string& bytes)
    {
        std::string xml;
        const int result =
            CMMapReader::Convert(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), xml);
        return {result, xml};
    }

    std::filesystem::path m_folder;
};

// The two bytes of the accented letter are there to show that UTF-8 text survives parsing and
// serialising.
const char kDocument[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                         "<ap:Map xmlns:ap=\"urn:test:ap\" xmlns:cor=\"urn:test:cor\">"
                         "<ap:Topic><cor:Uri>mmarch://bin/a</cor:Uri><ap:Text>caf\xc3\xa9</ap:Text>"
                         "</ap:Topic></ap:Map>";

TEST_F(MMapReaderTest, ExitCodesAndNothingOnStandardOutputOnFailure)
{
    const std::string good = MakeArchive({{"Document.xml", kDocument}, {"bin/a", "abc"}});
    // Spaces are allowed behind the root element, so only the damage can make this archive fail.
    std::string damaged =
        MakeArchive({{"Document.xml", std::string(kDocument) + std::string(4000, ' ')}});
    DamageItem(damaged, "Document.xml");
    std::string oversized = good;
    // Far beyond the ratio limit: even 300 compressed bytes would allow only 300 * 1032 + 1024 =
    // 310624. The item is refused before a buffer of about 2 GB is made.
    ClaimSize(oversized, "Document.xml", 0x7FFFFFF0u);
    Write("good.mmap", good);
    Write("empty.mmap", "");
    Write("short.mmap", "PK\x03");
    Write("text.mmap", "<ap:Map/>");
    Write("nodoc.mmap", MakeArchive({{"bin/a", "abc"}}));
    Write("badxml.mmap", MakeArchive({{"Document.xml", "<ap:Map><open></ap:Map>"}}));
    Write("damaged.mmap", damaged);
    Write("oversized.mmap", oversized);
    // An empty file and a missing one both give -1. The -2 cases fail at the signature or at
    // extracting the document, and -3 needs a document that extracts but does not parse.
    const std::pair<const char*, int> cases[] = {
        {"", -1},
        {"missing.mmap", -1},
        {"empty.mmap", -1},
        {"short.mmap", -2},
        {"text.mmap", -2},
        {"nodoc.mmap", -2},
        {"damaged.mmap", -2},
        {"oversized.mmap", -2},
        {"badxml.mmap", -3},
    };
    for (const auto& [file, code] : cases) {
        SCOPED_TRACE(file);
        // The empty name stands for a run without arguments; quoting it would pass the folder's
        // own path instead.
        const std::string arguments = *file ? "'" + Path(file) + "'" : std::string();
        const auto [result, output] = Run(arguments);
        EXPECT_EQ(result, code);
        EXPECT_EQ(output, "");
    }
    // A second argument is ignored; the output is what the conversion gives, in one piece.
    const auto [result, output] = Run("'" + Path("good.mmap") + "' extra");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(output, Convert(good).second);
    EXPECT_NE(output.find("caf\xc3\xa9"), std::string::npos) << output;
}

TEST_F(MMapReaderTest, ReferencesToItemsAreInlinedAtTheEndOfTheirParent)
{
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<ap:Map xmlns:ap=\"urn:test:ap\" xmlns:cor=\"urn:test:cor\"><ap:Topic>"
        "<cor:Uri>mmarch://bin/</cor:Uri>"
        "<cor:Uri>mmarch://bin/a</cor:Uri>"
        "<cor:Uri>MMARCH://bin/a</cor:Uri>"
        "<cor:Uri>mmarch://other/a</cor:Uri>"
        "<cor:URI><cor:Uri>mmarch://bin/b</cor:Uri></cor:URI>"
        "<ap:Link Target=\"mmarch://bin/a\"/>"
        "<cor:Uri>mmarch://bin/empty</cor:Uri>"
        "<cor:Uri>mmarch://bin/missing</cor:Uri>"
        "<cor:Uri>mmarch://bin/broken</cor:Uri>"
        "<ap:Last/></ap:Topic></ap:Map>";
    // The first item is stored in capitals but referenced as bin/a: item names match in any case,
    // unlike the prefix.
    std::string archive = MakeArchive({{"Document.xml", document},
                                       {"BIN/A", "hello"},
                                       {"bin/b", "xyz"},
                                       {"bin/empty", ""},
                                       {"bin/broken", std::string(3000, 'q') + "tail"}});
    // The conversion must still succeed, since a damaged attachment costs only its own reference.
    DamageItem(archive, "bin/broken");
    const auto [result, xml] = Convert(archive);
    ASSERT_EQ(result, 0);
    // Left open at the end, because the empty item closes with a slash while the others continue
    // with their base64 text.
    const std::string element = "<cor:Base64 xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" "
                                "dt:dt=\"bin.base64\"";
    const std::string base64 = element + ">";
    // Left as they were: the bare prefix, the prefix in capitals, another folder, the
    // attribute, the missing and the damaged item.
    for (const char* kept :
         {"<cor:Uri>mmarch://bin/</cor:Uri>", "<cor:Uri>MMARCH://bin/a</cor:Uri>",
          "<cor:Uri>mmarch://other/a</cor:Uri>", "Target=\"mmarch://bin/a\"",
          "<cor:Uri>mmarch://bin/missing</cor:Uri>", "<cor:Uri>mmarch://bin/broken</cor:Uri>"})
        EXPECT_NE(xml.find(kept), std::string::npos) << kept << "\n" << xml;
    // The resolved reference must be gone, not merely joined by its replacement.
    EXPECT_EQ(xml.find("<cor:Uri>mmarch://bin/a</cor:Uri>"), std::string::npos) << xml;
    // "cor:URI" is walked into; its reference is replaced inside it.
    EXPECT_NE(xml.find("<cor:URI>" + base64 + "eHl6</cor:Base64></cor:URI>"), std::string::npos)
        << xml;
    // The two replaced references of the topic follow its last child, in the order met; the
    // empty item gives an empty element.
    EXPECT_NE(xml.find("<ap:Last/>" + base64 + "aGVsbG8=</cor:Base64>" + element + "/></ap:Topic>"),
              std::string::npos)
        << xml;
}

} // namespace
