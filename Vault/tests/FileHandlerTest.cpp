#include "StoreTestObjects.h"

#include <Vault/BinStorageManager.h>
#include <Vault/FileHandler.h>
#include <Vault/XMLBeautifier.h>
#include <Vault/XMLStorageManager.h>
#include <Vault/XMLStorageManager2.h>

#include <comdef.h>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>

namespace {

using storetest::CStoreFactory;
using storetest::SmallId;

/// A manager whose stream is a given number of bytes, or that has none.
class CFixedManager : public CStorageManager
{
public:
    CFixedManager(LONG nLength, bool bSucceeds = true)
        : CStorageManager(nullptr)
        , m_nLength(nLength)
        , m_bSucceeds(bSucceeds)
    {}

    bool Load(const void*, LONG, bool) override { return false; }
    bool Save(void*& pData, LONG& nLength) override
    {
        pData = nullptr;
        nLength = 0;
        if (!m_bSucceeds)
            return false;
        pData = std::malloc(static_cast<std::size_t>(m_nLength));
        std::memset(pData, 'x', static_cast<std::size_t>(m_nLength));
        nLength = m_nLength;
        return true;
    }
    bool Restore() override { return true; }
    CStorage* CreateStorage(CPersistentObject*) override { return nullptr; }
    CStorage* GetStorage(const GUID&) override { return nullptr; }
    bool GetObjectsByType(const char*, CPersistentObjectList&) override { return true; }

private:
    LONG m_nLength;
    bool m_bSucceeds;
};

std::string Why(const CFileHandler& handler)
{
    return handler.GetErrorText().GetString();
}

class FileHandlerTest : public ::testing::Test
{
protected:
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const char* pszName) const { return (m_dir / pszName).string(); }

