/*
 * Checks how a document turns stored file paths and web addresses into ones it can open. A path is
 * tried against the document's own folder, and the outcome depends on which files exist there or,
 * for a document on the web, on what the download service reports. The fixture builds a real
 * document on an object manager; the tests then change its path, its authoring folder and its
 * service, and look at the adjusted result.
 */
#include "PresentationFixture.h"

#include <Px8ImpExp/Px8Download.h>
#include <Vault/BinStorageManager.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

/// A host's document: it knows where it lives and may have a download service.
class CDocumentPathTestDocument : public CPx8Document
{
public:
    const char* GetDocPath() override { return m_docPath.c_str(); }
    void UseDownload(IPx8Download* pDownload) { m_pDownload = pDownload; }
    /// Sets the authoring folder as a stored document does.
    void SetOriginalDir(const char* pszFolder)
    {
        // Goes through a saved storage and Load, so the folder arrives the same way as from a
        // file.
        CBinStorageManager manager(GetPOM());
        CStorage* pStorage = manager.CreateStorage(this);
        pStorage->Save("OriginalDir", pszFolder);
        Load(pStorage);
    }

    std::string m_docPath;
};

/// Web files that exist are those listed; a missing one comes back as an error page.
class CDocumentPathTestDownload : public IPx8Download
{
public:
    void GetLocalFile(const char* pszUrl, char* pszLocal) override
    {
        m_asked = pszUrl;
        // Ext needs a dot in the address, or substr throws; it is called only for listed
        // addresses, which all have one. That is why "http:x" can be asked for further down.
        const std::string local = m_existing.count(pszUrl) ? "/cache/file" + Ext(pszUrl)
                                                           : std::string("/cache/error.htm");
        std::strcpy(pszLocal, local.c_str());
    }
    void PrepareFile(const char*) override {}
    // Returns a value derived from the flag, so a test can tell that the flag came through: 4
    // gives 5.
    int Navigate(const char*, int flag) override { return flag + 1; }

    static std::string Ext(const std::string& url) { return url.substr(url.rfind('.')); }

    std::set<std::string> m_existing;
    std::string m_asked;
};

class DocumentPathTest : public ::testing::Test
{
protected:
    DocumentPathTest()
    {
        m_factory.RegisterPlainFactoryClass<CPageManager>(GUID{});
        m_pDocument = new CDocumentPathTestDocument;
        m_pDocument->Initialize(new CPOM(&m_factory), "Px8Document", ID_NULL_OBJECT);
        std::filesystem::create_directories(m_folder.Path("new/img"));
    }
    // Runs while the factory and the folder still exist, since members are destroyed after this
    // body.
    ~DocumentPathTest() override { m_pDocument->Delete(); }
    void Touch(const std::string& path) { std::ofstream(m_folder.Path(path)) << "x"; }
    std::string Adjust(const std::string& path)
    {
        return m_pDocument->AdjustPath(path.c_str()).c_str();
    }

    px8test::TempFolder m_folder;
    CPx8Factory m_factory;
    CDocumentPathTestDocument* m_pDocument = nullptr;
};

TEST_F(DocumentPathTest, PathsFromTheAuthoringFolderMoveBesideTheDocument)
{
    const std::string stored = "/old/img/a.png";
    // The plain document knows no folder: paths stay.
    EXPECT_STREQ(m_pDocument->MakeDocRelPath(stored.c_str()).c_str(), "");
    // The different case shows that folders are compared without regard to it.
    m_pDocument->SetOriginalDir("/OLD");
    EXPECT_EQ(Adjust(stored), stored);

    m_pDocument->m_docPath = m_folder.Path("new/show.px8");
    EXPECT_EQ(Adjust(stored), stored); // neither file exists
    Touch("new/a.png");
    EXPECT_EQ(Adjust(stored), m_folder.Path("new/a.png"));
    Touch("new/img/a.png");
    EXPECT_EQ(Adjust(stored), m_folder.Path("new/img/a.png"));
    EXPECT_EQ(Adjust("http://host/a.png"), "http://host/a.png");
    // Not below the authoring folder, so only the bare file name is looked for beside the
    // document, although img/a.png exists too.
    EXPECT_EQ(Adjust("/elsewhere/a.png"), m_folder.Path("new/a.png"));

    m_pDocument->m_docPath = "show.px8"; // no folder
    EXPECT_STREQ(m_pDocument->MakeDocRelPath(stored.c_str()).c_str(), "");
    EXPECT_EQ(Adjust(stored), stored);
}

TEST_F(DocumentPathTest, MissingWebPicturesFallBackToConvertedCopies)
{
    m_pDocument->m_docPath = "http://host/p/show.px8";
    EXPECT_EQ(m_pDocument->IsLocal(), 0);
    // Without a download service every address exists.
    EXPECT_EQ(Adjust("/x/pic.bmp"), "http://host/p/pic.bmp");

    CDocumentPathTestDownload download;
    // The document keeps a pointer to a local object that is gone before the fixture deletes the
    // document, so deletion must not call the service.
    m_pDocument->UseDownload(&download);
    download.m_existing = {"http://host/p/pic_bmp.jpg", "http://host/p/here.gif"};
    EXPECT_EQ(Adjust("/x/pic.bmp"), "http://host/p/pic_bmp.jpg");
    EXPECT_EQ(Adjust("/x/here.gif"), "http://host/p/here.gif");
    // The old extension becomes part of the name, with its case kept. The .png name comes back
    // even though no such file is listed.
    EXPECT_EQ(Adjust("/x/gone.TGA"), "http://host/p/gone_TGA.png");
    EXPECT_EQ(Adjust("/x/notes.txt"), "http://host/p/notes.txt"); // not a picture
    EXPECT_EQ(m_pDocument->GotoURL("http://host/", 4), 5);
}

TEST_F(DocumentPathTest, CachedFilesOfWebAddressesComeFromTheService)
{
    EXPECT_STREQ(m_pDocument->GetCachedFile("http://host/a b.png").c_str(), "http://host/a b.png");
    EXPECT_EQ(m_pDocument->GotoURL("http://host/", 0), 0);
    CDocumentPathTestDownload download;
    download.m_existing = {"http://host/a%20b.png"};
    m_pDocument->UseDownload(&download);
    EXPECT_STREQ(m_pDocument->GetCachedFile("http://host/a b.png").c_str(), "/cache/file.png");
    // The space is escaped before the service is asked; without a service the address came back as
    // it was.
    EXPECT_EQ(download.m_asked, "http://host/a%20b.png");
    struct Case
    {
        const char* text;
        bool web;
    };
    // Only a prefix at the very start counts, in any case, and something has to follow the colon.
    for (const Case& c : {Case{"http:", false}, Case{"http:x", true}, Case{"HTTP://h", true},
                          Case{"/a/http:x", false}}) {
        download.m_asked.clear();
        m_pDocument->GetCachedFile(c.text);
        EXPECT_EQ(!download.m_asked.empty(), c.web) << c.text;
    }
}

} // namespace
