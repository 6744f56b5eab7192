/*
 * Checks how a page and the root above it store themselves, lay out their parts and carry a
 * preview picture. Tests build objects in the fixture's table, turn them into XML or binary bytes
 * with SaveTree, sometimes edit the text, and read it into a second table named target. Objects
 * are then looked up there by their old id, which works because LoadTree is called without
 * remapping. The preview tests use real files under m_dir, and a stub storage at the end offers
 * the root chosen lengths without a save.
 */
#include "PagedefsTestSupport.h"

#include <Vault/XMLStorageManager.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using pagedefs_test::PagedefsFixture;

class PageDefTest : public PagedefsFixture
{
protected:
    // Runs after tests that made no folder too; remove_all does not treat a missing path as an
    // error.
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The process id keeps test programs that run at the same time out of each other's folder.
    std::filesystem::path m_dir =
        std::filesystem::path(::testing::TempDir()) / ("pagedefs-" + std::to_string(::getpid()));
};

TEST_F(PageDefTest, AMissingHeightIsThreeQuartersOfTheWidth)
{
    // The height is width * 3 / 4 in whole numbers, so a width of 5 gives 15 / 4 = 3 and a width
    // of 0 gives 0.
    const std::pair<int, int> cases[] = {{1000, 750}, {5, 3}, {640, 480}, {0, 0}};
    for (const auto& [width, expected] : cases) {
        SCOPED_TRACE(width);
        auto* pPage = Make<CPageDef>("CPageDef");
        pPage->SetWidth(width);
        // 12345 matches none of the expected heights, so a stored height that slipped through the
        // edit would be noticed.
        pPage->SetHeight(12345);
        const std::string xml = WithoutAttribute(SaveTree(m_table, pPage, "xml"), "m_iHeight");
        CPOM target(&m_factory);
        ASSERT_NE(LoadTree(target, xml, "xml"), nullptr);
        auto* pLoaded = dynamic_cast<CPageDef*>(target.GetObjectA(pPage->GetObjectId()));
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_EQ(pLoaded->GetHeight(), expected);
    }
}

TEST_F(PageDefTest, ThePageLaysOutItsBarsAndContentArea)
{
    auto* pAlone = Make<CPageDef>("CPageDef");
    pAlone->SetWidth(800);
    pAlone->SetHeight(500);
    pAlone->CreateNewContentAreaDef();
    pAlone->AutoPositionChildItems();
    EXPECT_EQ(pAlone->GetContentArea()->GetPositionRect(), CRect(0, 0, 800, 500));

    auto* pPage = Make<CPageDef>("CPageDef");
    pPage->SetWidth(800);
    pPage->SetHeight(500);
    CRect topRect(0, 0, 10, 60);
    CRect leftRect(3, 4, 153, 304);
    pPage->CreateNewTopBarDef()->SetPositionRect(topRect);
    pPage->CreateNewLeftBarDef()->SetPositionRect(leftRect);
    pPage->CreateNewContentAreaDef();
    pPage->AutoPositionChildItems();
    // The top bar keeps its height of 60 and is stretched from 10 to the page width of 800. The
    // left bar keeps its size, 153 - 3 = 150 by 304 - 4 = 300, but moves to the left edge below
    // the top bar, so its bottom is 60 + 300 = 360. The content area gets what remains to the
    // right and below.
    EXPECT_EQ(pPage->GetTopBar()->GetPositionRect(), CRect(0, 0, 800, 60));
    EXPECT_EQ(pPage->GetLeftBar()->GetPositionRect(), CRect(0, 60, 150, 360));
    EXPECT_EQ(pPage->GetContentArea()->GetPositionRect(), CRect(150, 60, 800, 500));
}