    std::string Write(const char* pszName, const std::string& content) const
    {
        const std::string path = Path(pszName);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::string Read(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    /// LoadFile's status and the class of the manager it hands out ("" for none).
    std::pair<int, std::string> Load(const std::string& path, bool bDelete = true)
    {
        CStorageManager* pManager = reinterpret_cast<CStorageManager*>(1);
        CFileHandler handler;
        const int nStatus = handler.LoadFile(path.c_str(), &m_pom, pManager, false, bDelete);
        std::unique_ptr<CStorageManager> owned(pManager);
        m_lastKept = pManager && pManager->GetStorage(SmallId(9)) != nullptr;
        return {nStatus, pManager ? platform::TypeName(typeid(*pManager)) : ""};
    }

    std::filesystem::path m_dir = [] {
        auto dir = std::filesystem::path(::testing::TempDir())
                   / ("filehandler-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    CStoreFactory m_factory;
    CPOM m_pom{&m_factory};
    bool m_lastKept = false;
};

TEST_F(FileHandlerTest, DetectsEachFormat)
{
    std::string binary;
    {
        CBinStorageManager manager(&m_pom);
        manager.CreateStorage(m_pom.CreateObject("CNode", SmallId(1)));
        void* pData = nullptr;
        LONG nLength = 0;
        ASSERT_TRUE(manager.Save(pData, nLength));
        binary.assign(static_cast<char*>(pData), static_cast<std::size_t>(nLength));
        std::free(pData);
    }
    const char* pszNode = "<CNode OId=\"{00000000-0000-0000-0000-000000000001}\"/>";
    const struct
    {
        const char* pszFile;
        std::string content;
        int nStatus;
        const char* pszManager;
    } cases[] = {
        {"binary", binary, 0, "CBinStorageManager"},
        {"document", std::string("<Document>") + pszNode + "</Document>", 0, "CXMLStorageManager"},
        {"readable", "<?xml version=\"1.0\"?>\r\n<TVDocument3><CNode/></TVDocument3>", 0,
         "CXMLBeautifier"},
        {"list", std::string("<TVDocument2>") + pszNode + "</TVDocument2>", 0,
         "CXMLStorageManager2"},
        {"empty", "", -1, "CXMLStorageManager2"},
        {"other XML", "<Other/>", -1, "CXMLStorageManager2"},
        {"damaged binary", std::string("\x05\0\0\0\x04", 5), -1, "CBinStorageManager"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszFile);
        EXPECT_EQ(Load(Write(c.pszFile, c.content)),
                  std::make_pair(c.nStatus, std::string(c.pszManager)));
    }
    EXPECT_EQ(Load(Path("missing")), std::make_pair(-1, std::string()));
}

TEST_F(FileHandlerTest, PassesTheKeepStorageFlagToTheManager)
{
    const std::string path = Write("unknown.xml", "<Document><CUnknown "
                                                  "OId=\"{00000000-0000-0000-0000-000000000009}\"/>"
                                                  "</Document>");
    EXPECT_EQ(Load(path, true).first, 0);
    EXPECT_FALSE(m_lastKept);
    EXPECT_EQ(Load(path, false).first, 0);
    EXPECT_TRUE(m_lastKept);
}

TEST_F(FileHandlerTest, SavesAndLoadsAgain)
{
    CPOM pom(&m_factory);
    auto* pLeaf = pom.CreateTypedObject<vaulttest::CLeaf>("CLeaf", SmallId(1));
    pLeaf->m_strText = "saved";
    CXMLStorageManager2 manager(&pom);
    pLeaf->Save(manager.CreateStorage(pLeaf), false);
    CFileHandler handler;
    ASSERT_EQ(handler.SaveFile(Path("map.xml").c_str(), &manager), 0);

    CStorageManager* pManager = nullptr;
    ASSERT_EQ(handler.LoadFile(Path("map.xml").c_str(), &m_pom, pManager, false, true), 0);
    delete pManager;
    auto* pRead = dynamic_cast<vaulttest::CLeaf*>(m_pom.GetObjectA(SmallId(1)));
    ASSERT_NE(pRead, nullptr);
    EXPECT_STREQ(pRead->m_strText, "saved");
}

TEST_F(FileHandlerTest, RefusesToSaveWhenTheDiskIsTooFull)
{
    const struct
    {
        LONG nLength;
        bool bKnown;
        ULONGLONG nFree;
        int nStatus;
    } cases[] = {
        {8000, true, 10000, -2},         {7953, true, 10000, -2},
        {7952, true, 10000, 0},          {8000, false, 0, 0}, // the free space cannot be told
        {8000, true, 0x100000000ULL, 0},                      // 4 GiB and more is never checked
        {8000, true, 0xFFFFFFFFULL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nLength) + " in " + std::to_string(c.nFree));
        const std::string path = Write("map.ndp", "previous");
        CFileHandler handler([&](const char*, ULONGLONG& nFree) {
            nFree = c.nFree;
            return c.bKnown;
        });
        CFixedManager manager(c.nLength);
        EXPECT_EQ(handler.SaveFile(path.c_str(), &manager), c.nStatus);
        if (c.nStatus == -2) {
            EXPECT_EQ(Why(handler), path + ": the disk has 10000 bytes free, "
                                        + std::to_string(c.nLength + 2048) + " are needed");
        }
        EXPECT_EQ(Read(path).size(), c.nStatus == 0 ? std::size_t(c.nLength) : 8u);
    }
}

TEST_F(FileHandlerTest, FailsWithoutAStreamOrAFolder)
{
    CFileHandler handler;
    CFixedManager failing(10, false);
    EXPECT_EQ(handler.SaveFile(Path("map.ndp").c_str(), &failing), -1);
    EXPECT_FALSE(std::filesystem::exists(Path("map.ndp")));
    EXPECT_EQ(Why(handler), "the objects could not be turned into a stream");
    CFixedManager manager(10);
    EXPECT_EQ(handler.SaveFile(Path("missing/map.ndp").c_str(), &manager), -1);
    EXPECT_EQ(Why(handler),
              Path("missing/map.ndp") + ": cannot create the file: No such file or directory");
    EXPECT_EQ(handler.SaveFile(nullptr, &manager), -1);
    EXPECT_EQ(Why(handler), "no file or no objects to save were given");
    EXPECT_EQ(handler.SaveFile(Path("map.ndp").c_str(), nullptr), -1);
    EXPECT_EQ(handler.SaveFile(Path("map.ndp").c_str(), &manager), 0);
    EXPECT_EQ(Why(handler), "");
}

// What a failed load reports, for the program to show: the file, and why each reader that
// tried gave up.
TEST_F(FileHandlerTest, AFailedLoadSaysWhy)
{
    const struct
    {
        const char* pszFile;
        std::string content;
        std::string reason;
    } cases[] = {
        {"empty", "",
         ": no reader of maps can read it (document dialect: the data is no XML text: it does "
         "not begin with '<'; readable dialect: the data is no XML text: it does not begin "
         "with '<'; list dialect: the data is no XML text: it does not begin with '<')"},
        {"other XML", "<Other/>",
         ": no reader of maps can read it (document dialect: the XML text has no Document "
         "element at its top; readable dialect: the XML text has no TVDocument3 element at its "
         "top; list dialect: the XML text has no TVDocument2 element at its top)"},
        {"broken XML", "<Document><CNode></Document>",
         ": no reader of maps can read it (document dialect: the XML text is not well-formed;"},
        {"damaged binary", std::string("\x05\0\0\0\x04", 5),
         ": the binary stream is damaged: its object records cannot be read whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszFile);
        const std::string path = Write(c.pszFile, c.content);
        CFileHandler handler;
        CStorageManager* pManager = nullptr;
        EXPECT_EQ(handler.LoadFile(path.c_str(), &m_pom, pManager, false, true), -1);
        delete pManager;
        const std::string reason = handler.GetErrorText().GetString();
        EXPECT_EQ(reason.substr(0, path.size() + c.reason.size()), path + c.reason);
    }

    CFileHandler handler;
    CStorageManager* pManager = nullptr;
    EXPECT_EQ(handler.LoadFile(Path("missing").c_str(), &m_pom, pManager, false, true), -1);
    EXPECT_EQ(Why(handler), Path("missing") + ": cannot open the file: No such file or directory");
    EXPECT_EQ(handler.LoadFile(nullptr, &m_pom, pManager, false, true), -1);
    EXPECT_EQ(Why(handler), "no file was given");
}

TEST_F(FileHandlerTest, AStyleSheetTheProcessorRejectsFailsTheSave)
{
    CXMLBeautifier manager(&m_pom);
    manager.CreateStorage(m_pom.CreateObject("CNode", SmallId(1)));
    manager.AddRemoveElement("1 not a pattern");
    void* pData = nullptr;
    LONG nLength = 0;
    EXPECT_THROW((void)manager.Save(pData, nLength), _com_error);
    const std::string path = Write("map.xml", "previous");
    CFileHandler handler;
    EXPECT_EQ(handler.SaveFile(path.c_str(), &manager), -1);
    EXPECT_EQ(Read(path), "previous");
    const std::string reason = handler.GetErrorText().GetString();
    EXPECT_EQ(reason.rfind(path + ": XML error: ", 0), 0u) << reason;
}

TEST_F(FileHandlerTest, AFailedWriteKeepsThePreviousFile)
{
    const std::string path = Write("map.ndp", "previous");
    // A file-size limit makes the write fail part way, as a full disk would.
    rlimit old = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    auto* pOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    CFileHandler handler([](const char*, ULONGLONG&) { return false; });
    CFixedManager manager(100000);
    const int nStatus = handler.SaveFile(path.c_str(), &manager);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, pOldHandler);
    EXPECT_EQ(nStatus, -3);
    EXPECT_EQ(Why(handler), path + ": writing failed: File too large");
    EXPECT_EQ(Read(path), "previous");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);
}

} // namespace