TEST_F(PageDefTest, ReplacingAPartDeletesTheOldOne)
{
    auto* pPage = Make<CPageDef>("CPageDef");
    // The id is noted, not the pointer, because the second create deletes the first bar and the
    // pointer would dangle.
    const GUID oldId = pPage->CreateNewTopBarDef()->GetObjectId();
    CBarDef* pNew = pPage->CreateNewTopBarDef();
    EXPECT_EQ(m_table.GetObjectA(oldId), nullptr);
    EXPECT_EQ(pPage->GetTopBar(), pNew);
    pPage->DeleteTopBarDef();
    EXPECT_EQ(pPage->GetTopBar(), nullptr);
    pPage->DeleteTopBarDef(); // nothing to delete
}

TEST_F(PageDefTest, AFreshPagesImageFolderIsMadeOnFirstAskAndStored)
{
    auto* pPage = Make<CPageDef>("CPageDef");
    // This save has to come before GetImageRootFolder, since that call makes the folder entry even
    // though its answer is still an empty string.
    EXPECT_EQ(SaveTree(m_table, pPage, "xml").find("ImageFolderPath="), std::string::npos);
    EXPECT_STREQ(pPage->GetImageRootFolder().GetString(), "");
    EXPECT_NE(SaveTree(m_table, pPage, "xml").find("ImageFolderPath="), std::string::npos);
}

TEST_F(PageDefTest, AnOlderTemplatesFolderStringBecomesAHandle)
{
    auto* pPage = Make<CPageDef>("CPageDef");
    std::string xml = SaveTree(m_table, pPage, "xml");
    const size_t nAt = xml.find("m_iWidth=");
    ASSERT_NE(nAt, std::string::npos);
    xml.insert(nAt, "m_imageFolderPath=\"/srv/old/img\" ");
    CPOM target(&m_factory);
    ASSERT_NE(LoadTree(target, xml, "xml"), nullptr);
    auto* pLoaded = dynamic_cast<CPageDef*>(target.GetObjectA(pPage->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_STREQ(pLoaded->GetImageRootFolder().GetString(), "/srv/old/img");
}

TEST_F(PageDefTest, ARootWithoutAPageAnswersNull)
{
    auto* pRoot = Make<CPageDefinitionGenerator>("CPageDefinitionGenerator");
    EXPECT_EQ(pRoot->GetTopBar(), nullptr);
    EXPECT_EQ(pRoot->GetLeftBar(), nullptr);
    EXPECT_EQ(pRoot->GetContentArea(), nullptr);
    EXPECT_STREQ(pRoot->GetImageRootFolder().GetString(), "");
    pRoot->SetImageRootFolder("/srv/x"); // nothing to set it on
}

TEST_F(PageDefTest, AShallowSaveOfTheRootWritesOnlyTheLogoFlag)
{
    CPageDefinitionGenerator* pRoot = MakeTemplate(m_table);
    CXMLStorageManager manager(&m_table);
    // With false the save stays at the root's own record, so the page that MakeTemplate created is
    // not written.
    ASSERT_TRUE(pRoot->Save(manager.CreateStorage(pRoot), false));
    void* pData = nullptr;
    LONG nLength = 0;
    ASSERT_TRUE(manager.Save(pData, nLength));
    const std::string xml(static_cast<const char*>(pData), static_cast<size_t>(nLength));
    std::free(pData);
    EXPECT_EQ(AttributeNames(xml, "CPageDefinitionGenerator"),
              (std::vector<std::string>{"OId", "IncludeTVLogo"}));
    // The blank after the name is needed, as the root's longer element name starts with the same
    // letters.
    EXPECT_EQ(xml.find("<CPageDef "), std::string::npos);
}

TEST_F(PageDefTest, ThePreviewPictureTravelsWithTheTemplate)
{
    std::filesystem::create_directories(m_dir);
    const std::string picture = (m_dir / "preview.png").string();
    // The length is given because the bytes include a zero, where a plain C string would end.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the root reads them.
    std::ofstream(picture, std::ios::binary) << bytes;

    CPageDefinitionGenerator* pRoot = MakeTemplate(m_table);
    const std::string unextracted = (m_dir / "none.png").string();
    EXPECT_EQ(pRoot->ExtractPreviewThumbnailFile(unextracted.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(unextracted));

    pRoot->SetPreviewThumbnailPath(picture.c_str());
    CPOM target(&m_factory);
    ASSERT_NE(LoadTree(target, SaveTree(m_table, pRoot, "bin"), "bin"), nullptr);
    auto* pLoaded =
        dynamic_cast<CPageDefinitionGenerator*>(target.GetObjectA(pRoot->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    const std::string extracted = (m_dir / "extracted.png").string();
    // A successful extraction also makes the new file the loaded root's preview path, as the check
    // below shows.
    ASSERT_EQ(pLoaded->ExtractPreviewThumbnailFile(extracted.c_str()), 1);
    std::ifstream in(extracted, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    EXPECT_STREQ(pLoaded->GetPreviewThumbnailPath().GetString(), extracted.c_str());

    // A folder that does not exist keeps the remembered preview.
    EXPECT_EQ(pLoaded->ExtractPreviewThumbnailFile((m_dir / "no/such.png").string().c_str()), 0);
    EXPECT_STREQ(pLoaded->GetPreviewThumbnailPath().GetString(), extracted.c_str());

    // A picture that cannot be read is left out without failing the save.
    pRoot->SetPreviewThumbnailPath((m_dir / "missing.png").string().c_str());
    const std::string xml = SaveTree(m_table, pRoot, "xml");
    EXPECT_FALSE(xml.empty());
    EXPECT_EQ(xml.find("m_pThumbnailPreviewImageFileData"), std::string::npos);
}

/// A record whose preview block claims a length of its own choosing and that counts reads.
class CPreviewLengthStorage : public CStorage
{
public:
    explicit CPreviewLengthStorage(int nLength)
        : CStorage(nullptr)
        , m_nLength(nLength)
    {}
    using CStorage::Load;
    using CStorage::Save;

    // Saving reports success without keeping anything, and the plain loads below report failure,
    // so the preview block is the one thing this record offers.
    bool Save(const char*, const VARIANT&) override { return true; }
    bool Save(const char*, const WCHAR*) override { return true; }
    bool Save(const char*, const char*) override { return true; }
    bool Save(const char*, long long) override { return true; }
    bool Save(const char*, bool) override { return true; }
    bool Save(const char*, double) override { return true; }
    bool Save(const char*, float) override { return true; }
    bool Save(const char*, LONG) override { return true; }
    bool SaveBinary(const char*, const void*, int) override { return true; }
    bool Load(const char*, VARIANT&) override { return false; }
    bool Load(const char*, CStringW&) override { return false; }
    bool Load(const char*, CString&) override { return false; }
    bool Load(const char*, long long&) override { return false; }
    bool Load(const char*, bool&) override { return false; }
    bool Load(const char*, double&) override { return false; }
    bool Load(const char*, float&) override { return false; }
    bool Load(const char*, LONG&) override { return false; }
    int LoadBinarySize(const char*) override { return m_nLength; }
    // Counts the read and leaves the buffer as it was; the test looks at the size of the data, not
    // its content.
    bool LoadBinary(const char*, void*, int) override
    {
        ++m_nReads;
        return true;
    }
    CPersistentObject* LoadObjectRef(const char*) override { return nullptr; }
    bool HasProperty(const char*) override { return false; }

    int m_nLength;
    int m_nReads = 0;
};

TEST_F(PageDefTest, PreviewBytesAreReadOnlyForAPositiveLength)
{
    // -1 and 0 must cause no read and leave the data empty, while the load itself still succeeds;
    // 4 causes one read and 4 bytes of data.
    for (int nLength : {-1, 0, 4}) {
        SCOPED_TRACE(nLength);
        auto* pRoot = Make<CPageDefinitionGenerator>("CPageDefinitionGenerator");
        CPreviewLengthStorage storage(nLength);
        EXPECT_TRUE(pRoot->Load(&storage));
        EXPECT_EQ(storage.m_nReads, nLength > 0 ? 1 : 0);
        EXPECT_EQ(pRoot->GetPreviewThumbnailData().size(), nLength > 0 ? 4u : 0u);
    }
}

} // namespace
